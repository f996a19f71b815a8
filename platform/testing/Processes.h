#pragma once
// What tests of whole sessions learn about the processes a session started, from /proc: whether
// one still runs, a variable of its environment, its working folder, its parent; and the
// threads of the test itself. And the wait for a process's end.

#include "platform/testing/Waiting.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace qor::testing {

// A file of /proc (or any small file) read whole; "" when it cannot be read.
QString ReadSmallFile(const QString& path);

// Every process of the machine.
QList<qint64> ProcessIds();
// Whether a process runs: a zombie that no one collects has ended too (a container's first
// process may never collect the orphans it adopts).
bool ProcessRuns(qint64 pid);
// Its parent's id; 0 when it is gone.
qint64 ParentOf(qint64 pid);
// Its command name (/proc/PID/comm).
QString CommandOf(qint64 pid);
// A variable of the environment it started with; "" when it has none.
QString EnvironmentValue(qint64 pid, const QString& name);
// Its working folder.
QString WorkingFolderOf(qint64 pid);
// Its children with that command name.
QList<qint64> ChildrenNamed(qint64 parent, const QString& name);
// Threads of Qt's GUI thread pool alive in this process, by the name Qt gives them.
int PooledThreadsOfThisProcess();
// Whether it catches a signal (its bit in the caught-signal mask): its handler is in place.
bool CatchesSignal(qint64 pid, int signal);

// Waits until the process is done (ProcessRuns). Fails naming it otherwise.
::testing::AssertionResult WaitForEnd(qint64 pid, int timeoutMs = kWaitLimitMs);
// Waits until a process the test started has ended. Fails naming its program otherwise.
::testing::AssertionResult WaitForEnd(QProcess& process, int timeoutMs = kWaitLimitMs);

} // namespace qor::testing
