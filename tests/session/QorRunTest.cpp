// `./qor run` as a new user meets it, on a private X server with jwm and the session's own
// jwm settings: the suite installed into a temporary home folder from this build (QOR_RUN_BUILD,
// so nothing is built here), its session in the window "QOR session", and that session ended
// the ways a user ends it: the window manager's close request, then, in further runs on the
// same home folder (installed already), Turn off in the shut-down dialog, qor-session killed
// (the window ends its programs before their server) and the window killed (the session
// ends as at logout). And a program whose home folder no drive reaches.
#include "tests/session/SessionDriver.h"

#include "desktop/DesktopObjectsFile.h"
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/WatchedDrag.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

using namespace qor::testing;

namespace {

// An X display's tools: xdotool, xwininfo.
struct Display {
    QProcessEnvironment env;

    QString xdotool(const QStringList& arguments) const
    {
        return PrivateXServer::RunTool(env, QStringLiteral("xdotool"), arguments);
    }
    QString window(const QString& namePattern) const
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern})
            .section(u'\n', 0, 0);
    }
    QString waitForWindow(const QString& namePattern) const
    {
        QString found;
        WaitUntil([&] { return !(found = window(namePattern)).isEmpty(); });
        return found;
    }
    // A shown window of a program (its class name) that is not among `known`, once there.
    QString waitForWindowOf(const QString& program, const QStringList& known) const
    {
        QString found;
        WaitUntil([&] {
            const QStringList shown = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--classname"), QStringLiteral("^%1$").arg(program)})
                                          .split(u'\n', Qt::SkipEmptyParts);
            const auto other = std::find_if(shown.begin(), shown.end(), [&](const QString& w) { return !known.contains(w); });
            found = other == shown.end() ? QString() : *other;
            return !found.isEmpty();
        });
        return found;
    }
    QRect geometry(const QString& window) const
    {
        return GeometryFromXwininfo(PrivateXServer::RunTool(env, QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}));
    }
    void click(QPoint at, int button = 1) const
    {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                 QString::number(button)});
    }
    // The keys, once the window has the keyboard.
    void keys(const QString& window, const QStringList& keys) const
    {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")} + keys);
    }
};

// SessionKilled: qor-session gets SIGKILL; WindowKilled: the session window does.
enum class SessionEnd { CloseRequest, TurnOff, SessionKilled, WindowKilled };

class QorRun : public ::testing::Test {
public:
    PrivateXServer server;
    Display host{server.Environment()};
    QProcess windowManager;
    QTemporaryDir root;
    QString home;
    QString temp;
    QString actionsLog;
    QProcessEnvironment env;

    ~QorRun() override { StopProcess(windowManager); }
    // Starts `./qor run`, ends its session that way and checks that everything ended and
    // what was saved.
    void runEndedBy(SessionEnd end);
};

