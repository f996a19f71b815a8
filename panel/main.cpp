// The desktop panel Tolvane: the bar, its run dialog and its menu. It binds the exports of
// libqordlgs.so that it calls once the bar is on the screen, and does not go on without them.
#include "panel/LibraryImports.h"
#include "panel/PanelWindow.h"

#include "dialogs-library/LibraryLoading.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SessionEnd.h"
#include "platform/x11/GlobalKey.h"
#include "settings/FailedSaves.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pm::UseSystemFont();
    qor::InstallTranslateMessageBox();
    // The library is not needed for the bar's first frame: it is loaded after it, or by a
    // call to it before then.
    tolvane::TMainForm MainForm(tolvane::TQordlgsImportsAtFirstUse::Later(&tolvane::BindQordlgsImports));
    // The bar is a tool window, which Qt does not count: the program ends with it.
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(&MainForm, &QDialog::finished, &app, &QCoreApplication::quit);
    // Logout and power-off close the bar through its close query.
    pm::CloseOnSessionEnd closeOnSessionEnd(&MainForm);
    MainForm.show();
    qordlgs::BindAfterFirstFrame(&MainForm, [&MainForm] { return MainForm.BindImports(nullptr); }, argv[0]);
    // Alt+F1, the session's key for the panel (as peers open their program menu), brings the
    // keyboard to the main button from whatever window has it. Ctrl+Esc is the window list's.
    os2::x11::TGlobalKey panelKey(Qt::Key_F1, Qt::AltModifier, [&MainForm](uint32_t time) {
        MainForm.ActivateByKey();
        os2::x11::TakeKeyboardFocus(MainForm.windowHandle(), time);
    });
    // A window manager that binds the key itself keeps it: the user is told, not left with a
    // key that does nothing.
    if (panelKey.Taken())
        tolvane::TellPanelKeyTaken(&MainForm);
    // A save that failed as the program ended was logged; the status tells it too.
    return qor::ExitStatusAfterSaves(app.exec());
}
