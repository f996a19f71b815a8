#pragma once
// A drag with the left button (xdotool) between or within programs that report nothing of it
// (the installed session's), stepped on at what their X server shows a connection of the
// test's own. Between probes that report what they see, PrivateXServer::DragBetweenProbes
// waits for their reports instead.

#include <QPoint>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace qor::testing {

// What shows that the program under the pointer has begun the drag.
enum class DragSign {
    // An X drag and drop: its source takes the selection XdndSelection at each drag's start,
    // also when it owns it already.
    XdndSelection,
    // A program's move of something of its own (the desktop moving an icon): it shows a
    // cursor of its own for the move, and the one it showed before once it has let go.
    OwnCursor,
};

// Presses at `from` and moves in small steps past the drag distance, until the sign shows
// that the drag has begun; moves to `to` in steps, then two pixels down and right of it, and
// lets go there: for an X drag and drop once the source has told the target of that point
// and the target has answered (the server's RECORD extension shows their messages). Then it
// waits for the drag's end: the target has finished the drop, or the source has told it that
// the drag left (a drop refused) (XdndSelection); the cursor from before the press is back
// (OwnCursor). Each step is one xdotool call, which returns once the server has it; a wait
// with no sign moves again by a pixel after a while that doubles. Every wait ends at the
// suite's wait limit. The environment's DISPLAY names the server. Fails naming the step
// whose state did not come.
::testing::AssertionResult WatchedDrag(const QProcessEnvironment& environment, QPoint from, QPoint to, DragSign sign);

} // namespace qor::testing
