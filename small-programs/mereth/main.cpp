// Mereth, the English-Russian dictionary: the full window, which switches to the compact
// bar when the last run ended there. Its word files and settings lie beside the program.
#include "small-programs/mereth/FullWindow.h"

#include "platform/pm/SessionEnd.h"
#include "settings/FailedSaves.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    mereth::SetUpApplication();
    qor::InstallTranslateMessageBox();
    // The program ends with its exit, not when its last window goes: switching windows
    // hides one before the other shows.
    QApplication::setQuitOnLastWindowClosed(false);
    mereth::TFullForm fullForm;
    QObject::connect(&fullForm, &mereth::TFullForm::ProgramEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    pm::CloseOnSessionEnd closeOnSessionEnd(&fullForm);
    fullForm.show();
    // A save that failed as the program ended was logged; the status tells it too.
    return qor::ExitStatusAfterSaves(app.exec());
}
