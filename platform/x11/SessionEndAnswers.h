#pragma once
// What a program tells the session's end that asks it to close. While the session asks its
// programs to close, one after the other (Utils/Session/sessionend, with the window manager's
// close request), the root window's property _QOR_SESSION_END names a window of the asker. A
// program of the suite answers each close request that reaches it then with a client message
// _QOR_SESSION_END to that window: its process id, and what it does with the request: it
// closes or asks its user, its question is up, a window of its own (a dialog, a progress
// window) holds the request until it is gone, or its user refused to close (Cancel in
// "File ... was changed, save?"). A refusal cancels the session's end. Whether a program still
// answers at all is told by the window manager's ping (_NET_WM_PING), which Qt answers by
// itself while the event loop runs; programs that send no answers are judged by their windows
// and the ping alone.

#include <cstdint>

namespace os2::x11 {

inline constexpr char kSessionEndAtom[] = "_QOR_SESSION_END";

enum class SessionEndAnswer : uint32_t {
    Heard = 1,   // the close request reached the program, which asks its user or closes
    Refused = 2, // the program stays: the session's end is cancelled
    Asking = 3,  // its question is up: the user is asked, for as long as the user likes
    Busy = 4,    // a window of its own holds the request; it closes once that window is gone
};

// Sends the answer when a session's end asks; false when none asks (or no X connection).
bool AnswerSessionEnd(SessionEndAnswer answer);

// The window that a close request from outside (the window manager's WM_DELETE_WINDOW) is
// meant for, when the xcb event is one; XCB_NONE otherwise. For a native event filter.
uint32_t CloseRequestWindow(const void* xcbEvent);

} // namespace os2::x11
