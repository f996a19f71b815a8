// Runs under a real X server with a window manager: starts the desktop window beside a
// normal window and reports what the window manager made of it, one "PASS name" or
// "FAIL name: detail" line per check. Exit code 0 when every check passed.
#include "desktop/DesktopWindow.h"

#include "platform/testing/TempDrive.h"
#include "platform/x11/DesktopWindows.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

int failures = 0;

void check(const char* name, bool ok, const QString& detail = QString())
{
    if (ok)
        std::printf("PASS %s\n", name);
    else
        std::printf("FAIL %s: %s\n", name, qPrintable(detail));
    std::fflush(stdout);
    failures += ok ? 0 : 1;
}

bool waitFor(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

xcb_connection_t* connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection(), xcb_intern_atom(connection(), 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return a;
}

// The window's _NET_WM_WINDOW_TYPE, as the window manager reads it.
QVector<xcb_atom_t> windowTypes(QWidget* window)
{
    QVector<xcb_atom_t> types;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection(),
        xcb_get_property(connection(), 0, xcb_window_t(window->winId()), atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 16),
        nullptr);
    if (reply) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            types << values[i];
        free(reply);
    }
    return types;
}

// The child of the root window that holds a window (its frame, once managed).
xcb_window_t topAncestor(xcb_window_t w)
{
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection(), xcb_query_tree(connection(), w), nullptr);
        if (!tree)
            return w;
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        free(tree);
        if (parent == root || parent == XCB_NONE)
            return w;
        w = parent;
    }
}

// Position in the stacking order, bottom first; -1 when not found.
int stackIndex(QWidget* window)
{
    const xcb_window_t top = topAncestor(xcb_window_t(window->winId()));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection(), xcb_query_tree(connection(), root), nullptr);
    int index = -1;
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (children[i] == top)
                index = i;
        }
        free(tree);
    }
    return index;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qor::testing::TempDrive drive;
    drive.mkdir(QStringLiteral("qor/QORConf"));
    check("window manager", waitFor([] { return os2::DesktopWindowsUnavailable().isEmpty(); }, 5000),
          os2::DesktopWindowsUnavailable());

    wex::TMainForm desktop(wex::TDesktopImports{}, QStringLiteral("C:\\qor\\"));
    desktop.show();
    QWidget normal;
    normal.setWindowTitle(QStringLiteral("qor-normal"));
    normal.setGeometry(100, 100, 300, 200);
    normal.show();

    check("started", waitFor([&] { return desktop.StartupDone() && normal.windowHandle() && normal.windowHandle()->isExposed(); }, 5000));
    const QVector<xcb_atom_t> types = windowTypes(&desktop);
    check("type desktop", types == QVector<xcb_atom_t>{atom("_NET_WM_WINDOW_TYPE_DESKTOP")},
          QStringLiteral("%1 types").arg(types.size()));
    const QRect screen = desktop.screen()->geometry();
    check("full screen", waitFor([&] { return desktop.geometry() == screen; }, 3000),
          QStringLiteral("%1,%2 %3x%4").arg(desktop.x()).arg(desktop.y()).arg(desktop.width()).arg(desktop.height()));
    // Raised on purpose, the desktop still ends below the normal window once its timer has run.
    desktop.raise();
    normal.lower();
    waitFor([] { return false; }, 2500);
    const int d = stackIndex(&desktop);
    const int n = stackIndex(&normal);
    check("below a normal window", d >= 0 && n >= 0 && d < n, QStringLiteral("desktop %1, normal %2").arg(d).arg(n));
    return failures == 0 ? 0 : 1;
}
