// The window list of the session (Ctrl+Esc): every window, minimised or not; the chosen one
// is raised and the list closes.
#include "small-programs/windowlist/WindowListForm.h"

#include "platform/pm/PmFonts.h"
#include "platform/pm/SessionEnd.h"
#include "platform/x11/DesktopWindows.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pm::UseSystemFont();
    os2::TaskWindowsWatch watch;
    windowlist::TWindowListForm form([](WId id) { os2::ActivateTaskWindow(id); });
    form.ShowWindows(watch.Current());
    QObject::connect(&watch, &os2::TaskWindowsWatch::Changed, &form, [&] { form.ShowWindows(watch.Current()); });
    pm::CloseOnSessionEnd closeOnSessionEnd(&form);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.winId();
    os2::SetWindowRole(form.windowHandle(), {.dialog = true, .skipTaskList = true, .stayOnTop = true});
    form.show();
    form.activateWindow();
    return app.exec();
}