void QorRun::runEndedBy(SessionEnd end)
{
    QFile::remove(actionsLog);
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QStringLiteral("bash"), {sourceDir() + QStringLiteral("/qor"), QStringLiteral("run")});
    ASSERT_TRUE(run.waitForStarted(kWaitLimitMs));
    QList<qint64> started; // every process of the run, for the end and for a failing test
    struct Leftovers {
        QProcess& run;
        QList<qint64>& pids;
        ~Leftovers()
        {
            StopProcess(run);
            for (qint64 pid : pids) {
                if (ProcessRuns(pid))
                    ::kill(pid_t(pid), SIGKILL);
            }
        }
    } leftovers{run, started};

    // The window on the host display, and the session on the server inside it.
    const QString window = host.waitForWindow(QStringLiteral("^QOR session$"));
    ASSERT_FALSE(window.isEmpty()) << "no window \"QOR session\"";
    const qint64 runner = run.processId(); // ./qor runs the session window in its place
    QList<qint64> servers, sessions;
    ASSERT_TRUE(WaitUntil([&] {
        servers = ChildrenNamed(runner, QStringLiteral("Xephyr"));
        sessions.clear();
        for (qint64 pid : ProcessIds()) {
            if (ParentOf(pid) == runner && ReadSmallFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains(QStringLiteral("/qor-session")))
                sessions << pid;
        }
        return !servers.isEmpty() && !sessions.isEmpty();
    })) << "no Xephyr and qor-session below the session window";
    started << servers << sessions;
    Display nested{env};
    nested.env.insert(QStringLiteral("DISPLAY"), EnvironmentValue(sessions.first(), QStringLiteral("DISPLAY")));
    ASSERT_NE(nested.env.value(QStringLiteral("DISPLAY")), host.env.value(QStringLiteral("DISPLAY")));

    // Sarnel, the desktop chosen, the logo ended with a click.
    const QString sarnel = nested.waitForWindow(QStringLiteral("^Wellcome!$"));
    ASSERT_FALSE(sarnel.isEmpty()) << "Sarnel's window did not come up";
    nested.keys(sarnel, {QStringLiteral("Home"), QStringLiteral("Return")});
    const QString logo = nested.waitForWindow(QStringLiteral("^QOR logo$"));
    ASSERT_FALSE(logo.isEmpty()) << "the logo did not come up";
    const QString desktop = nested.waitForWindow(QStringLiteral("^Desktop$"));
    ASSERT_FALSE(desktop.isEmpty()) << "the desktop did not come up";
    QRect logoBox;
    ASSERT_TRUE(WaitUntil([&] { return (logoBox = nested.geometry(logo)).size() == QSize(500, 350); }))
        << "the logo is not 500 x 350: " << ::testing::PrintToString(logoBox);
    nested.click(logoBox.center());
    ASSERT_TRUE(WaitUntil([&] { return nested.window(QStringLiteral("^QOR logo$")).isEmpty(); }))
        << "a click did not end the logo";
    ASSERT_FALSE(nested.waitForWindow(QStringLiteral("^Tolvane$")).isEmpty()) << "the panel did not come up";
    const QString mark = EnvironmentValue(nested.xdotool({QStringLiteral("getwindowpid"), desktop}).toLongLong(),
                                          QStringLiteral("QOR_SESSION_ID"));
    ASSERT_FALSE(mark.isEmpty());
    // The mark stays off every command line, which every user can read.
    for (qint64 pid : ProcessIds()) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        const QByteArray line = cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll() : QByteArray();
        EXPECT_FALSE(line.contains(mark.toUtf8())) << QString::fromUtf8(line).replace(QChar(0), u' ').toStdString();
    }

    const QString progs = QStringLiteral("C:\\qor\\QORConf\\desktop.progs");
    // Each run moves the icon to a place of its own.
    const QPoint target(400 + 100 * int(end), 100);
    ScopedEnv drives("QOR_DRIVES", QFile::encodeName(env.value(QStringLiteral("QOR_DRIVES"))));
    if (end != SessionEnd::TurnOff) {
        // An icon moved: the desktop writes its place only as it closes. It has moved once its
        // old place shows the bare desktop.
        const QVector<wex::TDesktopObjectRecord> objects = DesktopObjects(progs);
        const auto editor = std::find_if(objects.begin(), objects.end(),
                                         [](const wex::TDesktopObjectRecord& o) { return o.FileName == u"editor"; });
        ASSERT_NE(editor, objects.end());
        const QRect oldPlace(editor->X, editor->Y, 32, 32);
        ASSERT_TRUE(WatchedDrag(nested.env, oldPlace.center(), target, DragSign::OwnCursor));
        const QString shot = root.filePath(QStringLiteral("screen.png"));
        ASSERT_TRUE(WaitUntil([&] {
            const PrivateXServer::ProbeRun taken = server.RunProbe(nested.env, QStringLiteral("session-screenshot"), {shot});
            return taken.finished && taken.exitCode == 0 && PixelsOf(QImage(shot), oldPlace, kDesktopColour) == 32 * 32;
        })) << "the Editor icon did not move";
    } else {
        // The desktop menu's shut-down command, then OK: "Turn off" is chosen already.
        nested.click(QPoint(600, 400), 3);
        ASSERT_FALSE(nested.waitForWindowOf(QStringLiteral("wex"), {desktop}).isEmpty()) << "the desktop menu did not open";
        nested.xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"), QStringLiteral("Up"),
                        QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
        const QString dialog = nested.waitForWindow(QStringLiteral("^Shutdown$"));
        ASSERT_FALSE(dialog.isEmpty()) << "the shut-down dialog did not come up";
        nested.keys(dialog, {QStringLiteral("Return")});
    }
    for (qint64 pid : ProcessIds()) {
        if (EnvironmentValue(pid, QStringLiteral("QOR_SESSION_ID")) == mark)
            started << pid;
    }

    if (end == SessionEnd::CloseRequest) {
        // A key can be lost while a loaded machine's window manager still settles the focus:
        // the close is asked again until the session has begun to end, its desktop ending (the
        // window ignores a second request once it is ending the session).
        const qint64 desktopPid = nested.xdotool({QStringLiteral("getwindowpid"), desktop}).toLongLong();
        ASSERT_GT(desktopPid, 0);
        ASSERT_TRUE(WaitUntil([&] {
            host.keys(window, {QStringLiteral("alt+F4")});
            return WaitUntil([&] { return !ProcessRuns(desktopPid) || run.state() == QProcess::NotRunning; }, 10000);
        })) << "the close request did not end the session's desktop";
    } else if (end == SessionEnd::SessionKilled) {
        // The window ends the session's programs itself, as a logout does, before the server.
        ASSERT_EQ(::kill(pid_t(sessions.first()), SIGKILL), 0);
    } else if (end == SessionEnd::WindowKilled) {
        // The session notices and ends as a logout does.
        ASSERT_EQ(::kill(pid_t(runner), SIGKILL), 0);
    } else {
        // The power tool counts down before it asks for the power-off; the session ends once
        // that is recorded.
        ASSERT_TRUE(WaitUntil([&] { return ReadSmallFile(actionsLog).contains(QStringLiteral(", poweroff, ")); }))
            << "no power-off recorded: " << ReadSmallFile(actionsLog).toStdString();
    }
    ASSERT_TRUE(WaitForEnd(run)) << "./qor run did not end";
    if (end == SessionEnd::WindowKilled) {
        // Nothing waits for the session but the test: it ends by itself, and its server.
        EXPECT_EQ(run.exitStatus(), QProcess::CrashExit);
        for (qint64 pid : started)
            EXPECT_TRUE(WaitForEnd(pid)) << "after the window was killed";
    } else {
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        // A killed session ended by the window is not a session that ended well.
        EXPECT_EQ(run.exitCode(), end == SessionEnd::SessionKilled ? 1 : 0);
    }
    for (qint64 pid : started)
        EXPECT_FALSE(ProcessRuns(pid)) << CommandOf(pid).toStdString() << " goes on";
    EXPECT_TRUE(QDir(temp).isEmpty()) << "left in the temporary folder: "
                                      << QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                                             .join(u' ')
                                             .toStdString();
    EXPECT_TRUE(host.window(QStringLiteral("^QOR session$")).isEmpty()) << "the window stayed";

    const QString actions = ReadSmallFile(actionsLog);
    if (end != SessionEnd::TurnOff) {
        EXPECT_EQ(actions, QString());
        // The desktop saved as it closed, or as it lost its server (the session window killed).
        const QVector<wex::TDesktopObjectRecord> objects = DesktopObjects(progs);
        const auto editor = std::find_if(objects.begin(), objects.end(),
                                         [](const wex::TDesktopObjectRecord& o) { return o.FileName == u"editor"; });
        ASSERT_NE(editor, objects.end());
        EXPECT_TRUE(QRect(editor->X, editor->Y, 32, 32).contains(target))
            << "the Editor icon saved at " << editor->X << "," << editor->Y;
    }
    if (end == SessionEnd::CloseRequest) {
        // `./qor run PROGRAM` knows every program the install put there.
        QProcess list;
        list.setProcessEnvironment(env);
        list.start(QStringLiteral("bash"), {sourceDir() + QStringLiteral("/qor"), QStringLiteral("run"), QStringLiteral("nosuch")});
        ASSERT_TRUE(WaitForEnd(list));
        const QString known = QString::fromLocal8Bit(list.readAllStandardError());
        QDirIterator it(home, QDir::Files | QDir::Executable, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString program = QDir(home).relativeFilePath(it.next());
            if (!program.contains(QStringLiteral(".so"))) {
                EXPECT_TRUE(known.contains(QStringLiteral("\n  ") + program + u'\n')) << program.toStdString();
            }
        }
    } else if (end == SessionEnd::TurnOff) {
        EXPECT_TRUE(actions.contains(QStringLiteral(", poweroff, "))) << actions.toStdString();
    }
}

} // namespace

