// The desktop Wex: one full-screen window below all others; its files lie below its program
// folder, the home folder.
#include "desktop/DesktopWindow.h"

#include "dialogs-library/LibraryLoading.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SessionEnd.h"
#include "settings/FailedSaves.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>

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
    qordlgs::BindAfterFirstFrame(&MainForm, [&MainForm] { return MainForm.BindImports(nullptr); }, argv[0]);
    // A save that failed as the program ended was logged; the status tells it too.
    return qor::ExitStatusAfterSaves(app.exec());
}
