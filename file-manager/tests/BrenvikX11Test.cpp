// The program itself under a private X server with a window manager: its window, and what
// it writes when the session ends.
#include "platform/os/HostNames.h"
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TempDrive.h"

#include <QCoreApplication>
#include <QMargins>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

using qor::testing::CatchesSignal;
using qor::testing::PrivateXServer;
using qor::testing::StopProcess;
using qor::testing::WaitForEnd;
using qor::testing::WaitUntil;

// Started with a folder, the window comes up as a normal window that can be minimised,
// titled with the folder; the session's end closes it through its close query, which
// writes brenvik.cfg, and the program ends.
TEST(BrenvikUnderWindowManager, StartsOnTheFolderAndSavesAtTheSessionsEnd)
{
    PrivateXServer x(PrivateXServer::WindowManager::Jwm);
    QOR_SKIP_WITHOUT_X_SERVER(x);
    for (const char* tool : {"xdotool", "xprop"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";

    qor::testing::TempDrive drive;
    drive.mkdir(QStringLiteral("qor/QORConf"));
    drive.mkdir(QStringLiteral("Work/Inner"));
    drive.write(QStringLiteral("Work/notes.txt"), "n");

    QProcessEnvironment env = x.Environment();
    env.insert(QStringLiteral("QOR_DRIVES"), qEnvironmentVariable("QOR_DRIVES"));
    env.insert(QStringLiteral("QOR_HOME"), QStringLiteral("C:\\qor"));
    QProcess brenvik;
    brenvik.setProcessEnvironment(env);
    brenvik.setProcessChannelMode(QProcess::ForwardedChannels);
    brenvik.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../brenvik"), {QStringLiteral("C:\\Work")});
    ASSERT_TRUE(brenvik.waitForStarted(qor::testing::kWaitLimitMs));

    const QString window = x.WaitForWindow(QStringLiteral("^C:\\\\Work\\\\$"));
    EXPECT_FALSE(window.isEmpty()) << "no window titled C:\\Work\\";
    if (!window.isEmpty()) {
        EXPECT_TRUE(x.WaitForManaged(window));
        EXPECT_TRUE(x.WaitForProperty(window, QStringLiteral("_NET_WM_WINDOW_TYPE"),
                                      QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")));
        EXPECT_TRUE(x.WaitForProperty(window, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"),
                                      QStringLiteral("_NET_WM_ACTION_MINIMIZE")));
    }
    // The session's end as soon as the program takes it as its close.
    ASSERT_TRUE(WaitUntil([&] { return CatchesSignal(brenvik.processId(), SIGTERM); }))
        << "brenvik never caught SIGTERM";
    ::kill(pid_t(brenvik.processId()), SIGTERM);
    EXPECT_TRUE(WaitForEnd(brenvik));
    EXPECT_EQ(brenvik.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(brenvik.exitCode(), 0);
    StopProcess(brenvik);
    EXPECT_TRUE(drive.read(QStringLiteral("qor/QORConf/brenvik.cfg")).contains("\r\nViewType=0\r\n"));
}

namespace {

// The window manager's frame around a window (_NET_FRAME_EXTENTS); none while it has set none.
QMargins FrameExtents(const PrivateXServer& x, const QString& window)
{
    const QStringList values = x.Property(window, QStringLiteral("_NET_FRAME_EXTENTS")).section(u'=', 1).split(u',');
    if (values.size() != 4)
        return {};
    // left, right, top, bottom
    return QMargins(values[0].trimmed().toInt(), values[2].trimmed().toInt(), values[1].trimmed().toInt(),
                    values[3].trimmed().toInt());
}

// A window's outer frame on the screen: its place and size as xwininfo reports them, grown by
// the frame the window manager put around it ("root": the screen).
QRect WindowFrame(const PrivateXServer& x, const QString& window)
{
    const QString info = x.RunTool(QStringLiteral("xwininfo"),
                                   window == QLatin1String("root") ? QStringList{QStringLiteral("-root")}
                                                                   : QStringList{QStringLiteral("-id"), window});
    QRect frame(-1, -1, 0, 0);
    for (const QString& line : info.split(u'\n')) {
        const QString field = line.trimmed();
        const int value = field.section(u':', 1).trimmed().toInt();
        if (field.startsWith(QLatin1String("Absolute upper-left X:")))
            frame.moveLeft(value);
        else if (field.startsWith(QLatin1String("Absolute upper-left Y:")))
            frame.moveTop(value);
        else if (field.startsWith(QLatin1String("Width:")))
            frame.setWidth(value);
        else if (field.startsWith(QLatin1String("Height:")))
            frame.setHeight(value);
    }
    return window == QLatin1String("root") ? frame : frame.marginsAdded(FrameExtents(x, window));
}

} // namespace

// A second window of the program, started while the first is on the screen at the place both
// would take, under each window manager the session may run: its frame lands exactly where
// the cascade puts it, and wholly on the screen.
TEST(BrenvikUnderWindowManager, ASecondWindowCascadesFromTheFirst)
{
    for (const char* tool : {"xdotool", "xprop", "xwininfo"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    const struct {
        const char* name;
        PrivateXServer::WindowManager manager;
    } managers[] = {{"jwm", PrivateXServer::WindowManager::Jwm}, {"openbox", PrivateXServer::WindowManager::Openbox}};
    for (const auto& m : managers) {
        SCOPED_TRACE(m.name);
        if (QStandardPaths::findExecutable(QLatin1String(m.name)).isEmpty())
            continue;
        PrivateXServer x(m.manager);
        QOR_SKIP_WITHOUT_X_SERVER(x);

        qor::testing::TempDrive drive;
        drive.mkdir(QStringLiteral("qor/QORConf"));
        drive.mkdir(QStringLiteral("Work/Inner"));
        QProcessEnvironment env = x.Environment();
        env.insert(QStringLiteral("QOR_DRIVES"), qEnvironmentVariable("QOR_DRIVES"));
        env.insert(QStringLiteral("QOR_HOME"), QStringLiteral("C:\\qor"));
        const struct {
            QString folder;
            QString title;
        } starts[] = {{QStringLiteral("C:\\Work"), QStringLiteral("^C:\\\\Work\\\\$")},
                      {QStringLiteral("C:\\Work\\Inner"), QStringLiteral("^C:\\\\Work\\\\Inner\\\\$")}};
        QProcess programs[2];
        QString windows[2];
        for (int i = 0; i < 2; ++i) {
            programs[i].setProcessEnvironment(env);
            programs[i].setProcessChannelMode(QProcess::ForwardedChannels);
            programs[i].start(QCoreApplication::applicationDirPath() + QStringLiteral("/../brenvik"), {starts[i].folder});
            ASSERT_TRUE(programs[i].waitForStarted(qor::testing::kWaitLimitMs));
            windows[i] = x.WaitForWindow(starts[i].title);
            ASSERT_FALSE(windows[i].isEmpty()) << "no window titled " << starts[i].folder.toStdString();
            ASSERT_TRUE(x.WaitForManaged(windows[i]));
            ASSERT_TRUE(WaitUntil([&] { return FrameExtents(x, windows[i]).top() > 0; }));
        }
        const QMargins extents = FrameExtents(x, windows[0]);
        const int titleBar = extents.top();
        const QRect first = WindowFrame(x, windows[0]);
        const QRect screen = WindowFrame(x, QStringLiteral("root"));
        // A title bar's height right of and below the first, or, where the frame would end
        // less than a title bar above the screen's bottom, the screen's top-left corner.
        QPoint cascaded = first.topLeft() + QPoint(titleBar, titleBar);
        if (!screen.adjusted(0, 0, 0, -titleBar).contains(QRect(cascaded, first.size())))
            cascaded = screen.topLeft();
        EXPECT_TRUE(WaitUntil([&] { return WindowFrame(x, windows[1]).topLeft() == cascaded; }))
            << "first frame at " << first.x() << "," << first.y() << ", second at " << WindowFrame(x, windows[1]).x() << ","
            << WindowFrame(x, windows[1]).y() << ", title bar " << titleBar;
        EXPECT_TRUE(screen.contains(WindowFrame(x, windows[1])));
        for (QProcess& program : programs)
            StopProcess(program);
    }
}

namespace {

// The program started with arguments given as bytes (QProcess would pass UTF-8), ended
// with SIGTERM when it goes out of scope.
class RawStarted {
public:
    RawStarted(const QByteArray& program, const QList<QByteArray>& arguments, const QProcessEnvironment& env)
    {
        QList<QByteArray> args{program};
        args += arguments;
        std::vector<char*> argv;
        for (QByteArray& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        QList<QByteArray> vars;
        for (const QString& v : env.toStringList())
            vars.append(v.toUtf8());
        std::vector<char*> envp;
        for (QByteArray& v : vars)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, program.constData(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
    }
    ~RawStarted()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        if (!WaitUntil([&] { return waitpid(m_pid, nullptr, WNOHANG) != 0; })) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    RawStarted(const RawStarted&) = delete;
    RawStarted& operator=(const RawStarted&) = delete;
    bool started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

} // namespace

// Started on a folder whose name holds a byte that is not UTF-8, the window's title shows
// it as "\xFF"; Enter on the path field's text stays in that folder, which Up then leaves
// for its parent. The same text typed names the folder "xFF" in "bad", whose parent is "bad".
TEST(BrenvikUnderWindowManager, AFolderNamedWithAByteThatIsNotUtf8)
{
    PrivateXServer x(PrivateXServer::WindowManager::Jwm);
    QOR_SKIP_WITHOUT_X_SERVER(x);
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";

    qor::testing::TempDrive drive;
    drive.mkdir(QStringLiteral("qor/QORConf"));
    drive.mkdir(QStringLiteral("Work/bad/xFF"));
    ::mkdir((os2::HostNameToBytes(drive.root()) + "/Work/bad\xff").constData(), 0755);
    drive.writeRaw("Work/bad\xff/inside.txt", "i");
    // The status line holds the path field; the panel the folder tree.
    drive.write(QStringLiteral("qor/QORConf/brenvik.cfg"), "ShowStatus=1\r\nShowInfoPanel=1\r\n");

    QProcessEnvironment env = x.Environment();
    env.insert(QStringLiteral("QOR_DRIVES"), qEnvironmentVariable("QOR_DRIVES"));
    env.insert(QStringLiteral("QOR_HOME"), QStringLiteral("C:\\qor"));
    const RawStarted brenvik(QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/../brenvik")),
                             {"C:\\Work\\bad\xff"}, env);
    ASSERT_TRUE(brenvik.started());

    const QString shown = QStringLiteral("^C:\\\\Work\\\\bad\\\\xFF\\\\$");
    const QString window = x.WaitForWindow(shown);
    ASSERT_FALSE(window.isEmpty()) << "no window titled C:\\Work\\bad\\xFF\\";
    const QStringList size =
        x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
            .split(u'\n');
    int width = 0, height = 0;
    for (const QString& line : size) {
        if (line.startsWith(QLatin1String("WIDTH=")))
            width = line.mid(6).toInt();
        if (line.startsWith(QLatin1String("HEIGHT=")))
            height = line.mid(7).toInt();
    }
    ASSERT_GT(height, 100);
    // xdotool's "type" takes every word after it: each command is a run of its own. A click
    // reaches the window once the window manager, which holds it to focus the window, has
    // passed it on; keys sent after that come after it.
    const auto xdotool = [&](const QStringList& arguments) {
        x.RunTool(QStringLiteral("xdotool"), arguments);
        if (arguments.contains(QStringLiteral("click"))) {
            EXPECT_TRUE(x.SettleWindowManager());
        }
    };
    const QStringList clickPathField{QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                     QStringLiteral("40"), QString::number(height - 10), QStringLiteral("click"),
                                     QStringLiteral("1")};
    const QStringList clickList{QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                QString::number(width / 3), QString::number(height / 2), QStringLiteral("click"),
                                QStringLiteral("1")};
    const QStringList enter{QStringLiteral("key"), QStringLiteral("Return")};
    const QStringList up{QStringLiteral("key"), QStringLiteral("BackSpace")};
    const struct {
        const char* step;
        QList<QStringList> commands;
        QString titleAfter;
    } steps[] = {
        {"Enter on the text as shown", {clickPathField, enter}, shown},
        {"Up", {clickList, up}, QStringLiteral("^C:\\\\Work\\\\$")},
        {"the same text typed",
         {clickPathField, {QStringLiteral("key"), QStringLiteral("ctrl+a")},
          {QStringLiteral("type"), QStringLiteral("C:\\Work\\bad\\xFF")}, enter},
         shown},
        {"Up", {clickList, up}, QStringLiteral("^C:\\\\Work\\\\bad\\\\$")},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        for (const QStringList& command : step.commands)
            xdotool(command);
        EXPECT_EQ(x.WaitForWindow(step.titleAfter), window) << "no window titled " << step.titleAfter.toStdString();
    }
}
