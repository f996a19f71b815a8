#pragma once
// The X connection of the running Qt application, and its EWMH atoms. Internal to the
// platform layer.

#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace os2::x11 {

// The connection, or nullptr when the application does not run on xcb (offscreen).
xcb_connection_t* Connection();
// The name of the display that connection was opened on (the program's -display argument,
// else DISPLAY), for another connection of the program to the same server; empty without it.
QByteArray DisplayName();
// EWMH atoms and helpers for Connection(); nullptr without it.
xcb_ewmh_connection_t* Ewmh();
xcb_window_t RootWindow();
// An atom by name (0 without a connection).
xcb_atom_t Atom(const char* name);
// True when a window manager that follows EWMH runs (_NET_SUPPORTING_WM_CHECK).
bool WindowManagerRunning();

} // namespace os2::x11
