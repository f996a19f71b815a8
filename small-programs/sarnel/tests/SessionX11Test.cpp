// qor-session on a private X server: the window manager, Sarnel, a shell started from it,
// Sarnel shown again once that shell has ended, and the end of the session, by Sarnel's end
// or by the display manager's signal.
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using namespace qor::testing;

namespace {

// ShellEnds: the shell ends first, Sarnel shows again, then Sarnel ends.
enum class SessionEnd { SarnelEnds, Logout, ShellEnds };

void PrintTo(SessionEnd end, std::ostream* os)
{
    *os << (end == SessionEnd::SarnelEnds ? "Sarnel ends" : end == SessionEnd::Logout ? "logout" : "the shell ends");
}

class QorSession : public ::testing::TestWithParam<SessionEnd> {};

} // namespace

TEST_P(QorSession, RunsSarnelUnderTheWindowManagerAndEndsWhatItStarted)
{
    PrivateXServer server;
    QOR_SKIP_WITHOUT_X_SERVER(server);
    for (const char* tool : {"jwm", "xdotool", "xprop"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    // The session prefers openbox where it is installed.
    const bool openbox = !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();

    // A home folder with Sarnel, the session and one shell: a probe that notes its start and
    // its SIGTERM. It then takes a while to end, its mark gone from its environment, as a
    // program's is while it ends: the session waits for it all the same, and names it. At
    // logout it ends only when the test ends it, once the session has said it waits for it.
    const int endSeconds = GetParam() == SessionEnd::Logout ? kWaitLimitMs / 1000 : 1;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString build = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    const QString session = qor::testing::sourceDir() + QStringLiteral("/small-programs/sarnel/session");
    ASSERT_TRUE(QFile::copy(build + QStringLiteral("/sarnel"), home.filePath(QStringLiteral("sarnel"))));
    ASSERT_TRUE(QFile::copy(session + QStringLiteral("/qor-session"), home.filePath(QStringLiteral("qor-session"))));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Utils/Session"))));
    ASSERT_TRUE(QFile::copy(session + QStringLiteral("/jwmrc"), home.filePath(QStringLiteral("Utils/Session/jwmrc"))));
    ASSERT_TRUE(QFile::copy(session + QStringLiteral("/rc.xml"), home.filePath(QStringLiteral("Utils/Session/rc.xml"))));
    // The session's end: what it asks, ends and waits for.
    ASSERT_TRUE(QFile::copy(build + QStringLiteral("/sessionend"), home.filePath(QStringLiteral("Utils/Session/sessionend"))));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Apps"))));
    const QString probeLog = home.filePath(QStringLiteral("probe.log"));
    {
        QFile probe(home.filePath(QStringLiteral("Apps/probe")));
        ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
        probe.write(QStringLiteral("#!/bin/sh\n"
                                   "echo \"started $QOR_SESSION_ID $(pwd)\" >> '%1'\n"
                                   "echo \"pid $$\" >> '%1'\n"
                                   "trap 'echo TERM >> \"%1\"; exec env -u QOR_SESSION_ID sleep %2' TERM\n"
                                   "i=0; while [ $i -lt 600 ] && [ ! -e '%1.end' ]; do sleep 0.1; i=$((i+1)); done\n")
                        .arg(probeLog)
                        .arg(endSeconds)
                        .toLocal8Bit());
        probe.close();
        probe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile cfg(home.filePath(QStringLiteral("sarnel.cfg")));
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write("Test shells\r\nWellcome!\r\nChoose a shell\r\nChoose\r\nShutdown\r\nHide\r\n"
                  "Probe\r\nC:\\Apps\\probe\r\n\r\n");
    }

    QProcessEnvironment env = server.Environment();
    for (const char* name : {"QOR_TEST", "QOR_SESSION_LOG", "QOR_WINDOW_MANAGER", "QOR_SESSION_ID", "QOR_HOME"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("QOR_DRIVES"), QStringLiteral("C=") + home.path());
    // Whatever happens, nothing here may power the machine off.
    env.insert(QStringLiteral("QOR_SYSTEM_ACTIONS"), QStringLiteral("record"));
    // No session bus given, no runtime folder, and a temporary folder that every user may
    // write (not sticky): the session's own bus is not put where another user could rename
    // its folder and put one of theirs in its place.
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    ASSERT_TRUE(QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                         | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                         | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), shared.path());

    QProcess qorSession;
    qorSession.setProcessEnvironment(env);
    qorSession.setProcessChannelMode(QProcess::SeparateChannels);
    qorSession.setStandardOutputFile(QProcess::nullDevice());
    const QString errors = home.filePath(QStringLiteral("session.err"));
    qorSession.setStandardErrorFile(errors);
    qorSession.start(home.filePath(QStringLiteral("qor-session")), {});
    ASSERT_TRUE(qorSession.waitForStarted(kWaitLimitMs));
    // A failing test leaves nothing running: the session, and the shell it may have started.
    struct StopOnFailure {
        QProcess& session;
        QString probeLog;
        ~StopOnFailure()
        {
            StopProcess(session);
            const QString log = ReadSmallFile(probeLog);
            const qsizetype at = log.indexOf(QStringLiteral("pid "));
            if (at >= 0)
                ::kill(pid_t(log.mid(at + 4).section(u'\n', 0, 0).toLongLong()), SIGKILL);
        }
    } stop{qorSession, probeLog};

    // The window manager, then Sarnel's window.
    const QString window = server.WaitForWindow(QStringLiteral("^Wellcome!$"));
    ASSERT_FALSE(window.isEmpty()) << "Sarnel's window did not come up";
    const auto xdotool = [&](const QStringList& arguments) { return server.RunTool(QStringLiteral("xdotool"), arguments); };
    const auto sarnelShown = [&] {
        return !xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                         QStringLiteral("^Wellcome!$")})
                    .isEmpty();
    };
    QString wmName;
    ASSERT_TRUE(WaitUntil([&] {
        const QString id = server.Property(QString(), QStringLiteral("_NET_SUPPORTING_WM_CHECK")).section(u' ', -1);
        if (!id.startsWith(QStringLiteral("0x")))
            return false;
        wmName = server.Property(id, QStringLiteral("_NET_WM_NAME"));
        return !wmName.isEmpty() && !wmName.endsWith(QStringLiteral("not found."));
    })) << "no window manager said its name";
    EXPECT_TRUE(wmName.contains(openbox ? QStringLiteral("Openbox") : QStringLiteral("JWM"))) << wmName.toStdString();
    const QList<qint64> windowManagers = ChildrenNamed(qorSession.processId(), openbox ? QStringLiteral("openbox")
                                                                                       : QStringLiteral("jwm"));
    ASSERT_EQ(windowManagers.size(), 1);
    // Started with the session's settings for it, which bind the session's keys.
    EXPECT_TRUE(ReadSmallFile(QStringLiteral("/proc/%1/cmdline").arg(windowManagers.first()))
                    .contains(home.filePath(openbox ? QStringLiteral("Utils/Session/rc.xml") : QStringLiteral("Utils/Session/jwmrc"))));

    const qint64 sarnel = xdotool({QStringLiteral("getwindowpid"), window}).toLongLong();
    ASSERT_GT(sarnel, 0);
    const QString mark = EnvironmentValue(sarnel, QStringLiteral("QOR_SESSION_ID"));
    EXPECT_FALSE(mark.isEmpty());
    EXPECT_EQ(EnvironmentValue(sarnel, QStringLiteral("QOR_HOME")), home.path());
    const QString bus = EnvironmentValue(sarnel, QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    EXPECT_TRUE(bus.startsWith(QStringLiteral("unix:"))) << "no bus of the session's own: " << bus.toStdString();
    EXPECT_FALSE(bus.contains(shared.path())) << bus.toStdString();
    EXPECT_TRUE(QDir(shared.path()).entryList({QStringLiteral("qor-bus.*")}, QDir::AllEntries | QDir::Hidden).isEmpty());

    // Choosing the one shell starts it from its folder, with the session's mark, and hides
    // Sarnel, which goes on running.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntil([&] { return ReadSmallFile(probeLog).contains(QStringLiteral("started")); }))
        << "the shell was not started";
    EXPECT_EQ(ReadSmallFile(probeLog).section(u'\n', 0, 0),
              QStringLiteral("started %1 %2").arg(mark, home.filePath(QStringLiteral("Apps"))));
    EXPECT_TRUE(WaitUntil([&] { return !sarnelShown(); })) << "Sarnel stayed visible";
    EXPECT_TRUE(ProcessRuns(sarnel));

    if (GetParam() == SessionEnd::ShellEnds) {
        // Sarnel shows again once its shell has ended, so that the user can choose again.
        QFile end(probeLog + QStringLiteral(".end"));
        ASSERT_TRUE(end.open(QIODevice::WriteOnly));
        end.close();
        EXPECT_TRUE(WaitUntil(sarnelShown)) << "Sarnel did not show again after its shell ended";
    }
    const qint64 shell = ReadSmallFile(probeLog).section(QStringLiteral("pid "), 1).section(u'\n', 0, 0).toLongLong();
    ASSERT_GT(shell, 0);
    if (GetParam() != SessionEnd::Logout) {
        ASSERT_EQ(::kill(pid_t(sarnel), SIGTERM), 0);
    } else {
        // The session waits for the shell that is still ending, and says so; it ends once the
        // shell has.
        ASSERT_EQ(::kill(pid_t(qorSession.processId()), SIGHUP), 0);
        const QString waiting = QStringLiteral("qor-session: waiting for ");
        EXPECT_TRUE(WaitUntil([&] {
            const QStringList waits = ReadSmallFile(errors).split(u'\n').filter(waiting);
            return !waits.filter(QStringLiteral(" sleep[%1]").arg(shell)).isEmpty();
        })) << "the session did not say what it waits for:\n" << ReadSmallFile(errors).toStdString();
        EXPECT_TRUE(ProcessRuns(qorSession.processId())) << "the session did not wait for its shell";
        ::kill(pid_t(shell), SIGTERM);
    }

    ASSERT_TRUE(WaitForEnd(qorSession)) << "the session did not end";
    EXPECT_EQ(qorSession.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(qorSession.exitCode(), 0);
    const QString said = ReadSmallFile(errors);
    if (GetParam() != SessionEnd::ShellEnds) {
        EXPECT_TRUE(ReadSmallFile(probeLog).contains(QStringLiteral("TERM"))) << "the shell got no SIGTERM";
        EXPECT_FALSE(ProcessRuns(shell)) << "the session ended before its shell";
    }
    EXPECT_FALSE(said.contains(QStringLiteral("still running"))) << said.toStdString();
    EXPECT_FALSE(ProcessRuns(sarnel));
    EXPECT_FALSE(ProcessRuns(windowManagers.first()));
}

INSTANTIATE_TEST_SUITE_P(EndedBy, QorSession,
                         ::testing::Values(SessionEnd::SarnelEnds, SessionEnd::Logout, SessionEnd::ShellEnds),
                         [](const ::testing::TestParamInfo<SessionEnd>& info) {
                             switch (info.param) {
                             case SessionEnd::SarnelEnds: return "SarnelEnding";
                             case SessionEnd::Logout: return "TheDisplayManagersHangUp";
                             case SessionEnd::ShellEnds: return "SarnelShowingAgainAfterItsShell";
                             }
                             return "";
                         });
