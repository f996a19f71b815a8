#pragma once
// How tests wait for what another process, an X server or a window manager does: they poll
// the state they ask for, up to one limit, long enough for a sanitizer build on two busy
// cores. A state that has not come by then will not come.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

namespace qor::testing {

// The limit of every wait for another process, an X server or a window manager.
inline constexpr int kWaitLimitMs = 60000;

// Polls the condition every 100 ms (a poll may run a tool) until it holds (true) or the time
// has run out (false). The test's own event loop does not run meanwhile.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kWaitLimitMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

// Runs the event loop until the condition holds (true) or the time has run out (false): for
// what the process itself is told through its event loop (a notifier, a signal).
inline bool EventsUntil(const std::function<bool()>& condition, int timeoutMs = kWaitLimitMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(deadline.remainingTime()));
    }
    return true;
}

} // namespace qor::testing
