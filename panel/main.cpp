// The desktop panel Tolvane: the bar, its run dialog and its menu. It binds the exports of
// libqordlgs.so that it calls and does not start without them.
#include "panel/LibraryImports.h"
#include "panel/PanelWindow.h"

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
    tolvane::TQordlgsImports imports;
    if (!tolvane::BindQordlgsImports(&imports, nullptr))
        return 1;
    tolvane::TMainForm MainForm(imports);
    // The bar is a tool window, which Qt does not count: the program ends with it.
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(&MainForm, &QDialog::finished, &app, &QCoreApplication::quit);
    // Logout and power-off close the bar through its close query.
    pm::CloseOnSessionEnd closeOnSessionEnd(&MainForm);
    MainForm.show();
    // Alt+F1, the session's key for the panel (as peers open their program menu), brings the
    // keyboard to the main button from whatever window has it. Ctrl+Esc is the window list's.
    os2::x11::TGlobalKey panelKey(Qt::Key_F1, Qt::AltModifier, [&MainForm](uint32_t time) {
        MainForm.ActivateByKey();
        os2::x11::TakeKeyboardFocus(MainForm.windowHandle(), time);
    });
    // A save that failed as the program ended was logged; the status tells it too.
    return qor::ExitStatusAfterSaves(app.exec());
}
