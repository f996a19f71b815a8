// The desktop Wex: one full-screen window below all others; its files lie below its program
// folder, the home folder.
#include "desktop/DesktopWindow.h"

#include "platform/pm/PmFonts.h"
#include "platform/pm/SessionEnd.h"
#include "settings/FailedSaves.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // The library is linked, so the loader refuses to start without it; an export it lacks
    // is refused here, before anything is shown.
    wex::TDesktopImports imports;
    QString missing;
    if (!wex::BindDesktopImports(&imports, &missing)) {
        std::fprintf(stderr, "%s: cannot start, libqordlgs.so lacks %s\n", argv[0], qPrintable(missing));
        return 1;
    }
    QApplication app(argc, argv);
    pm::UseSystemFont();
    qor::InstallTranslateMessageBox();
    wex::TMainForm MainForm(imports);
    // Logout and power-off close the desktop as the user would, so its state is saved.
    pm::CloseOnSessionEnd closeOnSessionEnd(&MainForm);
    // A lost display (the session's server gone first) ends it without a close: it saves
    // all the same.
    closeOnSessionEnd.KeepAtAbruptEnd([&MainForm] { MainForm.SaveAtAbruptEnd(); });
    MainForm.show();
    // A save that failed as the program ended was logged; the status tells it too.
    return qor::ExitStatusAfterSaves(app.exec());
}
