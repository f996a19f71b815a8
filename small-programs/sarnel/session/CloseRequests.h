#pragma once
// The session's end asking its programs to close, as their close buttons do: the window
// manager's close request (WM_DELETE_WINDOW) to each top-level window of a program, one
// program after the other, the ordinary ones first (the window on top first), then the shell
// (the programs with a desktop or a dock window). A program is done when it has ended or its
// windows are gone. One that shows a new window (its question, "File ... was changed, save?")
// is waited for as long as the question is shown; one that neither closes nor asks within the
// limit is left to the SIGTERM that follows. A refusal (platform/x11/SessionEndAnswers.h), or,
// from a program that does not answer, its question gone with its window still there, cancels
// the end: the programs not asked yet are not touched.

#include <sys/types.h>

#include <vector>

namespace sarnel {

enum class CloseOutcome {
    Closed,    // every program was asked; each closed, or is left to SIGTERM
    Cancelled, // a user refused: the session goes on
    NoDisplay, // no X connection: nobody could be asked
};

// Asks the programs of these processes on $DISPLAY; limitMs: how long one that neither closes
// nor asks may take. Says on the error output what it waits for and gives up on.
CloseOutcome AskProgramsToClose(const std::vector<pid_t>& programs, int limitMs);

} // namespace sarnel
