// `./qor run` as a new user meets it, on a private X server with jwm and the session's own
// jwm settings: the suite installed into a temporary home folder from this build (QOR_RUN_BUILD,
// so nothing is built here), its session in the window "QOR session", and that session ended
// the ways a user ends it: the window manager's close request, or Turn off in the shut-down
// dialog. And a program whose home folder no drive reaches.
#include "tests/session/SessionDriver.h"

#include "desktop/DesktopObjectsFile.h"
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

using namespace qor::testing;

namespace {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

// An X display's tools: xdotool, xwininfo.
struct Display {
    QProcessEnvironment env;

    QString tool(const QString& name, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(name, arguments);
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
            return QString();
        }
        return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    }
    QString xdotool(const QStringList& arguments) const { return tool(QStringLiteral("xdotool"), arguments); }
    QString window(const QString& namePattern) const
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern})
            .section(u'\n', 0, 0);
    }
    QString waitForWindow(const QString& namePattern, int timeoutMs = 20000) const
    {
        QString found;
        waitUntil([&] { return !(found = window(namePattern)).isEmpty(); }, timeoutMs);
        return found;
    }
    QRect geometry(const QString& window) const
    {
        return GeometryFromXwininfo(tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}));
    }
    void click(QPoint at, int button = 1) const
    {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
                 QStringLiteral("0.2"), QStringLiteral("click"), QString::number(button)});
    }
    void keys(const QString& window, const QStringList& keys) const
    {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")} + keys);
    }
};

enum class SessionEnd { CloseRequest, TurnOff };

class QorRun : public ::testing::TestWithParam<SessionEnd> {};

} // namespace

