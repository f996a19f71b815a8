#pragma once
// The properties of other programs' top-level windows that a task list shows, read in as few
// round trips to the X server as can be: the requests for many windows, or for one property
// of one window, go out together and their replies are taken after. Titles are read bounded:
// a program may set a title of any length, and only its start is ever shown. Internal to the
// platform layer.

#include "platform/x11/DesktopWindows.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace os2::x11 {

// The bytes of a title read at most; what is past them is never read.
inline constexpr uint32_t kTitleBytes = 4096;

// The types a title is set in.
enum class TitleType {
    Utf8,         // _NET_WM_NAME, or WM_NAME of type UTF8_STRING
    Latin1,       // WM_NAME of type STRING (ICCCM), or of a type not known
    CompoundText, // WM_NAME of type COMPOUND_TEXT: ISO 2022 escape sequences choose the sets
};

// A window title as it was set: _NET_WM_NAME, else WM_NAME in the encoding its type names.
// `truncated`: more followed what was read.
QString DecodeWindowTitle(const QByteArray& bytes, TitleType type, bool truncated);

// Which properties of a window to read.
enum WindowParts : unsigned {
    TitlePart = 1,
    StatePart = 2,   // _NET_WM_STATE: minimised, left out of the task list
    TypePart = 4,    // _NET_WM_WINDOW_TYPE: a dock or the desktop
    DesktopPart = 8, // _NET_WM_DESKTOP
    ProcessPart = 16,
    AllParts = 31,
};

// A window as read, with the two facts its task-list entry comes from, each of another
// property: a window is listed unless it asks not to be (its state) or is a dock or the desktop
// (its type).
struct WindowFacts {
    TopLevelWindow window;
    bool skipTaskList = false;
    bool dockOrDesktop = false;
};

// Takes into `to` the parts of `from` that a read of those parts filled in, and its task-list
// entry anew from them.
void TakeWindowParts(const WindowFacts& from, unsigned parts, WindowFacts* to);

// Requests sent for one window; their replies are taken by Collect, in the order sent.
class WindowRead {
public:
    WindowRead(xcb_ewmh_connection_t* ewmh, xcb_window_t window, unsigned parts);
    WindowRead(const WindowRead&) = delete;
    WindowRead& operator=(const WindowRead&) = delete;
    WindowRead(WindowRead&& other) noexcept;
    WindowRead& operator=(WindowRead&&) = delete;
    // Discards replies not collected.
    ~WindowRead();

    // Puts what was read into `facts` (the parts asked for only).
    void Collect(WindowFacts* facts);

private:
    xcb_ewmh_connection_t* m_ewmh;
    xcb_window_t m_window;
    unsigned m_parts;
    xcb_get_property_cookie_t m_netName{}, m_name{}, m_state{}, m_type{}, m_desktop{}, m_pid{};
    xcb_intern_atom_cookie_t m_compoundText{};
    bool m_pending = true;
};

// The client list (_NET_CLIENT_LIST, or _NET_CLIENT_LIST_STACKING for the stacking order) of
// the root window; false when there is none.
bool ReadClientList(xcb_ewmh_connection_t* ewmh, bool stacking, QVector<xcb_window_t>* windows);

} // namespace os2::x11
