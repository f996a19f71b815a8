#pragma once
// The window-manager side of the suite's windows on X11 (EWMH): the desktop window, the
// panel, floating on top, the task list, and the top-level windows of other programs.
//
// On the offscreen platform, or without a window manager, these do nothing and return false;
// DesktopWindowsUnavailable() says why. Nothing here fails harder than that.

#include "platform/os/Os2Types.h"

#include <QRect>
#include <QString>
#include <QVector>
#include <QWindow>

#include <cstdint>

namespace os2 {

// "" when the calls below take effect; otherwise why not ("offscreen platform", "no window
// manager").
QString DesktopWindowsUnavailable();

// Makes a window the desktop: full screen, below every other window, out of the task list.
// Call before the window is first shown.
bool MakeDesktopWindow(QWindow* window);
// Sends a window to the bottom of the window order.
bool SendWindowToBottom(QWindow* window);

// Makes a window a panel (dock): no frame, on every desktop, out of the task list. Call
// before the window is first shown.
bool MakePanelWindow(QWindow* window);
enum class ScreenEdge { Bottom, Top };
// Reserves `thickness` pixels along a screen edge, between x = from and x = to, so that
// other windows do not cover the panel (0 gives the space back). May be called at any time.
bool ReserveScreenEdge(QWindow* window, ScreenEdge edge, int thickness, int from, int to);

// Floats a window above the others, or takes that back, at any time.
bool SetWindowTopmost(QWindow* window, bool topmost);
bool IsWindowTopmost(QWindow* window);
// Keeps a window out of the task list (and the pager), or puts it back.
bool SetSkipTaskList(QWindow* window, bool skip);

// What the window manager is told about one of the suite's own top-level windows.
struct WindowRole {
    // A dialog, or a normal window. Window managers give dialogs no minimise button, so a
    // window that has one must be normal.
    bool dialog = false;
    bool skipTaskList = false;
    bool stayOnTop = false;
};
// Sets the window's type, its task-list entry and its floating on top. Call it each time
// before the window is shown (a window shown again is mapped anew); the entry and the
// floating also change at once on a shown window.
bool SetWindowRole(QWindow* window, const WindowRole& role);

// The window style word of the Parts: of its bits only WS_TOPMOST acts here, the others are
// kept as given.
enum : LONG { QWL_STYLE = -2 };
enum : ULONG { WS_TOPMOST = 0x00200000 };
ULONG WinQueryWindowULong(QWindow* window, LONG index);
bool WinSetWindowULong(QWindow* window, LONG index, ULONG value);

// A window's desktop (_NET_WM_DESKTOP, 0 the first) when it shows on every desktop, or its
// window manager keeps no desktops.
constexpr quint32 kAllDesktops = 0xFFFFFFFF;

// The top-level windows the window manager lists (_NET_CLIENT_LIST), bottom first, or in the
// order they were first mapped.
struct TopLevelWindow {
    WId id = 0;
    QString title;
    qint64 processId = 0;   // 0 when the program does not say
    bool minimized = false; // _NET_WM_STATE_HIDDEN
    bool ownProcess = false;
    // A window a task list shows: not a dock or the desktop, not asking to be left out.
    bool taskListed = true;
    quint32 desktop = kAllDesktops;
};
enum class WindowOrder { Stacking, Mapping };
QVector<TopLevelWindow> ListTopLevelWindows(WindowOrder order = WindowOrder::Stacking);
// Hides a window of any program. A minimised window is already off the screen (the window
// manager's task list still reaches it); any other is minimised, so that it stays reachable.
bool HideTopLevelWindow(WId id);
// Shows a window again: restored and activated, as a pager asks it (source 2) with the time
// of the user's event that asked for it (0: none known). A window on another desktop is
// shown where it is: its desktop becomes the current one first, as window managers only mark
// a window elsewhere as wanting attention.
bool ShowTopLevelWindow(WId id, uint32_t userTime = 0);

// The window manager's desktops (_NET_NUMBER_OF_DESKTOPS, _NET_CURRENT_DESKTOP).
struct Desktops {
    quint32 count = 1;
    quint32 current = 0;
};
Desktops CurrentDesktops();
// Whether a window is the one in front: the window manager's active window, not minimised, on
// the desktop shown (or on every desktop), as the server says now, not as a watch last read it.
bool IsWindowInFront(WId id);

// The work area of the screen: the screen less the edges that panels reserve.
QRect WorkArea();

} // namespace os2
