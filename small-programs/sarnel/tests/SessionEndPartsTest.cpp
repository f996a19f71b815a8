// The parts of the session's end that need no display: the limits it reads, the processes of a
// session found by their mark, the end of programs that ignore SIGTERM, with pidfds and without,
// the time given to a program that tells of its work, and the seconds the power tool's
// countdowns have left.
#include "small-programs/sarnel/session/PowerAction.h"
#include "small-programs/sarnel/session/ProgramsEnd.h"
#include "small-programs/sarnel/session/SessionProcesses.h"

#include "platform/os/SessionEndProgress.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace sarnel;
using namespace qor::testing;

TEST(SessionEndParts, LimitsFromTheEnvironment)
{
    struct Case {
        const char* value; // nullptr: unset
        int silenceMs, endMs;
    } cases[] = {
        {nullptr, 10000, 30000}, {"4", 4000, 4000}, {"0", 10000, 30000},
        {"3601", 10000, 30000},  {"x", 10000, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        ScopedEnv env("QOR_SESSION_END_LIMIT", c.value ? QByteArray(c.value) : QByteArray());
        const TLeaveLimits limits = LeaveLimitsFromEnvironment();
        EXPECT_EQ(limits.silence.count(), c.silenceMs);
        EXPECT_EQ(limits.end.count(), c.endMs);
    }
}

TEST(SessionEndParts, TheSecondsTheCountdownsHaveLeft)
{
    struct Case {
        const char* written;
        int left;
    } cases[] = {
        {"", 30},
        {"NUV0003I: Nuvap\r\n\r\nNUV0059I: Enabling power management.\r\n", 30},
        {"NUV0059I: Enabling.\r\n          ...", 27},
        {"NUV0059I: Enabling.\r\n          ..........\r\n\r\nNUV0062I: Shutting down.\r\n          .....", 15},
        // A message's own continuation lines and dots are no countdown.
        {"NUV0002E: Can't load.\r\n          wise a 3rd party...\r\n", 30},
        {"          ..........\r\n          ..........\r\n          ..........\r\n          ...", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(TPowerAction::SecondsLeft(QByteArray(c.written)), c.left);
    }
}

namespace {

// A process of the session: marked, noting each SIGTERM it takes; `ignores` keeps it running.
QProcess* StartMarked(const QByteArray& mark, const QString& log, bool ignores, QObject* parent)
{
    auto* process = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QOR_SESSION_ID"), QString::fromLatin1(mark));
    process->setProcessEnvironment(env);
    const QString onTerm = ignores ? QStringLiteral("echo TERM >> '%1'").arg(log)
                                   : QStringLiteral("echo TERM >> '%1'; exit 0").arg(log);
    // It waits on a FIFO of its own, so that no child of it carries the mark.
    process->start(QStringLiteral("bash"),
                   {QStringLiteral("-c"), QStringLiteral("mkfifo '%2.fifo'; exec 9<>'%2.fifo'; trap \"%1\" TERM; "
                                                         "echo up >> '%2'; while :; do read -r -t 30 -u 9 || :; done")
                                              .arg(onTerm, log)});
    return process;
}

} // namespace

namespace {

// The processor time this process has used, user and system, in milliseconds.
qint64 ProcessorTimeMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

} // namespace

// With pidfds, and without them as on an older kernel or in a container that refuses them:
// the same ends, and a wait that costs next to no processor time.
TEST(SessionEndParts, EachProgramEndsAtItsOwnLimitAndTheMarkFindsThem)
{
    for (const bool pidfds : {true, false}) {
        SCOPED_TRACE(pidfds ? "pidfds" : "no pidfds");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QByteArray mark = QByteArrayLiteral("test-mark-") + QByteArray::number(QCoreApplication::applicationPid());
        QObject owner;
        struct Program {
            bool ignores;
            QString log;
            QProcess* process = nullptr;
        } programs[] = {{true, dir.filePath(QStringLiteral("a"))}, {true, dir.filePath(QStringLiteral("b"))},
                        {false, dir.filePath(QStringLiteral("c"))}};
        for (Program& p : programs) {
            p.process = StartMarked(mark, p.log, p.ignores, &owner);
            ASSERT_TRUE(p.process->waitForStarted());
            ASSERT_TRUE(WaitUntil([&] { return ReadSmallFile(p.log).contains(QStringLiteral("up")); }));
        }
        std::vector<pid_t> expected;
        for (const Program& p : programs)
            expected.push_back(pid_t(p.process->processId()));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(MarkedProcesses(mark, {}), expected);
        const pid_t left = pid_t(programs[2].process->processId());
        std::vector<pid_t> without = expected;
        without.erase(std::find(without.begin(), without.end(), left));
        EXPECT_EQ(MarkedProcesses(mark, {left}), without);

        // Two that ignore SIGTERM: both killed at the one limit they share from their signals.
        TLeaveLimits limits;
        limits.end = std::chrono::milliseconds(1500);
        limits.pidfds = pidfds;
        SignalTimes times;
        TProgramsEnd end(mark, {}, limits, &times);
        QSignalSpy finished(&end, &TProgramsEnd::finished);
        QElapsedTimer ending;
        ending.start();
        const qint64 processorBefore = ProcessorTimeMs();
        end.Start();
        ASSERT_TRUE(finished.wait(kWaitLimitMs));
        const qint64 took = ending.elapsed();
        const qint64 processor = ProcessorTimeMs() - processorBefore;
        for (const Program& p : programs) {
            EXPECT_TRUE(ReadSmallFile(p.log).contains(QStringLiteral("TERM"))) << p.log.toStdString();
            EXPECT_TRUE(p.process->state() == QProcess::NotRunning || p.process->waitForFinished(kWaitLimitMs));
            EXPECT_EQ(p.process->exitStatus(), p.ignores ? QProcess::CrashExit : QProcess::NormalExit);
        }
        EXPECT_EQ(times.size(), 3u);
        EXPECT_GE(took, 1400);
        EXPECT_LT(took, 2 * 1500);
        // It slept while it waited: a wait that spins takes the processor all the while.
        EXPECT_LT(processor, took / 4) << processor << " ms of processor time in " << took << " ms";
    }
}

namespace {

// Whether another user (as a process of its own) may bind a socket at `address`.
bool AnotherUserMayBind(const sockaddr_un& address, socklen_t length)
{
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        _exit(fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// A program that tells the end of its work (here for 40 seconds of the platform's clock, which
// runs ten times faster) is given the time, far past its limit, and ends of itself; a silent
// one beside it is killed at its own limit, while the other still works. The end listens on a
// socket file in the user's own runtime folder: another user cannot take its name first, and
// the socket an end that died left there does not stop it.
TEST(SessionEndParts, AProgramThatTellsOfItsWorkIsGivenTheTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray mark = QByteArrayLiteral("test-work-") + QByteArray::number(QCoreApplication::applicationPid());
    sockaddr_un address;
    const socklen_t length = os2::SessionEndProgressAddress(mark, &address);
    ASSERT_GT(length, 0u) << "the test's runtime folder is its own";
    if (geteuid() == 0) {
        EXPECT_FALSE(AnotherUserMayBind(address, length));
    }
    {
        const int dead = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::bind(dead, reinterpret_cast<const sockaddr*>(&address), length), 0);
        ::close(dead);
    }
    QObject owner;
    QProcess* silent = StartMarked(mark, dir.filePath(QStringLiteral("silent")), true, &owner);
    auto* worker = new QProcess(&owner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QOR_SESSION_ID"), QString::fromLatin1(mark));
    env.insert(QStringLiteral("QOR_FAST_CLOCK"), QStringLiteral("10"));
    env.insert(QStringLiteral("QOR_SYSTEM_ACTIONS"), QStringLiteral("record"));
    worker->setProcessEnvironment(env);
    worker->setProcessChannelMode(QProcess::ForwardedChannels);
    worker->start(QCoreApplication::applicationDirPath() + QStringLiteral("/session-end-worker"), {QStringLiteral("40")});
    ASSERT_TRUE(silent->waitForStarted());
    ASSERT_TRUE(worker->waitForStarted()) << worker->errorString().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return ReadSmallFile(dir.filePath(QStringLiteral("silent"))).contains(QStringLiteral("up")); }));
    ASSERT_TRUE(WaitUntil([&] { return CatchesSignal(worker->processId(), SIGTERM); }));
    QStringList ends; // in the order they came
    QObject::connect(silent, &QProcess::finished, [&] { ends << QStringLiteral("silent"); });
    QObject::connect(worker, &QProcess::finished, [&] { ends << QStringLiteral("worker"); });

    TLeaveLimits limits;
    limits.end = std::chrono::milliseconds(1500);
    limits.silence = std::chrono::milliseconds(2000);
    SignalTimes times;
    TProgramsEnd end(mark, {}, limits, &times);
    QSignalSpy finished(&end, &TProgramsEnd::finished);
    end.Start();
    ASSERT_TRUE(finished.wait(kWaitLimitMs));
    EXPECT_TRUE(WaitUntil([&] { return ends.size() == 2; })) << ends.join(u' ').toStdString();
    EXPECT_EQ(worker->exitStatus(), QProcess::NormalExit) << "the program at work was killed";
    EXPECT_EQ(worker->exitCode(), 0);
    EXPECT_EQ(silent->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(ends, QStringList({QStringLiteral("silent"), QStringLiteral("worker")}))
        << "the silent program was not killed at its own limit";
}

// The end of a session whose qor-session was killed finds the session's programs without
// putting the mark on any command line, which every user can read (/proc/PID/cmdline): each
// program it runs by name is a stand-in here that notes its arguments.
TEST(SessionEndParts, TheEndOfAKilledSessionPutsTheMarkOnNoCommandLine)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString session = qor::testing::sourceDir() + QStringLiteral("/small-programs/sarnel/session");
    ASSERT_TRUE(QFile::copy(session + QStringLiteral("/qor-session"), home.filePath(QStringLiteral("qor-session"))));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Utils/Session"))));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("bin"))));
    const QString log = home.filePath(QStringLiteral("commands.log"));
    const auto standIn = [&](const QString& path, const QString& then) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$0 $*\" >> '%1'\n%2\n").arg(log, then).toUtf8());
        file.close();
        ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    };
    standIn(home.filePath(QStringLiteral("Utils/Session/sessionend")), QStringLiteral("exit 0"));
    for (const char* tool : {"grep", "env"}) {
        const QString real = QStandardPaths::findExecutable(QLatin1String(tool));
        ASSERT_FALSE(real.isEmpty()) << tool;
        standIn(home.filePath(QStringLiteral("bin/") + QLatin1String(tool)), QStringLiteral("exec '%1' \"$@\"").arg(real));
    }
    QProcess end;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString mark = QStringLiteral("the-mark-of-a-session-4711");
    env.insert(QStringLiteral("QOR_SESSION_GIVEN_MARK"), mark);
    env.insert(QStringLiteral("PATH"), home.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    end.setProcessEnvironment(env);
    // The session's window manager, which the end still finds by the mark.
    QProcess windowManager;
    QProcessEnvironment marked = QProcessEnvironment::systemEnvironment();
    marked.insert(QStringLiteral("QOR_SESSION_ID"), mark);
    marked.insert(QStringLiteral("QOR_SESSION_ROLE"), QStringLiteral("window-manager"));
    windowManager.setProcessEnvironment(marked);
    windowManager.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(windowManager.waitForStarted());
    end.start(home.filePath(QStringLiteral("qor-session")), {QStringLiteral("--end")});
    ASSERT_TRUE(end.waitForFinished(30000)) << "qor-session --end did not end";
    EXPECT_EQ(end.exitCode(), 0) << end.readAllStandardError().toStdString();
    QFile commands(log);
    ASSERT_TRUE(commands.open(QIODevice::ReadOnly));
    const QByteArray ran = commands.readAll();
    EXPECT_TRUE(ran.contains("sessionend leave")) << ran.toStdString();
    EXPECT_TRUE(ran.contains("--not-asked " + QByteArray::number(windowManager.processId()))) << ran.toStdString();
    EXPECT_FALSE(ran.contains(mark.toUtf8())) << ran.toStdString();
    windowManager.kill();
    windowManager.waitForFinished();
}
