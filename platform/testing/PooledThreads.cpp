/*
 * Reads from /proc the threads whose name is "Thread (pooled)", each keyed by thread id with its
 * context-switch lines; comparing two such snapshots tells whether a pooled thread appeared or ran
 * between them.
 */
#include "platform/testing/PooledThreads.h"

#include <QDir>
#include <QFile>

namespace qor::testing {

std::map<QString, QByteArray> PooledThreads()
{
    std::map<QString, QByteArray> threads;
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(tid));
        if (!comm.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
            continue; // ended meanwhile
        if (comm.readAll().trimmed() != "Thread (pooled)")
            continue;
        QByteArray switches;
        // Both the voluntary and nonvoluntary counts are kept together, so a change in either
        // counts as having run.
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.contains("ctxt_switches"))
                switches += line;
        threads[tid] = switches;
    }
    return threads;
}

PoolChange PoolChangeBetween(const std::map<QString, QByteArray>& before, const std::map<QString, QByteArray>& after)
{
    PoolChange change = PoolChange::None;
    for (const auto& [tid, switches] : after) {
        const auto earlier = before.find(tid);
        // A new thread id returns at once, so ThreadMade outranks ThreadRan; threads present only
        // in `before` are ignored.
        if (earlier == before.end())
            return PoolChange::ThreadMade;
        if (earlier->second != switches)
            change = PoolChange::ThreadRan;
    }
    return change;
}

} // namespace qor::testing
