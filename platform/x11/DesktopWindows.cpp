/*
 * Applies EWMH window types, states, struts and desktop requests to the suite's Qt windows, and
 * reads and drives other programs' top-level windows through the shared xcb EWMH connection. Each
 * public call gets the connection through usable(). Calls that only set properties on the suite's
 * own windows accept a missing window manager, still write, and then return
 * WindowManagerRunning(). Calls about other windows or desktops do nothing without a running
 * manager. State edits go through changeState, and the style word keeps its bits in a Qt property,
 * with only WS_TOPMOST tied to the live state.
 */
#include "platform/x11/DesktopWindows.h"

#include "platform/x11/WindowProperties.h"
#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <initializer_list>
#include <vector>
#include <xcb/xcb_icccm.h>

namespace os2 {

namespace {

using namespace os2::x11;

// This dynamic property holds the last style word passed to WinSetWindowULong.
const char* const kStyleProperty = "_q_qorStyle";

// The connection and EWMH atoms, when the calls can take effect.
xcb_ewmh_connection_t* usable(bool needWindowManager = true)
{
    // Returns null when there is no EWMH connection. With needWindowManager set, it also returns
    // null when no manager runs.
    xcb_ewmh_connection_t* ewmh = Ewmh();
    if (!ewmh || (needWindowManager && !WindowManagerRunning()))
        return nullptr;
    return ewmh;
}

QVector<xcb_atom_t> stateOf(xcb_ewmh_connection_t* ewmh, xcb_window_t w)
{
    QVector<xcb_atom_t> atoms;
    xcb_ewmh_get_atoms_reply_t reply;
    // The result is empty when the property is missing or the reply fails. The reply's storage is
    // released after its atoms are copied.
    if (xcb_ewmh_get_wm_state_reply(ewmh, xcb_ewmh_get_wm_state(ewmh, w), &reply, nullptr)) {
        for (uint32_t i = 0; i < reply.atoms_len; ++i)
            atoms << reply.atoms[i];
        xcb_ewmh_get_atoms_reply_wipe(&reply);
    }
    return atoms;
}

// Adds or removes _NET_WM_STATE atoms: on the property before the window is mapped (Qt
// merges it with its own), through the window manager afterwards.
void changeState(xcb_ewmh_connection_t* ewmh, QWindow* window, bool add, xcb_atom_t first, xcb_atom_t second = XCB_NONE)
{
    const xcb_window_t w = xcb_window_t(window->winId());
    // A mapped window's state belongs to the window manager, so a client message asks for the
    // change. Before mapping, the property is edited in place.
    if (window->isVisible()) {
        xcb_ewmh_request_change_wm_state(ewmh, 0, w, add ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE, first,
                                         second, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    } else {
        QVector<xcb_atom_t> atoms = stateOf(ewmh, w);
        // Each atom is removed before any add, so adding one that is already present leaves a
        // single copy. XCB_NONE as the second atom is skipped.
        for (xcb_atom_t a : {first, second}) {
            if (a == XCB_NONE)
                continue;
            atoms.removeAll(a);
            if (add)
                atoms << a;
        }
        xcb_ewmh_set_wm_state(ewmh, w, uint32_t(atoms.size()), atoms.data());
    }
    xcb_flush(ewmh->connection);
}

quint32 desktopOf(xcb_ewmh_connection_t* ewmh, xcb_window_t w)
{
    uint32_t desktop = kAllDesktops;
    // A missing property or a failed reply yields kAllDesktops, which callers treat as every
    // desktop.
    if (!xcb_ewmh_get_wm_desktop_reply(ewmh, xcb_ewmh_get_wm_desktop(ewmh, w), &desktop, nullptr))
        return kAllDesktops;
    return desktop;
}

void setType(xcb_ewmh_connection_t* ewmh, QWindow* window, xcb_atom_t type)
{
    xcb_ewmh_set_wm_window_type(ewmh, xcb_window_t(window->winId()), 1, &type);
    xcb_flush(ewmh->connection);
}

} // namespace

QString DesktopWindowsUnavailable()
{
    // The checks follow what each step needs: a connection, then EWMH atoms on it, then a manager.
    // An empty string means all three are present.
    if (!Connection())
        return QStringLiteral("the %1 platform has no window manager").arg(QGuiApplication::platformName());
    if (!Ewmh())
        return QStringLiteral("the X server gives no EWMH atoms");
    if (!WindowManagerRunning())
        return QStringLiteral("no window manager runs on this display");
    return QString();
}

bool MakeDesktopWindow(QWindow* window)
{
    if (!window)
        return false;
    // The geometry and flags apply on every platform; the type needs X.
    window->setFlags(window->flags() | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
    if (QScreen* screen = window->screen())
        window->setGeometry(screen->geometry());
    // The type and state are written whenever EWMH atoms exist, but true comes back only when a
    // manager runs to act on them.
    xcb_ewmh_connection_t* ewmh = usable(false);
    if (!ewmh)
        return false;
    setType(ewmh, window, ewmh->_NET_WM_WINDOW_TYPE_DESKTOP);
    changeState(ewmh, window, true, ewmh->_NET_WM_STATE_SKIP_TASKBAR, ewmh->_NET_WM_STATE_SKIP_PAGER);
    return WindowManagerRunning();
}

bool SendWindowToBottom(QWindow* window)
{
    if (!window)
        return false;
    window->lower();
    // Qt lowers the window itself; the result only says whether a window manager runs.
    return usable() != nullptr;
}

bool MakePanelWindow(QWindow* window)
{
    if (!window)
        return false;
    window->setFlags(window->flags() | Qt::FramelessWindowHint);
    xcb_ewmh_connection_t* ewmh = usable(false);
    if (!ewmh)
        return false;
    setType(ewmh, window, ewmh->_NET_WM_WINDOW_TYPE_DOCK);
    changeState(ewmh, window, true, ewmh->_NET_WM_STATE_SKIP_TASKBAR, ewmh->_NET_WM_STATE_SKIP_PAGER);
    // 0xFFFFFFFF, the same value as kAllDesktops, puts the panel on every desktop.
    xcb_ewmh_set_wm_desktop(ewmh, xcb_window_t(window->winId()), 0xFFFFFFFF);
    xcb_flush(ewmh->connection);
    return WindowManagerRunning();
}

bool ReserveScreenEdge(QWindow* window, ScreenEdge edge, int thickness, int from, int to)
{
    xcb_ewmh_connection_t* ewmh = window ? usable(false) : nullptr;
    if (!ewmh)
        return false;
    // Negative values clamp to 0, and any edge other than Bottom is taken as Top. For example,
    // thickness 40, from -10 and to 1023 on Bottom gives bottom 40 spanning x 0 to 1023.
    const uint32_t size = uint32_t(qMax(0, thickness));
    xcb_ewmh_wm_strut_partial_t strut = {};
    if (edge == ScreenEdge::Bottom) {
        strut.bottom = size;
        strut.bottom_start_x = uint32_t(qMax(0, from));
        strut.bottom_end_x = uint32_t(qMax(0, to));
    } else {
        strut.top = size;
        strut.top_start_x = uint32_t(qMax(0, from));
        strut.top_end_x = uint32_t(qMax(0, to));
    }
    const xcb_window_t w = xcb_window_t(window->winId());
    xcb_ewmh_set_wm_strut_partial(ewmh, w, strut);
    // The plain _NET_WM_STRUT is written as well; it carries the thickness but no span.
    xcb_ewmh_set_wm_strut(ewmh, w, 0, 0, strut.top, strut.bottom);
    xcb_flush(ewmh->connection);
    return WindowManagerRunning();
}

bool SetWindowTopmost(QWindow* window, bool topmost)
{
    if (!window)
        return false;
    // The property lets IsWindowTopmost answer without X.
    window->setProperty("_q_qorTopmost", topmost);
    xcb_ewmh_connection_t* ewmh = usable(false);
    if (!ewmh)
        return false;
    changeState(ewmh, window, topmost, ewmh->_NET_WM_STATE_ABOVE);
    return WindowManagerRunning();
}

bool IsWindowTopmost(QWindow* window)
{
    if (!window)
        return false;
    xcb_ewmh_connection_t* ewmh = usable(false);
    if (!ewmh)
        return window->property("_q_qorTopmost").toBool();
    // Here the window's current _NET_WM_STATE decides, not the stored property.
    return stateOf(ewmh, xcb_window_t(window->winId())).contains(ewmh->_NET_WM_STATE_ABOVE);
}

bool SetSkipTaskList(QWindow* window, bool skip)
{
    xcb_ewmh_connection_t* ewmh = window ? usable(false) : nullptr;
    if (!ewmh)
        return false;
    changeState(ewmh, window, skip, ewmh->_NET_WM_STATE_SKIP_TASKBAR, ewmh->_NET_WM_STATE_SKIP_PAGER);
    return WindowManagerRunning();
}

bool SetWindowRole(QWindow* window, const WindowRole& role)
{
    xcb_ewmh_connection_t* ewmh = window ? usable(false) : nullptr;
    if (!ewmh)
        return false;
    // The type counts only while the window is unmapped; Qt sets its own when it creates the
    // window or changes its flags, before this call.
    if (!window->isVisible())
        setType(ewmh, window, role.dialog ? ewmh->_NET_WM_WINDOW_TYPE_DIALOG : ewmh->_NET_WM_WINDOW_TYPE_NORMAL);
    // Both helpers apply at once to a shown window through changeState.
    SetSkipTaskList(window, role.skipTaskList);
    SetWindowTopmost(window, role.stayOnTop);
    return WindowManagerRunning();
}

ULONG WinQueryWindowULong(QWindow* window, LONG index)
{
    if (!window || index != QWL_STYLE)
        return 0;
    ULONG style = window->property(kStyleProperty).toUInt();
    // Stored bits come back as given, except WS_TOPMOST, which follows the live state. For
    // example, a stored 0x00200001 on a window that is not above returns 0x00000001.
    style = IsWindowTopmost(window) ? style | WS_TOPMOST : style & ~ULONG(WS_TOPMOST);
    return style;
}

bool WinSetWindowULong(QWindow* window, LONG index, ULONG value)
{
    if (!window || index != QWL_STYLE)
        return false;
    const bool topmost = value & WS_TOPMOST;
    window->setProperty(kStyleProperty, uint(value));
    // Only a change of the topmost bit sends a state request, so rewriting other bits leaves the
    // window manager alone.
    if (topmost != IsWindowTopmost(window))
        SetWindowTopmost(window, topmost);
    return true;
}

QVector<TopLevelWindow> ListTopLevelWindows(WindowOrder order)
{
    QVector<TopLevelWindow> list;
    xcb_ewmh_connection_t* ewmh = usable();
    if (!ewmh)
        return list;
    QVector<xcb_window_t> clients;
    // ReadClientList with true is tried first, and only for Stacking order. If it fails, or for
    // Mapping, the call with false is used. If both fail, the list is empty.
    if (!(order == WindowOrder::Stacking && ReadClientList(ewmh, true, &clients)) && !ReadClientList(ewmh, false, &clients))
        return list;
    // Every window's requests go out before any reply is waited for.
    std::vector<WindowRead> reads;
    // Reserving first means no emplace_back reallocates, so no WindowRead moves once its requests
    // are out.
    reads.reserve(size_t(clients.size()));
    for (xcb_window_t w : clients)
        reads.emplace_back(ewmh, w, AllParts);
    list.reserve(clients.size());
    for (WindowRead& read : reads) {
        WindowFacts facts;
        read.Collect(&facts);
        list << facts.window;
    }
    return list;
}

bool HideTopLevelWindow(WId id)
{
    xcb_ewmh_connection_t* ewmh = usable();
    if (!ewmh)
        return false;
    const xcb_window_t w = xcb_window_t(id);
    // An already hidden window counts as done and gets no second request.
    if (stateOf(ewmh, w).contains(ewmh->_NET_WM_STATE_HIDDEN))
        return true;
    // ICCCM: a client asks to be iconified with WM_CHANGE_STATE.
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = Atom("WM_CHANGE_STATE");
    event.data.data32[0] = XCB_ICCCM_WM_STATE_ICONIC;
    // The message goes to the root window with the substructure masks a window manager selects.
    // data32[0] carries the iconic state.
    xcb_send_event(ewmh->connection, 0, RootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(ewmh->connection);
    return true;
}

bool ShowTopLevelWindow(WId id, uint32_t userTime)
{
    xcb_ewmh_connection_t* ewmh = usable();
    if (!ewmh)
        return false;
    const xcb_window_t w = xcb_window_t(id);
    // A desktop the window names that is not there (a program's own _NET_WM_DESKTOP) is not
    // asked for.
    const quint32 desktop = desktopOf(ewmh, w);
    const Desktops desktops = CurrentDesktops();
    // Only a valid desktop other than the current one is requested. For example, with count 4,
    // current 0 and the window on desktop 2, the view switches to 2 first. kAllDesktops skips the
    // switch.
    if (desktop < desktops.count && desktop != desktops.current)
        xcb_ewmh_request_change_current_desktop(ewmh, 0, desktop, userTime);
    // Mapping first makes an unmapped window visible before it is asked to become active.
    xcb_map_window(ewmh->connection, w);
    // Source 2 (a pager), as the user asked for it.
    xcb_ewmh_request_change_active_window(ewmh, 0, w, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, userTime, XCB_NONE);
    xcb_flush(ewmh->connection);
    return true;
}

Desktops CurrentDesktops()
{
    Desktops desktops;
    xcb_ewmh_connection_t* ewmh = usable();
    if (!ewmh)
        return desktops;
    uint32_t value = 0;
    // A count of 0 or a failed reply keeps the default of one desktop. A failed current-desktop
    // reply keeps 0.
    if (xcb_ewmh_get_number_of_desktops_reply(ewmh, xcb_ewmh_get_number_of_desktops(ewmh, 0), &value, nullptr) && value > 0)
        desktops.count = value;
    if (xcb_ewmh_get_current_desktop_reply(ewmh, xcb_ewmh_get_current_desktop(ewmh, 0), &value, nullptr))
        desktops.current = value;
    return desktops;
}

bool IsWindowInFront(WId id)
{
    xcb_ewmh_connection_t* ewmh = usable();
    if (!ewmh || id == 0)
        return false;
    xcb_window_t active = XCB_NONE;
    if (!xcb_ewmh_get_active_window_reply(ewmh, xcb_ewmh_get_active_window(ewmh, 0), &active, nullptr)
        || active != xcb_window_t(id) || stateOf(ewmh, active).contains(ewmh->_NET_WM_STATE_HIDDEN))
        return false;
    const quint32 desktop = desktopOf(ewmh, xcb_window_t(id));
    const Desktops desktops = CurrentDesktops();
    // kAllDesktops, or any index at or past the count, counts as being on every desktop.
    return desktop >= desktops.count || desktop == desktops.current;
}

QRect WorkArea()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen ? screen->geometry() : QRect();
    xcb_ewmh_connection_t* ewmh = usable();
    // Without a window manager, Qt's available geometry stands in. A failed reply gives the whole
    // screen, and a missing screen gives an empty rectangle.
    if (!ewmh)
        return screen ? screen->availableGeometry() : whole;
    xcb_ewmh_get_workarea_reply_t reply;
    if (!xcb_ewmh_get_workarea_reply(ewmh, xcb_ewmh_get_workarea(ewmh, 0), &reply, nullptr))
        return whole;
    QRect area = whole;
    // Only the first desktop's entry is used, whichever desktop is current.
    if (reply.workarea_len > 0)
        area = QRect(int(reply.workarea[0].x), int(reply.workarea[0].y), int(reply.workarea[0].width),
                     int(reply.workarea[0].height));
    xcb_ewmh_get_workarea_reply_wipe(&reply);
    return area;
}

} // namespace os2
