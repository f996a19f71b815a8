// The copier's windows, as the module the copier loads when it shows one (CopierWindows.h).
#include "file-manager/sorvak/CopierWindow.h"
#include "file-manager/sorvak/CopierWindows.h"

#include "platform/pm/PmFonts.h"
#include "platform/pm/SessionEnd.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>
#include <QThread>

namespace sorvak {
namespace {

// The one application of the module; SetUp makes it and TearDown deletes it and sets this back to
// null, so a later SetUp makes a new one.
QApplication* application = nullptr;

void SetUp(int& argc, char** argv)
{
    // A second call keeps the first application and ignores the new arguments.
    if (application)
        return;
    application = new QApplication(argc, argv);
    pm::UseSystemFont();
    qor::InstallTranslateMessageBox();
}

bool Seen()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

void ShowReport(const QString& title, const QStringList& lines, os2::HoldSessionEnd& held)
{
    // The report lives on this stack frame; exec runs its own loop until OK or the session's end
    // closes it.
    TReportWindow report(title, lines);
    pm::CloseOnSessionEnd closeOnSessionEnd(&report);
    // The session's end is let through only once a closer for this window exists, and Release is
    // told whether that closer is active.
    held.Release(closeOnSessionEnd.isActive());
    report.exec();
}

TProgressEnd ShowProgress(const QString& title, TCopier* copier, std::unique_ptr<QThread> job, int showAfterMs,
                          os2::HoldSessionEnd& held)
{
    TProgressEnd end;
    TCopierWindow window(title, copier);
    {
        pm::CloseOnSessionEnd closeOnSessionEnd(&window);
        held.Release(closeOnSessionEnd.isActive());
        // Done quits the application's loop, so exec returns once the job is done or stopped.
        QObject::connect(&window, &TCopierWindow::Done, application, &QCoreApplication::quit);
        window.Watch(std::move(job), showAfterMs);
        application->exec();
        // Held again while the closer still exists, so a session's end that arrives from here on
        // waits instead of closing a window that is going.
        held.Hold();
        end.sessionEnding = closeOnSessionEnd.received() || pm::SessionEnding();
    }
    end.stopped = window.Stopped();
    window.hide();
    return end;
}

void TearDown()
{
    delete application;
    application = nullptr;
}

constexpr TWindows Windows {SetUp, Seen, ShowReport, ShowProgress, TearDown};

} // namespace
} // namespace sorvak

extern "C" __attribute__((visibility("default"))) const sorvak::TWindows* QorCopierWindows()
{
    return &sorvak::Windows;
}
