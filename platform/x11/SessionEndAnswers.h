#pragma once
// What a program tells the session's end that asks it to close. While the session asks its
// programs to close, one after the other (Utils/Session/closeprograms, with the window
// manager's close request), the root window's property _QOR_SESSION_END names a window of the
// asker. A program of the suite answers each close request that reaches it then with a client
// message _QOR_SESSION_END to that window: its process id, and whether it heard the request
// or its user refused to close (Cancel in "File ... was changed, save?"). A refusal cancels
// the session's end. Programs that do not answer are judged by their windows alone.

#include <cstdint>

namespace os2::x11 {

inline constexpr char kSessionEndAtom[] = "_QOR_SESSION_END";

enum class SessionEndAnswer : uint32_t {
    Heard = 1,   // the close request reached the program, which asks its user or closes
    Refused = 2, // the program stays: the session's end is cancelled
};

// Sends the answer when a session's end asks; false when none asks (or no X connection).
bool AnswerSessionEnd(SessionEndAnswer answer);

} // namespace os2::x11
