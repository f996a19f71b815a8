#pragma once
// The session's keys under its window manager, as a user meets them, for the session tests
// that run it under jwm and under openbox: Alt+F1 brings the keyboard to the panel, whose
// button of a window sent to the other desktop brings it back with its desktop; Ctrl+Esc
// opens the window list, whose Return does the same.

#include "tests/session/SessionDriver.h"

namespace qor::testing {

// `window` is a task-listed window of the running session, `panel` the panel's bar with
// `programButtons` program buttons. The window ends on the first desktop, shown.
void ExpectWindowComesBackFromTheOtherDesktop(const SessionDriver& session, const QString& panel, const QString& window,
                                              int programButtons);

} // namespace qor::testing
