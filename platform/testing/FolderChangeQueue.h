#pragma once
// The system's queue of folder changes (inotify), for the tests that overflow it.

#include <QFile>

#include <string>

namespace qor::testing {

// How many changes the queue holds, or 0 (with the reason in `why`) where a test cannot
// overflow it: the system does not tell, or the queue is too long to fill in a test.
inline int OverflowableChangeQueue(std::string* why)
{
    QFile limitFile(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    if (!limitFile.open(QIODevice::ReadOnly)) {
        *why = "the system does not tell its queue's length";
        return 0;
    }
    const int limit = limitFile.readAll().trimmed().toInt();
    if (limit <= 0 || limit > 100000) {
        *why = "the queue holds " + std::to_string(limit) + " changes: too many to overflow in a test";
        return 0;
    }
    return limit;
}

} // namespace qor::testing
