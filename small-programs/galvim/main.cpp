// The address book Galvim: one window; its records and texts lie in its program folder.
#include "small-programs/galvim/AddressBookWindow.h"

#include "platform/pm/PmFonts.h"
#include "platform/pm/SessionEnd.h"
#include "settings/FailedSaves.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pm::UseSystemFont();
    galvim::TForm1 Form1;
    // Logout and power-off close the window as the user would, so the texts are kept.
    pm::CloseOnSessionEnd closeOnSessionEnd(&Form1);
    Form1.show();
    // A save that failed as the program ended was logged; the status tells it too.
    return qor::ExitStatusAfterSaves(app.exec());
}
