// The file manager Brenvik: one main window, listing the folder its command line names.
#include "file-manager/LibraryImports.h"
#include "file-manager/MainForm.h"
#include "platform/pm/PmFonts.h"

#include "platform/os/HostNames.h"
#include "platform/pm/AfterFirstPaint.h"
#include "platform/pm/SessionEnd.h"
#include "settings/FailedSaves.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>

#include <cstdio>

namespace {

// The longest the library waits for the window's first paint (a window that starts minimised).
constexpr int LibraryLatestMs = 1000;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pm::UseSystemFont();
    qor::InstallTranslateMessageBox();
    // The dialogs library is loaded once the window's first frame is on the screen, which
    // does not need it, or by a call to it before then; without it, or without an export it
    // should have, the program ends there (the binding has told why).
    brenvik::BindLibraryImportsAtFirstCall();
    brenvik::TMainForm mainForm(QString(), os2::HostArguments(argc, argv).mid(1));
    // Logout and power-off close the window as the user would, so its settings are kept.
    pm::CloseOnSessionEnd closeOnSessionEnd(&mainForm);
    mainForm.show();
    const char* program = argv[0];
    (new pm::TAfterFirstPaint(&mainForm, [program] {
        // Bound already by a call to it before the first frame, or bound now.
        if (!brenvik::LibraryImportsBound() && !brenvik::BindLibraryImports()) {
            std::fprintf(stderr, "%s: cannot go on without the dialogs library\n", program);
            QCoreApplication::exit(1);
        }
    }))->Start(LibraryLatestMs);
    // A save that failed as the program ended was logged; the status tells it too.
    return qor::ExitStatusAfterSaves(app.exec());
}
