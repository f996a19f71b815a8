/*
 * Looks up Qt's X connection through its native interface on each call, so every function returns
 * its empty value when the platform is not xcb. Ewmh caches one EWMH atom table for the connection
 * it was built on. WindowManagerRunning builds on Ewmh and RootWindow.
 */
#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>

namespace os2::x11 {

xcb_connection_t* Connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != u"xcb")
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_ewmh_connection_t* Ewmh()
{
    // The table is rebuilt, after wiping the old one, only when the connection changes. If
    // building fails, nullptr is returned for that connection without another try.
    static xcb_connection_t* owner = nullptr;
    static xcb_ewmh_connection_t ewmh;
    static bool ready = false;
    xcb_connection_t* c = Connection();
    if (!c)
        return nullptr;
    if (owner != c) {
        if (ready)
            xcb_ewmh_connection_wipe(&ewmh);
        ready = xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(c, &ewmh), nullptr);
        owner = c;
    }
    return ready ? &ewmh : nullptr;
}

xcb_window_t RootWindow()
{
    xcb_connection_t* c = Connection();
    if (!c)
        return XCB_NONE;
    // The root of the first screen the server reports.
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t Atom(const char* name)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return XCB_NONE;
    // only_if_exists is 0, so an unknown name is created on the server. A null reply gives
    // XCB_NONE.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    free(reply);
    return atom;
}

bool WindowManagerRunning()
{
    xcb_ewmh_connection_t* ewmh = Ewmh();
    if (!ewmh)
        return false;
    xcb_window_t check = XCB_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(ewmh, xcb_ewmh_get_supporting_wm_check(ewmh, RootWindow()), &check, nullptr))
        return false;
    // The check window must name itself, or it is a leftover of a window manager that is gone.
    xcb_window_t self = XCB_NONE;
    return xcb_ewmh_get_supporting_wm_check_reply(ewmh, xcb_ewmh_get_supporting_wm_check(ewmh, check), &self, nullptr)
        && self == check;
}

} // namespace os2::x11
