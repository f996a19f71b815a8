#include "platform/x11/WindowCascade.h"

#include "platform/x11/DesktopWindows.h"
#include "platform/x11/X11Connection.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <xcb/xcb_icccm.h>

namespace os2 {

namespace {

using namespace os2::x11;

// A title bar where the program's windows have no frame to measure.
constexpr int DefaultStep = 24;

struct ProgramFrames {
    QVector<QRect> frames;
    int titleBar = 0; // the highest top edge of their frames
};

bool sameClass(xcb_connection_t* c, xcb_window_t w, const QByteArray& wanted)
{
    xcb_icccm_get_wm_class_reply_t reply;
    if (!xcb_icccm_get_wm_class_reply(c, xcb_icccm_get_wm_class(c, w), &reply, nullptr))
        return false;
    const bool same = reply.class_name && wanted == reply.class_name;
    xcb_icccm_get_wm_class_reply_wipe(&reply);
    return same;
}

// A main window: no dialog, dock or other helper, and transient for no window.
bool mainWindow(xcb_ewmh_connection_t* ewmh, xcb_window_t w)
{
    xcb_window_t owner = XCB_NONE;
    if (xcb_icccm_get_wm_transient_for_reply(ewmh->connection, xcb_icccm_get_wm_transient_for(ewmh->connection, w),
                                             &owner, nullptr)
        && owner != XCB_NONE)
        return false;
    bool normal = true;
    xcb_ewmh_get_atoms_reply_t types;
    if (xcb_ewmh_get_wm_window_type_reply(ewmh, xcb_ewmh_get_wm_window_type(ewmh, w), &types, nullptr)) {
        normal = types.atoms_len == 0 || types.atoms[0] == ewmh->_NET_WM_WINDOW_TYPE_NORMAL;
        xcb_ewmh_get_atoms_reply_wipe(&types);
    }
    return normal;
}

// The outer frame of a listed window on the root window, or an empty rectangle.
QRect outerFrame(xcb_ewmh_connection_t* ewmh, xcb_window_t w, int* top)
{
    xcb_connection_t* c = ewmh->connection;
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    xcb_translate_coordinates_reply_t* origin =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, RootWindow(), 0, 0), nullptr);
    QRect frame;
    if (geometry && origin) {
        frame = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        xcb_ewmh_get_extents_reply_t extents;
        if (xcb_ewmh_get_frame_extents_reply(ewmh, xcb_ewmh_get_frame_extents(ewmh, w), &extents, nullptr)) {
            frame.adjust(-int(extents.left), -int(extents.top), int(extents.right), int(extents.bottom));
            *top = int(extents.top);
        }
    }
    std::free(geometry);
    std::free(origin);
    return frame;
}

ProgramFrames programFrames()
{
    ProgramFrames found;
    xcb_ewmh_connection_t* ewmh = Ewmh();
    if (!ewmh || !WindowManagerRunning())
        return found;
    const QByteArray ownClass = QCoreApplication::applicationName().toLocal8Bit();
    xcb_ewmh_get_windows_reply_t clients;
    if (!xcb_ewmh_get_client_list_reply(ewmh, xcb_ewmh_get_client_list(ewmh, 0), &clients, nullptr))
        return found;
    for (uint32_t i = 0; i < clients.windows_len; ++i) {
        const xcb_window_t w = clients.windows[i];
        if (!sameClass(ewmh->connection, w, ownClass) || !mainWindow(ewmh, w))
            continue;
        int top = 0;
        const QRect frame = outerFrame(ewmh, w, &top);
        if (frame.isEmpty())
            continue;
        found.frames << frame;
        found.titleBar = std::max(found.titleBar, top);
    }
    xcb_ewmh_get_windows_reply_wipe(&clients);
    return found;
}

} // namespace

QPoint CascadedPlace(const QRect& wanted, const QVector<QRect>& taken, int step, const QRect& workArea)
{
    const auto isTaken = [&](QPoint p) {
        return std::any_of(taken.begin(), taken.end(), [&](const QRect& r) {
            return std::abs(r.left() - p.x()) < step && std::abs(r.top() - p.y()) < step;
        });
    };
    // A window manager that keeps a new window on the screen may count its title bar twice
    // (jwm does): a frame that ends less than a title bar above the area's bottom edge is
    // moved down onto it. Such a place counts as leaving the area.
    const QRect room = workArea.adjusted(0, 0, 0, -step);
    QPoint place = wanted.topLeft();
    bool wrapped = false;
    // Each step passes one frame at most: the loop ends.
    for (qsizetype passed = 0; passed <= taken.size() && isTaken(place); ++passed) {
        place += QPoint(step, step);
        if (!room.contains(QRect(place, wanted.size()))) {
            if (wrapped)
                return workArea.topLeft();
            place = workArea.topLeft();
            wrapped = true;
        }
    }
    return place;
}

QPoint PlaceBesideProgramWindows(const QRect& wanted)
{
    const ProgramFrames own = programFrames();
    if (own.frames.isEmpty())
        return wanted.topLeft();
    return CascadedPlace(wanted, own.frames, own.titleBar > 0 ? own.titleBar : DefaultStep, WorkArea());
}

} // namespace os2
