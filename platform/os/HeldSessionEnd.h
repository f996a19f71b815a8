#pragma once
// Holding the session's end back, for a program whose work begins before its window (the
// copier): the signals that end a program with the session (SIGTERM, SIGHUP, SIGINT, SIGQUIT,
// platform/pm/SessionEnd.h) are blocked on this thread and on every thread started after, so
// that none ends the program with the signal's default action in that time. One that comes
// meanwhile waits; the program asks for it (Taken), or lets it through (Release) once a
// watcher is there to close the window. Its end blocks them no longer. Qt Core only: a job
// that makes no window never loads the window libraries.

#include <csignal>

class QThread;

namespace os2 {

class HoldSessionEnd {
public:
    HoldSessionEnd();
    ~HoldSessionEnd();
    HoldSessionEnd(const HoldSessionEnd&) = delete;
    HoldSessionEnd& operator=(const HoldSessionEnd&) = delete;

    // Whether the session's end came while held; it is taken, so that it is not given to a
    // watcher later (nor ends the program when let through without one).
    bool Taken();
    // Waits until `work` has ended, the session's end has come (taken: true) or `ms` have
    // passed (with `ms` below 0, without a limit), whichever is first.
    bool WaitFor(QThread* work, int ms);
    // Lets them through when a watcher catches them (pm::CloseOnSessionEnd::isActive: one
    // that came meanwhile closes its window); held on when there is none.
    void Release(bool watched);
    // Holds them once more, before the watcher ends.
    void Hold();

private:
    sigset_t m_signals {};
    sigset_t m_previous {};
    bool m_held = false;
};

} // namespace os2
