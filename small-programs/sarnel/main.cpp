// The shell chooser Sarnel: starts the shell the user picks and stays in the background.
#include "small-programs/sarnel/ShellChooserWindow.h"

#include "platform/pm/PmFonts.h"
#include "platform/pm/SessionEnd.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pm::UseSystemFont();
    qor::InstallTranslateMessageBox();
    sarnel::TMainForm MainForm;
    // The session ends when Sarnel does: logout closes it as the user would.
    pm::CloseOnSessionEnd closeOnSessionEnd(&MainForm);
    MainForm.show();
    return app.exec();
}
