#pragma once
// How tests wait for what another process, an X server or a window manager does: they poll
// the state they ask for, up to one limit, long enough for a sanitizer build on two busy
// cores. A state that has not come by then will not come.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace qor::testing {

// The limit of every wait for another process, an X server or a window manager.
inline constexpr int kWaitLimitMs = 60000;

// Polls the condition until it holds (true) or the time has run out (false). The test's own
// event loop does not run meanwhile. Most states come within a few tenths of a second: the
// polls start 5 ms apart and grow half as long again each time, to 100 ms apart (a poll may
// run a tool), so that a state that came is seen soon after, and a long wait polls no more
// often than every 100 ms.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kWaitLimitMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    unsigned long pauseMs = 5;
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(pauseMs);
        pauseMs = std::min<unsigned long>(100, pauseMs * 3 / 2);
    }
    return true;
}

// Runs this thread's event loop until the condition holds (true) or the time has run out
// (false): for states the program under test reaches by itself, from its own event loop.
inline bool RunEventsUntil(const std::function<bool()>& condition, int timeoutMs = kWaitLimitMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes the loop at the deadline when nothing else does (armed again should it have
    // fired a little early).
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        if (!wake.isActive())
            wake.start(int(std::max<qint64>(1, deadline.remainingTime())));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace qor::testing
