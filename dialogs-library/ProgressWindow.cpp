#include "dialogs-library/ProgressWindow.h"

#include "dialogs-library/Frame.h"

#include "platform/os/Clock.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysColors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWindow>
#include <QLabel>

#include <algorithm>
#include <memory>

namespace qordlgs {

TProgressForm::TProgressForm() : pm::TForm(nullptr)
{
    setObjectName(QStringLiteral("ProgressForm"));
    SetTextFit(true);
    SetPosition(pm::poScreenCenter);
    SetBorderIcons(0);
    SetBorderStyle(pm::bsStealthSize);
    setFont(pm::PmFontFromName(QStringLiteral("WarpSans:9")));
    pm::SetColor(this, pm::clDlgWindow);
    SetClientSize(250, 50);
    setWindowTitle(QString());

    TEXT1 = new QLabel(this);
    TEXT1->setObjectName(QStringLiteral("TEXT1"));
    pm::SetWindowPos(TEXT1, 8, 8, 234, 20);
    pm::SetAlign(TEXT1, pm::alFrame);
    TEXT1->setAlignment(Qt::AlignCenter);
    TEXT1->setVisible(true);
}

namespace {

// The window must be on the screen with its text before the thread stops serving
// messages: let the window system show it (serving no input and no timers of the
// program), then paint it at once.
void paintNow(QWidget* window)
{
    const auto flags = QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers;
    QElapsedTimer shown;
    shown.start();
    QCoreApplication::processEvents(flags);
    while (window->windowHandle() && !window->windowHandle()->isExposed() && shown.elapsed() < 500) {
        QThread::msleep(5);
        QCoreApplication::processEvents(flags);
    }
    window->repaint();
}

} // namespace

void ShowProgressWindow(const QString& Text, int Seconds)
{
    auto form = std::make_unique<TProgressForm>();
    // The text first: the form fits its label to it as it is shown.
    form->TEXT1->setText(Text);
    // Modal itself, it is not a window that a modal dialog of the caller (the shut-down
    // dialog that asked for it) blocks, and so stays above it.
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    form->raise();
    form->activateWindow();
    paintNow(form.get());
    // Held to the export's 0 to 32,767 seconds: a negative count would otherwise turn
    // into a wait of about 49 days.
    const int seconds = std::clamp(Seconds, 0, int(INT16_MAX));
    os2::DosSleep(os2::ULONG(seconds) * 1000);
}

} // namespace qordlgs

extern "C" void SHOWPROGRESSS(const QorShortString* Text, int16_t Seconds)
{
    qordlgs::GuardedVoid([&] { qordlgs::ShowProgressWindow(qordlgs::FromShort(Text), Seconds); });
}
