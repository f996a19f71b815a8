// Runs under a real X server with a window manager: makes a desktop window, a normal window
// and a panel, and reports what the window manager made of them, one "PASS name" or
// "FAIL name: detail" line per check. Exit code 0 when every check passed.
#include "platform/x11/DesktopWindows.h"
#include "platform/x11/Beep.h"
#include "platform/testing/ProbeChecks.h"

#include <QGuiApplication>
#include <QRasterWindow>
#include <QScreen>

using namespace os2;
using namespace qor::testing;

namespace {

// Matches by native window id and returns a pointer into list, so the result is only usable while
// that list lives. The lambdas below therefore keep their list in a local.
const TopLevelWindow* find(const QVector<TopLevelWindow>& list, QWindow* window)
{
    for (const TopLevelWindow& t : list) {
        if (t.id == window->winId())
            return &t;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    // The application object must exist before any window is made or any screen is read.
    QGuiApplication app(argc, argv);
    checkWindowManager();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Read before any panel exists, so it should equal the whole screen; the strut check later
    // compares against it.
    const QRect before = WorkArea();
    check("work area before", before == screen, QStringLiteral("%1x%2").arg(before.width()).arg(before.height()));

    QRasterWindow desktop;
    desktop.setTitle(QStringLiteral("qor-desktop"));
    // The desktop window is given no geometry; the check below expects it to cover the screen all
    // the same.
    check("make desktop", MakeDesktopWindow(&desktop));
    desktop.show();

    QRasterWindow normal;
    normal.setTitle(QStringLiteral("qor-normal"));
    normal.setGeometry(100, 100, 300, 200);
    normal.show();

    QRasterWindow panel;
    panel.setTitle(QStringLiteral("qor-panel"));
    panel.setGeometry(0, screen.height() - 40, screen.width(), 40);
    check("make panel", MakePanelWindow(&panel));
    // The strut is 40 pixels, the panel's height, running from x 0 to the screen's last column, so
    // the whole bottom edge is reserved.
    check("reserve edge", ReserveScreenEdge(&panel, ScreenEdge::Bottom, 40, 0, screen.width() - 1));
    panel.show();

    // Exposure is polled because mapping happens asynchronously through the window manager.
    check("all mapped", waitFor([&] { return desktop.isExposed() && normal.isExposed() && panel.isExposed(); }));
    check("desktop fills the screen", waitFor([&] { return desktop.geometry() == screen; }),
          QStringLiteral("%1,%2 %3x%4").arg(desktop.x()).arg(desktop.y()).arg(desktop.width()).arg(desktop.height()));
    // These requests push the wrong way on purpose: the check passes only if the window manager
    // keeps the desktop below the normal window despite them.
    desktop.raise();
    normal.lower();
    // The window manager has handled both requests.
    settleWindowManager();
    const int d = StackingIndex(desktop.winId()), n = StackingIndex(normal.winId());
    // A negative index means the window was not found in the stacking order. A lower index means
    // lower in the stack, so d < n means the desktop is beneath.
    check("desktop stays below", d >= 0 && n >= 0 && d < n, QStringLiteral("desktop %1, normal %2").arg(d).arg(n));

    // With a 768-pixel screen and the 40-pixel strut, the work area should become 728 high, keep
    // the full width and start at y 0.
    const bool shrunk = waitFor([&] { return WorkArea().height() == screen.height() - 40; });
    const QRect after = WorkArea();
    check("strut shrinks work area", shrunk && after.width() == screen.width() && after.y() == 0,
          QStringLiteral("%1,%2 %3x%4").arg(after.x()).arg(after.y()).arg(after.width()).arg(after.height()));

    // Topmost is set through SetWindowTopmost, then read back through the style word. It is
    // cleared by writing the style word without WS_TOPMOST, so the style word both reports and
    // drives the state.
    check("topmost on", SetWindowTopmost(&normal, true) && waitFor([&] { return IsWindowTopmost(&normal); }));
    check("style word shows it", WinQueryWindowULong(&normal, QWL_STYLE) & WS_TOPMOST);
    WinSetWindowULong(&normal, QWL_STYLE, WinQueryWindowULong(&normal, QWL_STYLE) & ~ULONG(WS_TOPMOST));
    check("topmost off", waitFor([&] { return !IsWindowTopmost(&normal); }));

    const QVector<TopLevelWindow> listed = ListTopLevelWindows();
    const TopLevelWindow* mine = find(listed, &normal);
    // The entry must carry the title set above, belong to this process, and not be minimised.
    check("listed", mine && mine->title == u"qor-normal" && mine->ownProcess && !mine->minimized,
          QStringLiteral("%1 windows").arg(listed.size()));

    // Hiding leaves the window listed but minimised, and hiding it a second time still returns
    // true with the window still listed.
    check("hide", HideTopLevelWindow(normal.winId()));
    check("minimised after hide", waitFor([&] {
              const QVector<TopLevelWindow> l = ListTopLevelWindows();
              const TopLevelWindow* t = find(l, &normal);
              return t && t->minimized;
          }));
    check("hide again keeps it", HideTopLevelWindow(normal.winId()) && find(ListTopLevelWindows(), &normal));
    check("show", ShowTopLevelWindow(normal.winId()));
    // A restore counts only once the list no longer marks the window minimised and the window is
    // exposed again.
    check("restored after show", waitFor([&] {
              const QVector<TopLevelWindow> l = ListTopLevelWindows();
              const TopLevelWindow* t = find(l, &normal);
              return t && !t->minimized && normal.isExposed();
          }));

    check("beep", DosBeep(440, 100) == NO_ERROR);
    return probeResult();
}
