// The file manager Brenvik: one main window, listing the folder its command line names.
#include "file-manager/LibraryImports.h"
#include "file-manager/MainForm.h"
#include "platform/pm/PmFonts.h"

#include "platform/os/HostNames.h"
#include "platform/pm/SessionEnd.h"
#include "settings/FailedSaves.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pm::UseSystemFont();
    qor::InstallTranslateMessageBox();
    // The library is linked, so the loader refuses to start without it; an export it lacks
    // is refused here, before anything is shown.
    if (!brenvik::BindLibraryImports()) {
        std::fprintf(stderr, "%s: cannot start, libqordlgs.so lacks an export it needs\n", argv[0]);
        return 1;
    }
    brenvik::TMainForm mainForm(QString(), os2::HostArguments(argc, argv).mid(1));
    // Logout and power-off close the window as the user would, so its settings are kept.
    pm::CloseOnSessionEnd closeOnSessionEnd(&mainForm);
    mainForm.show();
    // A save that failed as the program ended was logged; the status tells it too.
    return qor::ExitStatusAfterSaves(app.exec());
}
