// The file manager Brenvik: one main window, listing the folder its command line names.
#include "file-manager/LibraryImports.h"
#include "file-manager/MainForm.h"
#include "platform/pm/PmFonts.h"

#include "dialogs-library/LibraryLoading.h"
#include "platform/os/HostNames.h"
#include "platform/pm/SessionEnd.h"
#include "settings/FailedSaves.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>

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
    // Bound already by a call to it before the first frame, or bound then.
    qordlgs::BindAfterFirstFrame(
        &mainForm, [] { return brenvik::LibraryImportsBound() || brenvik::BindLibraryImports(); }, argv[0]);
    // A save that failed as the program ended was logged; the status tells it too.
    return qor::ExitStatusAfterSaves(app.exec());
}
