// The window list of the session (Ctrl+Esc): every window, minimised or not; the chosen one
// is raised and the list closes. The key pressed again while a list is open raises that list.
#include "small-programs/windowlist/WindowListForm.h"

#include "platform/pm/PmFonts.h"
#include "platform/pm/SessionEnd.h"
#include "platform/x11/DesktopWindows.h"
#include "platform/x11/SessionName.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pm::UseSystemFont();
    qor::InstallTranslateMessageBox();
    windowlist::TWindowListForm form([](WId id) { os2::ActivateTaskWindow(id); });
    form.winId();
    if (const WId open = os2::ClaimSessionName("WINDOW_LIST", form.windowHandle())) {
        os2::ActivateTaskWindow(open);
        return 0;
    }
    os2::TaskWindowsWatch watch;
    form.ShowWindows(watch.Current());
    QObject::connect(&watch, &os2::TaskWindowsWatch::Changed, &form, [&] { form.ShowWindows(watch.Current()); });
    pm::CloseOnSessionEnd closeOnSessionEnd(&form);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    os2::SetWindowRole(form.windowHandle(), {.dialog = true, .skipTaskList = true, .stayOnTop = true});
    form.show();
    form.activateWindow();
    return app.exec();
}
