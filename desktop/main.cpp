// The desktop Wex: one full-screen window below all others; its files lie below its program
// folder, the home folder.
#include "desktop/DesktopWindow.h"

#include "platform/pm/AfterFirstPaint.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SessionEnd.h"
#include "settings/FailedSaves.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>

#include <cstdio>

namespace {

// The longest the library waits for the desktop's first paint (a screen that is off).
constexpr int LibraryLatestMs = 1000;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pm::UseSystemFont();
    qor::InstallTranslateMessageBox();
    // The library is not needed for the desktop's first frame: it is loaded after it, or by
    // a call to it before then (the logon dialog).
    wex::TMainForm MainForm(wex::TDesktopImportsAtFirstUse::Later(&wex::BindDesktopImports));
    // Logout and power-off close the desktop as the user would, so its state is saved.
    pm::CloseOnSessionEnd closeOnSessionEnd(&MainForm);
    // A lost display (the session's server gone first) ends it without a close: it saves
    // all the same.
    closeOnSessionEnd.KeepAtAbruptEnd([&MainForm] { MainForm.SaveAtAbruptEnd(); });
    MainForm.show();
    const char* program = argv[0];
    (new pm::TAfterFirstPaint(&MainForm, [&MainForm, program] {
        // Without the library, or an export it should have, the binding has told why.
        if (!MainForm.BindImports(nullptr)) {
            std::fprintf(stderr, "%s: cannot go on without the dialogs library\n", program);
            QCoreApplication::exit(1);
        }
    }))->Start(LibraryLatestMs);
    // A save that failed as the program ended was logged; the status tells it too.
    return qor::ExitStatusAfterSaves(app.exec());
}
