/*
 * Reads facts about processes from the Linux /proc file system so tests can see what a session
 * started and whether it has ended. statFields splits /proc/PID/stat, and ProcessRuns and ParentOf
 * read the process state and parent from it; the other lookups read single files such as comm,
 * environ, status and cwd. A process that has gone gives empty or zero answers rather than errors,
 * and the two WaitForEnd overloads turn waiting into gtest assertions that name the process.
 */
#include "platform/testing/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qor::testing {

namespace {

// The fields of /proc/PID/stat after the command name, which may hold blanks and ")".
QStringList statFields(qint64 pid)
{
    const QString stat = ReadSmallFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(u')');
    // For "42 (a b) S 1 ..." the cut starts two characters after the last ")", giving the fields
    // "S", "1", ...: the state first, then the parent's id.
    return close < 0 ? QStringList() : stat.mid(close + 2).split(u' ');
}

} // namespace

QString ReadSmallFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

int PooledThreadsOfThisProcess()
{
    int pooled = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (ReadSmallFile(tasks.filePath(task + QStringLiteral("/comm"))).startsWith(QLatin1String("Thread (pooled)")))
            ++pooled;
    return pooled;
}

QList<qint64> ProcessIds()
{
    QList<qint64> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // Only entries whose whole name is a number are processes.
        if (number)
            pids << pid;
    }
    return pids;
}

bool ProcessRuns(qint64 pid)
{
    const QStringList fields = statFields(pid);
    // A missing stat file (the process is gone) and state "Z" both count as not running.
    return !fields.isEmpty() && fields.first() != u"Z";
}

qint64 ParentOf(qint64 pid)
{
    const QStringList fields = statFields(pid);
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

QString CommandOf(qint64 pid)
{
    return ReadSmallFile(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed();
}

QString EnvironmentValue(qint64 pid, const QString& name)
{
    // The "=" keeps "HOME" from matching a variable such as "HOMEDIR"; entries are separated by
    // NUL bytes and the first match wins.
    const QString prefix = name + u'=';
    for (const QString& entry : ReadSmallFile(QStringLiteral("/proc/%1/environ").arg(pid)).split(QChar(0))) {
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    }
    return QString();
}

QString WorkingFolderOf(qint64 pid)
{
    return QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget();
}

QList<qint64> ChildrenNamed(qint64 parent, const QString& name)
{
    QList<qint64> found;
    for (qint64 pid : ProcessIds()) {
        if (ParentOf(pid) == parent && CommandOf(pid) == name)
            found << pid;
    }
    return found;
}

bool CatchesSignal(qint64 pid, int signal)
{
    for (const QString& line : ReadSmallFile(QStringLiteral("/proc/%1/status").arg(pid)).split(u'\n')) {
        if (line.startsWith(QLatin1String("SigCgt:")))
            return line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (signal - 1));
    }
    return false;
}

::testing::AssertionResult WaitForEnd(qint64 pid, int timeoutMs)
{
    // The name is read before the wait, because once the process has gone its /proc entry and so
    // its name are gone too.
    const QString command = CommandOf(pid);
    if (WaitUntil([&] { return !ProcessRuns(pid); }, timeoutMs))
        return ::testing::AssertionSuccess();
    // Whole seconds: a limit of 2500 ms reads "2 s".
    return ::testing::AssertionFailure() << command.toStdString() << " (" << pid << ") still runs after "
                                         << timeoutMs / 1000 << " s";
}

::testing::AssertionResult WaitForEnd(QProcess& process, int timeoutMs)
{
    // A process that has already ended passes without waiting.
    if (process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << QFileInfo(process.program()).fileName().toStdString()
                                         << " still runs after " << timeoutMs / 1000 << " s";
}

} // namespace qor::testing
