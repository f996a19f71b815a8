// The address book Galvim: one window; its records and texts lie in its program folder.
#include "small-programs/galvim/AddressBookWindow.h"

#include "platform/pm/ExtensionArrows.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SessionEnd.h"
#include "settings/DocumentRecovery.h"
#include "settings/FailedSaves.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pm::UseSystemFont();
    pm::UseArrowStyle();
    qor::InstallTranslateMessageBox();
    galvim::TForm1 Form1;
    Form1.UseRecoveryCopies(qor::RecoveryFolder());
    // Logout and power-off close the window as the user would, so the texts are kept, and
    // records not saved stay in their recovery copy.
    pm::CloseOnSessionEnd closeOnSessionEnd(&Form1);
    // A lost display ends the program without a close: the records stay all the same.
    closeOnSessionEnd.KeepAtAbruptEnd([&Form1] { Form1.KeepRecoveryCopyAtEnd(); });
    Form1.show();
    // What an earlier run left unsaved, once the records are read.
    QTimer::singleShot(0, &Form1, [&Form1] { Form1.OfferRecoveredRecords(); });
    // A save that failed as the program ended was logged; the status tells it too.
    return qor::ExitStatusAfterSaves(app.exec());
}