TEST_F(QorRun, TheSessionEndsCleanlyAndSavesWhicheverWayTheUserEndsIt)
{
    for (const char* tool : {"Xephyr", "jwm", "xdotool", "xwininfo"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    QOR_SKIP_WITHOUT_X_SERVER(server);
    const QString build = BuildFolder();
    ASSERT_FALSE(build.isEmpty());

    // The host display's window manager, with the session's own settings: Alt+F4 closes.
    windowManager.setProcessEnvironment(host.env);
    windowManager.start(QStringLiteral("jwm"),
                        {QStringLiteral("-f"), sourceDir() + QStringLiteral("/small-programs/sarnel/session/jwmrc")});
    ASSERT_TRUE(windowManager.waitForStarted(kWaitLimitMs));

    ASSERT_TRUE(root.isValid());
    home = root.filePath(QStringLiteral("qor"));
    temp = root.filePath(QStringLiteral("tmp"));
    actionsLog = root.filePath(QStringLiteral("actions.log"));
    ASSERT_TRUE(QDir().mkpath(temp));
    env = host.env;
    for (const char* name : {"QOR_TEST", "QOR_SESSION_LOG", "QOR_SESSION_ID", "QOR_SESSION_PID", "QOR_WINDOW_MANAGER",
                             "QOR_APM", "QOR_SYSFS_ROOT"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("QOR_HOME"), home);
    env.insert(QStringLiteral("QOR_DRIVES"), QStringLiteral("C=") + root.path());
    env.insert(QStringLiteral("QOR_RUN_BUILD"), build);
    env.insert(QStringLiteral("QOR_SYSTEM_ACTIONS"), QStringLiteral("record"));
    env.insert(QStringLiteral("QOR_SYSTEM_ACTIONS_LOG"), actionsLog);
    // Nothing here looks at the power tool's countdowns: they pass in about a second.
    env.insert(QStringLiteral("QOR_FAST_CLOCK"), QStringLiteral("30"));
    env.insert(QStringLiteral("QOR_WINDOW_MANAGER"), QStringLiteral("jwm -f ") + home + QStringLiteral("/Utils/Session/jwmrc"));
    env.insert(QStringLiteral("TMPDIR"), temp);

    {
        SCOPED_TRACE("ended by the window manager's close request");
        runEndedBy(SessionEnd::CloseRequest);
    }
    {
        SCOPED_TRACE("ended by Turn off in the shut-down dialog");
        runEndedBy(SessionEnd::TurnOff);
    }
    {
        SCOPED_TRACE("qor-session killed");
        runEndedBy(SessionEnd::SessionKilled);
    }
    {
        SCOPED_TRACE("the session window killed");
        runEndedBy(SessionEnd::WindowKilled);
    }
}

// A program whose home folder no drive reaches stops as it starts, naming both variables.
TEST(ProgramStart, StopsWhenNoDriveReachesTheHomeFolder)
{
    const QString program = BuildFolder() + QStringLiteral("/file-manager/gbmsize/gbmsize");
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QOR_HOME"), QStringLiteral("/nonexistent-qor-home"));
    env.insert(QStringLiteral("QOR_DRIVES"), QStringLiteral("C=/nonexistent-drive"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(program, {QStringLiteral("a.bmp"), QStringLiteral("b.png")});
    ASSERT_TRUE(WaitForEnd(run));
    const QString said = QString::fromLocal8Bit(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_TRUE(said.contains(QStringLiteral("QOR_HOME=/nonexistent-qor-home"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("QOR_DRIVES=C=/nonexistent-drive"))) << said.toStdString();
}
