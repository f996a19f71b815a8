#pragma once
// What a program tells the session's end that asks it to close. While the session asks its
// programs to close, one after the other (Utils/Session/sessionend, with the window manager's
// close request), the root window's property _QOR_SESSION_END names a window of the asker. A
// program of the suite answers each close request that reaches it then with a client message
// _QOR_SESSION_END to that window: its process id, and what it does with the request: it
// closes or asks its user, its question is up, a window of its own (a dialog, a progress
// window) holds the request until it is gone, or its user refused to close (Cancel in
// "File ... was changed, save?"). A refusal cancels the session's end. Whether a program still
// answers at all the asker learns as window managers do, by a ping: the asker sends the same
// client message to a window of the program with 0 in place of a process id and a serial,
// and the program answers "alive" with that serial from its event loop, whatever window of
// its own is up. (The window manager's own ping, _NET_WM_PING, answers to the window manager
// alone while one runs.) Programs that send no answers are judged by their windows alone.

#include <cstdint>

namespace os2::x11 {

inline constexpr char kSessionEndAtom[] = "_QOR_SESSION_END";

enum class SessionEndAnswer : uint32_t {
    Heard = 1,   // the close request reached the program, which asks its user or closes
    Refused = 2, // the program stays: the session's end is cancelled
    Asking = 3,  // its question is up: the user is asked, for as long as the user likes
    Busy = 4,    // a window of its own holds the request; it closes once that window is gone
    Alive = 5,   // the answer to a ping: its event loop runs (the serial beside it)
};

// Sends the answer when a session's end asks; false when none asks (or no X connection).
// The serial goes with Alive.
bool AnswerSessionEnd(SessionEndAnswer answer, uint32_t serial = 0);

// Whether the xcb event is the session's end's ping to a window of this program; its serial.
bool IsSessionEndPing(const void* xcbEvent, uint32_t* serial);

// The window that a close request from outside (the window manager's WM_DELETE_WINDOW) is
// meant for, when the xcb event is one; XCB_NONE otherwise. For a native event filter.
uint32_t CloseRequestWindow(const void* xcbEvent);

} // namespace os2::x11