TEST_P(QorRun, TheSessionEndsCleanlyAndSaves)
{
    for (const char* tool : {"Xephyr", "jwm", "xdotool", "xwininfo"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    PrivateXServer server;
    QOR_SKIP_WITHOUT_X_SERVER(server);
    const QString source = sourceDir();
    const QString build = BuildFolder();
    ASSERT_FALSE(build.isEmpty());

    // The host display's window manager, with the session's own settings: Alt+F4 closes.
    Display host{server.Environment()};
    QProcess windowManager;
    windowManager.setProcessEnvironment(host.env);
    windowManager.start(QStringLiteral("jwm"), {QStringLiteral("-f"), source + QStringLiteral("/small-programs/sarnel/session/jwmrc")});
    ASSERT_TRUE(windowManager.waitForStarted());
    struct Stop {
        QProcess& p;
        ~Stop() { StopProcess(p); }
    } stopWindowManager{windowManager};

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.filePath(QStringLiteral("qor"));
    const QString temp = root.filePath(QStringLiteral("tmp"));
    const QString actionsLog = root.filePath(QStringLiteral("actions.log"));
    ASSERT_TRUE(QDir().mkpath(temp));
    QProcessEnvironment env = host.env;
    for (const char* name : {"QOR_TEST", "QOR_SESSION_LOG", "QOR_SESSION_ID", "QOR_SESSION_PID", "QOR_WINDOW_MANAGER",
                             "QOR_APM", "QOR_SYSFS_ROOT"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("QOR_HOME"), home);
    env.insert(QStringLiteral("QOR_DRIVES"), QStringLiteral("C=") + root.path());
    env.insert(QStringLiteral("QOR_RUN_BUILD"), build);
    env.insert(QStringLiteral("QOR_SYSTEM_ACTIONS"), QStringLiteral("record"));
    env.insert(QStringLiteral("QOR_SYSTEM_ACTIONS_LOG"), actionsLog);
    env.insert(QStringLiteral("QOR_FAST_CLOCK"), QStringLiteral("5"));
    env.insert(QStringLiteral("QOR_WINDOW_MANAGER"), QStringLiteral("jwm -f ") + home + QStringLiteral("/Utils/Session/jwmrc"));
    env.insert(QStringLiteral("TMPDIR"), temp);

    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QStringLiteral("bash"), {source + QStringLiteral("/qor"), QStringLiteral("run")});
    ASSERT_TRUE(run.waitForStarted());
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
    const QString window = host.waitForWindow(QStringLiteral("^QOR session$"), 60000);
    ASSERT_FALSE(window.isEmpty()) << "no window \"QOR session\"";
    const qint64 runner = run.processId(); // ./qor runs the session window in its place
    QList<qint64> servers, sessions;
    ASSERT_TRUE(waitUntil([&] {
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
    nested.click(nested.geometry(logo).center());
    ASSERT_TRUE(waitUntil([&] { return nested.window(QStringLiteral("^QOR logo$")).isEmpty(); }));
    ASSERT_FALSE(nested.waitForWindow(QStringLiteral("^Tolvane$")).isEmpty()) << "the panel did not come up";
    const QString mark = EnvironmentValue(nested.xdotool({QStringLiteral("getwindowpid"), desktop}).toLongLong(),
                                          QStringLiteral("QOR_SESSION_ID"));
    ASSERT_FALSE(mark.isEmpty());

    const QString progs = QStringLiteral("C:\\qor\\QORConf\\desktop.progs");
    const QPoint target(700, 100);
    ScopedEnv drives("QOR_DRIVES", QFile::encodeName(env.value(QStringLiteral("QOR_DRIVES"))));
    if (GetParam() == SessionEnd::CloseRequest) {
        // An icon moved: the desktop writes its place only as it closes.
        const QVector<wex::TDesktopObjectRecord> objects = DesktopObjects(progs);
        const auto editor = std::find_if(objects.begin(), objects.end(),
                                         [](const wex::TDesktopObjectRecord& o) { return o.FileName == u"editor"; });
        ASSERT_NE(editor, objects.end());
        nested.xdotool(DragGesture(QPoint(editor->X + 16, editor->Y + 16), target));
        QThread::msleep(500);
    } else {
        // The desktop menu's shut-down command, then OK: "Turn off" is chosen already.
        nested.click(QPoint(600, 400), 3);
        QThread::msleep(800);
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

    QElapsedTimer sinceAsked;
    if (GetParam() == SessionEnd::CloseRequest) {
        host.keys(window, {QStringLiteral("alt+F4")});
        sinceAsked.start();
        // A key can be lost while a loaded machine's window manager still settles the focus:
        // the close is asked again while nothing has begun to end (the window ignores a
        // second request once it is ending the session).
        while (!run.waitForFinished(4000) && sinceAsked.elapsed() < 9000
               && !host.window(QStringLiteral("^QOR session$")).isEmpty())
            host.keys(window, {QStringLiteral("alt+F4")});
    } else {
        // The power tool counts down twice ten seconds (on the session's fast clock) before
        // it asks for the power-off; the session ends once that is recorded.
        ASSERT_TRUE(waitUntil([&] { return ReadSmallFile(actionsLog).contains(QStringLiteral(", poweroff, ")); }, 60000))
            << "no power-off recorded: " << ReadSmallFile(actionsLog).toStdString();
    }
    if (!sinceAsked.isValid())
        sinceAsked.start();
    ASSERT_TRUE(run.state() == QProcess::NotRunning
                || run.waitForFinished(int(std::max<qint64>(0, 15000 - sinceAsked.elapsed()))))
        << "./qor run did not end within 15 s";
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    for (qint64 pid : started)
        EXPECT_FALSE(ProcessRuns(pid)) << CommandOf(pid).toStdString() << " goes on";
    EXPECT_TRUE(QDir(temp).isEmpty()) << "left in the temporary folder: "
                                      << QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                                             .join(u' ')
                                             .toStdString();
    EXPECT_TRUE(host.window(QStringLiteral("^QOR session$")).isEmpty()) << "the window stayed";

    const QString actions = ReadSmallFile(actionsLog);
    if (GetParam() == SessionEnd::CloseRequest) {
        EXPECT_EQ(actions, QString());
        // `./qor run PROGRAM` knows every program the install put there.
        QProcess list;
        list.setProcessEnvironment(env);
        list.start(QStringLiteral("bash"), {source + QStringLiteral("/qor"), QStringLiteral("run"), QStringLiteral("nosuch")});
        ASSERT_TRUE(list.waitForFinished(10000));
        const QString known = QString::fromLocal8Bit(list.readAllStandardError());
        QDirIterator it(home, QDir::Files | QDir::Executable, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString program = QDir(home).relativeFilePath(it.next());
            if (!program.contains(QStringLiteral(".so"))) {
                EXPECT_TRUE(known.contains(QStringLiteral("\n  ") + program + u'\n')) << program.toStdString();
            }
        }
        const QVector<wex::TDesktopObjectRecord> objects = DesktopObjects(progs);
        const auto editor = std::find_if(objects.begin(), objects.end(),
                                         [](const wex::TDesktopObjectRecord& o) { return o.FileName == u"editor"; });
        ASSERT_NE(editor, objects.end());
        EXPECT_TRUE(QRect(editor->X, editor->Y, 32, 32).contains(target))
            << "the Editor icon saved at " << editor->X << "," << editor->Y;
    } else {
        EXPECT_TRUE(actions.contains(QStringLiteral(", poweroff, "))) << actions.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EndedBy, QorRun, ::testing::Values(SessionEnd::CloseRequest, SessionEnd::TurnOff),
                         [](const ::testing::TestParamInfo<SessionEnd>& info) {
                             return info.param == SessionEnd::CloseRequest ? "TheWindowManagersCloseRequest"
                                                                           : "TurnOffInTheShutDownDialog";
                         });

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
    ASSERT_TRUE(run.waitForFinished(10000));
    const QString said = QString::fromLocal8Bit(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_TRUE(said.contains(QStringLiteral("QOR_HOME=/nonexistent-qor-home"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("QOR_DRIVES=C=/nonexistent-drive"))) << said.toStdString();
}
