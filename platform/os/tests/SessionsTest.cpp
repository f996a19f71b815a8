#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/os/SessionEndProgress.h"
#include "platform/os/Sessions.h"
#include "platform/os/SystemActions.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace os2;
using qor::testing::TempDrive;

namespace {

// Puts an environment variable back as it was.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : m_name(name), m_value(qgetenv(name)), m_set(qEnvironmentVariableIsSet(name)) {}
    ~EnvGuard()
    {
        if (m_set)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_value;
    bool m_set;
};

class Sessions : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv("QOR_SESSION_LOG");
        qunsetenv("QOR_DOS_EMULATOR");
        qunsetenv("VISUAL");
        qunsetenv("TERMINAL");
        qputenv("SHELL", "/bin/sh");
        executable(QStringLiteral("bin/tool"));
        executable(QStringLiteral("bin/x-terminal-emulator"));
        executable(QStringLiteral("bin/xdg-open"));
        executable(QStringLiteral("qor/brenvik"));
        drive.write(QStringLiteral("data.txt"), "text");
        drive.write(QStringLiteral("run.cmd"), "echo run\n");
        drive.write(QStringLiteral("My Apps/SETUP.CMD"), "echo setup\n");
        drive.write(QStringLiteral("help/qor.html"), "<p>help</p>");
        drive.write(QStringLiteral("help/saper.inf"), "help\r\n");
        drive.mkdir(QStringLiteral("folder"));
        drive.mkdir(QStringLiteral("work"));
        qputenv("PATH", QFile::encodeName(drive.host(QStringLiteral("bin"))));
    }

    void executable(const QString& relative, const QByteArray& contents = "#!/bin/sh\nexit 0\n")
    {
        drive.write(relative, contents);
        QFile::setPermissions(drive.host(relative), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                        | QFile::ExeGroup | QFile::ExeOther);
    }

    // A record as the suite's starters fill it.
    static STARTDATA request(const QString& name, const QString& inputs, USHORT inherit = SSF_INHERTOPT_SHELL,
                             USHORT type = SSF_TYPE_DEFAULT)
    {
        STARTDATA d;
        d.PgmTitle = name;
        d.PgmName = name;
        d.PgmInputs = inputs;
        d.InheritOpt = inherit;
        d.SessionType = type;
        d.InitXSize = 200;
        d.InitYSize = 140;
        return d;
    }

    static QString probe() { return QCoreApplication::applicationDirPath() + QStringLiteral("/qor_os_probe"); }

    static QMap<QString, QStringList> readReport(const QString& path)
    {
        QMap<QString, QStringList> report;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : f.readAll().split('\n')) {
                const qsizetype eq = line.indexOf('=');
                if (eq > 0)
                    report[QString::fromUtf8(line.left(eq))] << QString::fromUtf8(line.mid(eq + 1));
            }
        }
        return report;
    }

    EnvGuard pathGuard{"PATH"};
    EnvGuard shellGuard{"SHELL"};
    EnvGuard editorGuard{"EDITOR"};
    TempDrive drive;
};

} // namespace

TEST_F(Sessions, ResolvesProgramsAndResultCodes)
{
    RecordedSessions recorded;
    ScopedSessionRecorder scoped(&recorded);
    const QString c = drive.root();
    const QString bin = drive.host(QStringLiteral("bin"));
    const QString terminal = bin + QStringLiteral("/x-terminal-emulator");
    struct Case {
        const char* what;
        const char* name;
        const char* inputs;
        USHORT type;
        APIRET rc;
        QString program;
        QStringList arguments;
        const char* action = "";
    } cases[] = {
        {"missing program", "C:\\nothere.exe", "", 0, ERROR_FILE_NOT_FOUND, {}, {}},
        {"missing folder", "C:\\nodir\\x.exe", "", 0, ERROR_PATH_NOT_FOUND, {}, {}},
        {"unmapped drive", "Q:\\x.exe", "", 0, ERROR_PATH_NOT_FOUND, {}, {}},
        {"no execute bit", "C:\\data.txt", "", 0, ERROR_ACCESS_DENIED, {}, {}},
        {"a folder", "C:\\folder", "", 0, ERROR_ACCESS_DENIED, {}, {}},
        {"X.exe found as X", "C:\\BIN\\TOOL.EXE", "\"a b\"", 0, NO_ERROR, bin + "/tool", {"a b"}},
        {"bare name in PATH", "tool.exe", "x y", 0, NO_ERROR, bin + "/tool", {"x", "y"}},
        {"bare name nowhere", "missing.exe", "", 0, ERROR_FILE_NOT_FOUND, {}, {}},
        {"batch file", "C:\\run.cmd", "", 0, NO_ERROR, "/bin/sh", {c + "/run.cmd"}},
        {"unknown session type", "C:\\bin\\tool", "", 9, ERROR_INVALID_PARAMETER, {}, {}},
        {"DOS session", "C:\\bin\\tool", "", SSF_TYPE_VDM, ERROR_NOT_SUPPORTED, {}, {}},
        {"text window", "C:\\bin\\tool", "-v", SSF_TYPE_WINDOWABLEVIO, NO_ERROR, terminal, {"-e", bin + "/tool", "-v"}},
        {"command.com", "command.com", "", SSF_TYPE_WINDOWEDVDM, ERROR_NOT_SUPPORTED, {}, {}},
        {"win.com", "WIN.COM", "", 0, ERROR_NOT_SUPPORTED, {}, {}},
        {"setboot /B", "setboot.exe", "/B", 0, NO_ERROR, {}, {}, "reboot"},
        {"setboot other", "setboot.exe", "/IBD:C", 0, ERROR_INVALID_PARAMETER, {}, {}},
        {"shutdown", "shutdown.exe", "", 0, NO_ERROR, {}, {}, "poweroff"},
        {"cmd /c script", "cmd.exe", "/c \"C:\\run.cmd \"C:\\data.txt\"\"", 0, NO_ERROR, "/bin/sh",
         {c + "/run.cmd", c + "/data.txt"}},
        {"cmd /c missing", "cmd.exe", "/c \"C:\\none.cmd\"", 0, ERROR_FILE_NOT_FOUND, {}, {}},
        {"cmd /c script with blanks", "cmd.exe", "/c \"C:\\My Apps\\SETUP.CMD\"", 0, NO_ERROR, "/bin/sh",
         {c + "/My Apps/SETUP.CMD"}},
        {"cmd /c quoted arguments", "cmd.exe", "/C \"C:\\My Apps\\SETUP.CMD\" \"two  blanks\" \"\" \"C:\\data.txt\"", 0,
         NO_ERROR, "/bin/sh", {c + "/My Apps/SETUP.CMD", "two  blanks", "", c + "/data.txt"}},
        {"cmd /k in a terminal", "cmd.exe", "/k \"C:\\My Apps\\SETUP.CMD\" x", 0, NO_ERROR, terminal,
         {"-e", "/bin/sh", c + "/My Apps/SETUP.CMD", "x"}},
        {"cmd alone", "cmd.exe", "", SSF_TYPE_WINDOWABLEVIO, NO_ERROR, terminal, {"-e", "/bin/sh"}},
        {"no program name", "", "", 0, NO_ERROR, terminal, {"-e", "/bin/sh"}},
        {"help viewer", "view.exe", "C:\\help\\QOR.HTML", 0, NO_ERROR, bin + "/xdg-open", {c + "/help/qor.html"}},
        {"help missing", "view.exe", "C:\\help\\none.html", 0, ERROR_FILE_NOT_FOUND, {}, {}},
        // A help book is text: the editor shows it, here the one EDITOR names.
        {"help book", "view.exe", "\"C:\\HELP\\SAPER.INF\"", 0, NO_ERROR, terminal,
         {"-e", bin + "/tool", "-n", c + "/help/saper.inf"}},
        {"help book missing", "view.exe", "C:\\help\\none.inf", 0, ERROR_FILE_NOT_FOUND, {}, {}},
        {"editor", "e.exe", "C:\\data.txt", 0, NO_ERROR, terminal, {"-e", bin + "/tool", "-n", c + "/data.txt"}},
    };
    qputenv("EDITOR", "tool -n");
    for (const Case& k : cases) {
        STARTDATA d = request(QString::fromUtf8(k.name), QString::fromUtf8(k.inputs), SSF_INHERTOPT_SHELL, k.type);
        EXPECT_EQ(DosStartSession(&d), k.rc) << k.what;
        ASSERT_FALSE(recorded.starts.isEmpty());
        const SessionStart s = recorded.starts.takeLast();
        EXPECT_EQ(s.rc, k.rc) << k.what;
        EXPECT_EQ(s.program, k.program) << k.what;
        EXPECT_EQ(s.arguments, k.arguments) << k.what;
        EXPECT_EQ(s.action, QString::fromUtf8(k.action)) << k.what;
    }
    qunsetenv("EDITOR");
    STARTDATA d = request(QStringLiteral("e.exe"), QStringLiteral("C:\\data.txt"));
    EXPECT_EQ(DosStartSession(&d), ERROR_FILE_NOT_FOUND) << "no editor anywhere";

    // A recorder may answer for the system, as a test of a retry needs.
    recorded.forceResult = true;
    recorded.forcedResult = ERROR_FILE_NOT_FOUND;
    d = request(QStringLiteral("C:\\bin\\tool"), QString());
    EXPECT_EQ(DosStartSession(&d), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosStartSession(nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(Sessions, LogRecordsEveryFieldOfTheThreeStarters)
{
    const QString log = drive.host(QStringLiteral("sessions.log"));
    EnvGuard guard("QOR_SESSION_LOG");
    qputenv("QOR_SESSION_LOG", QFile::encodeName(log));
    ScopedRealSessions real; // an explicit log records all the same

    // The library's starter: independent, inherits from the shell, parameters quoted.
    STARTDATA library = request(QStringLiteral("C:\\qor\\brenvik.exe"), QStringLiteral("\"C:\\docs\\\""));
    ASSERT_EQ(DosStartSession(&library), NO_ERROR);
    // The desktop's command window: a text window of cmd.exe with empty parameters.
    STARTDATA desktop = request(QStringLiteral("cmd.exe"), QStringLiteral(""), SSF_INHERTOPT_SHELL,
                                SSF_TYPE_WINDOWABLEVIO);
    ASSERT_EQ(DosStartSession(&desktop), NO_ERROR);
    // The panel's starter: the session inherits the working folder made current before.
    ASSERT_EQ(DosSetCurrentDir(QStringLiteral("C:\\work")), NO_ERROR);
    STARTDATA panel = request(QStringLiteral("C:\\bin\\tool.exe"), QStringLiteral("\"-a -b\""), SSF_INHERTOPT_PARENT);
    panel.FgBg = SSF_FGBG_BACK;
    panel.PgmControl = SSF_CONTROL_INVISIBLE;
    panel.Related = SSF_RELATED_CHILD;
    ASSERT_EQ(DosStartSession(&panel), NO_ERROR);
    STARTDATA missing = request(QStringLiteral("C:\\gone.exe"), QString());
    EXPECT_EQ(DosStartSession(&missing), ERROR_FILE_NOT_FOUND);

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count('\n'), 4);
    const QVector<SessionStart> starts = ReadSessionLog(log);
    ASSERT_EQ(starts.size(), 4);

    const STARTDATA& a = starts[0].data;
    EXPECT_EQ(a.Length, 60);
    EXPECT_EQ(a.PgmTitle, QStringLiteral("C:\\qor\\brenvik.exe"));
    EXPECT_EQ(a.PgmName, QStringLiteral("C:\\qor\\brenvik.exe"));
    EXPECT_EQ(a.PgmInputs, QStringLiteral("\"C:\\docs\\\""));
    EXPECT_TRUE(a.TermQ.isNull());
    EXPECT_TRUE(a.Environment.isNull());
    EXPECT_TRUE(a.IconFile.isNull());
    EXPECT_EQ(a.InitXSize, 200);
    EXPECT_EQ(a.InitYSize, 140);
    EXPECT_EQ(starts[0].program, drive.host(QStringLiteral("qor/brenvik")));
    EXPECT_EQ(starts[0].arguments, QStringList{QStringLiteral("C:\\docs\\")});
    EXPECT_EQ(starts[0].workingFolder, QDir::currentPath());
    EXPECT_EQ(starts[0].starter, qint64(getpid()));

    EXPECT_EQ(starts[1].data.SessionType, SSF_TYPE_WINDOWABLEVIO);
    EXPECT_FALSE(starts[1].data.PgmInputs.isNull()) << "empty, not none";
    EXPECT_TRUE(starts[1].data.PgmInputs.isEmpty());
    EXPECT_EQ(starts[1].program, drive.host(QStringLiteral("bin/x-terminal-emulator")));

    const SessionStart& p = starts[2];
    EXPECT_EQ(p.data.InheritOpt, SSF_INHERTOPT_PARENT);
    EXPECT_EQ(p.data.FgBg, SSF_FGBG_BACK);
    EXPECT_EQ(p.data.PgmControl, SSF_CONTROL_INVISIBLE);
    EXPECT_EQ(p.data.Related, SSF_RELATED_CHILD);
    EXPECT_EQ(p.arguments, QStringList{QStringLiteral("-a -b")});
    EXPECT_EQ(p.workingFolder, drive.host(QStringLiteral("work")));

    EXPECT_EQ(starts[3].rc, ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(starts[3].program.isEmpty());
}

TEST_F(Sessions, RealStartPassesArgumentsFolderAndHints)
{
    ScopedRealSessions real;
    const QString out = drive.host(QStringLiteral("report.txt"));
    ASSERT_EQ(DosSetCurrentDir(QStringLiteral("C:\\work")), NO_ERROR);
    // The program given in OS/2 form with an extension that the host file lacks.
    const QString name = FromHostPath(probe()) + QStringLiteral(".exe");
    ASSERT_FALSE(name.isEmpty());
    STARTDATA d = request(name, QStringLiteral("\"my file.txt\" plain \"\" a\"b c\"d"), SSF_INHERTOPT_PARENT);
    d.Related = SSF_RELATED_CHILD;
    d.FgBg = SSF_FGBG_BACK;
    d.PgmControl = SSF_CONTROL_INVISIBLE;
    d.Environment = QStringLiteral("QOR_PROBE_OUT=") + out + QChar(0);
    ULONG session = 0, pid = 0;
    ASSERT_EQ(DosStartSession(&d, &session, &pid), NO_ERROR);
    EXPECT_GT(session, 0u);
    int exitCode = -2;
    ASSERT_TRUE(WaitForSession(pid, qor::testing::kWaitLimitMs, &exitCode));
    EXPECT_EQ(exitCode, 0);
    QMap<QString, QStringList> report = readReport(out);
    EXPECT_EQ(report.value(QStringLiteral("cwd")), QStringList{drive.host(QStringLiteral("work"))});
    EXPECT_EQ(report.value(QStringLiteral("arg")),
              (QStringList{QStringLiteral("my file.txt"), QStringLiteral("plain"), QString(), QStringLiteral("a\"b c\"d")}));
    EXPECT_EQ(report.value(QStringLiteral("invisible")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(report.value(QStringLiteral("background")), QStringList{QStringLiteral("1")});

    // Independent and inheriting from the shell: the starter's own start folder, no hints.
    const QString out2 = drive.host(QStringLiteral("report2.txt"));
    STARTDATA i = request(name, QString());
    i.Environment = QStringLiteral("QOR_PROBE_OUT=") + out2;
    ASSERT_EQ(DosStartSession(&i, nullptr, &pid), NO_ERROR);
    ASSERT_TRUE(WaitForSession(pid, qor::testing::kWaitLimitMs));
    EXPECT_TRUE(qor::testing::WaitUntil([&] { return !readReport(out2).isEmpty(); }));
    report = readReport(out2);
    EXPECT_EQ(report.value(QStringLiteral("cwd")), QStringList{QDir::currentPath()});
    EXPECT_TRUE(report.value(QStringLiteral("arg")).isEmpty());
    EXPECT_EQ(report.value(QStringLiteral("invisible")), QStringList{QStringLiteral("0")});
}

// A child session no longer waited for is ended at once and then collected; a session that
// is no child of this process any more is never signalled. A recorded one is told to its
// recorder.
TEST_F(Sessions, AChildSessionIsEnded)
{
    ScopedRealSessions real;
    // PATH holds only the test's own programs: the sleep is named whole.
    executable(QStringLiteral("forever"), "#!/bin/sh\nexec /bin/sleep 600\n");
    STARTDATA d = request(QStringLiteral("C:\\forever"), QString());
    d.Related = SSF_RELATED_CHILD;
    ULONG pid = 0;
    ASSERT_EQ(DosStartSession(&d, nullptr, &pid), NO_ERROR);
    EXPECT_FALSE(WaitForSession(pid, 0));
    // Its end is told on a descriptor, which a window listens to instead of asking.
    const int ending = SessionEndDescriptor(pid);
    ASSERT_GE(ending, 0);
    pollfd told{ending, POLLIN, 0};
    EXPECT_EQ(::poll(&told, 1, 0), 0);
    EXPECT_EQ(DosKillProcess(DKP_PROCESS, pid), NO_ERROR);
    EXPECT_EQ(::poll(&told, 1, qor::testing::kWaitLimitMs), 1);
    ::close(ending);
    int exitCode = 0;
    ASSERT_TRUE(WaitForSession(pid, qor::testing::kWaitLimitMs, &exitCode)) << "the ended session was not collected";
    EXPECT_EQ(exitCode, -1);
    EXPECT_EQ(DosKillProcess(DKP_PROCESS, pid), ERROR_INVALID_PROCID);
    EXPECT_EQ(DosKillProcess(DKP_PROCESS, 0), ERROR_INVALID_PROCID);
    EXPECT_EQ(DosKillProcess(7, pid), ERROR_INVALID_PARAMETER);

    RecordedSessions recorded;
    recorded.processes = true;
    ScopedSessionRecorder recorder(&recorded);
    ASSERT_EQ(DosStartSession(&d, nullptr, &pid), NO_ERROR);
    EXPECT_EQ(SessionEndDescriptor(pid), -1);
    EXPECT_EQ(DosKillProcess(DKP_PROCESSTREE, pid), NO_ERROR);
    EXPECT_EQ(recorded.killed, QVector<ULONG>{pid});
}

TEST_F(Sessions, RealStartFailures)
{
    ScopedRealSessions real;
    executable(QStringLiteral("garbage"), QByteArray("\x7f" "ELF-not-really", 15));
    struct Case { const char* name; APIRET rc; } cases[] = {
        {"C:\\garbage", ERROR_BAD_EXE_FORMAT},
        {"C:\\data.txt", ERROR_ACCESS_DENIED},
        {"C:\\nothere.exe", ERROR_FILE_NOT_FOUND},
        {"C:\\nodir\\x.exe", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        STARTDATA d = request(QString::fromUtf8(c.name), QString());
        QString failed;
        d.ObjectBuffer = &failed;
        d.ObjectBuffLen = 256;
        EXPECT_EQ(DosStartSession(&d), c.rc) << c.name;
        EXPECT_EQ(failed, QString::fromUtf8(c.name));
    }
}

TEST_F(Sessions, OutsideProgramsRunForReal)
{
    ScopedRealSessions real;
    // cmd.exe /c runs the script with /bin/sh; its OS/2 path arguments arrive as host paths.
    drive.write(QStringLiteral("make.cmd"), "echo made > \"$1\"\n");
    STARTDATA d = request(QStringLiteral("cmd.exe"), QStringLiteral("/c \"C:\\make.cmd C:\\made.txt\""));
    d.Related = SSF_RELATED_CHILD;
    ULONG pid = 0;
    ASSERT_EQ(DosStartSession(&d, nullptr, &pid), NO_ERROR);
    ASSERT_TRUE(WaitForSession(pid, qor::testing::kWaitLimitMs));
    EXPECT_EQ(drive.read(QStringLiteral("made.txt")), QByteArray("made\n"));

    // The form the file manager starts scripts with: every argument arrives as it was given.
    drive.write(QStringLiteral("My Apps/args.cmd"), "out=$1; shift; printf '[%s]' \"$@\" > \"$out\"\n");
    const std::optional<QString> inputs = QuoteArguments(
        {"/c", "C:\\My Apps\\args.cmd", "C:\\args.txt", "two  blanks", "", "say \"hi\"", "C:\\My Apps\\"});
    ASSERT_TRUE(inputs.has_value());
    STARTDATA script = request(QStringLiteral("cmd.exe"), *inputs);
    script.Related = SSF_RELATED_CHILD;
    ASSERT_EQ(DosStartSession(&script, nullptr, &pid), NO_ERROR);
    ASSERT_TRUE(WaitForSession(pid, qor::testing::kWaitLimitMs));
    EXPECT_EQ(QString::fromUtf8(drive.read(QStringLiteral("args.txt"))),
              "[two  blanks][][say \"hi\"][" + drive.host(QStringLiteral("My Apps")) + "]");

    // shutdown.exe and setboot.exe /B are system actions: under test they are only recorded.
    EnvGuard guard("QOR_SYSTEM_ACTIONS_LOG");
    const QString actions = drive.host(QStringLiteral("actions.log"));
    qputenv("QOR_SYSTEM_ACTIONS_LOG", QFile::encodeName(actions));
    STARTDATA off = request(QStringLiteral("shutdown.exe"), QString());
    EXPECT_EQ(DosStartSession(&off), NO_ERROR);
    STARTDATA reboot = request(QStringLiteral("setboot.exe"), QStringLiteral("/B"));
    EXPECT_EQ(DosStartSession(&reboot), NO_ERROR);
    const QList<QByteArray> lines = drive.read(QStringLiteral("actions.log")).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(", poweroff, shutdown.exe")) << lines[0].constData();
    EXPECT_TRUE(lines[1].endsWith(", reboot, setboot.exe /B")) << lines[1].constData();
}

TEST_F(Sessions, TestsRecordUnlessTheyAskForRealStarts)
{
    const QString out = drive.host(QStringLiteral("never.txt"));
    STARTDATA d = request(FromHostPath(probe()), QString());
    d.Environment = QStringLiteral("QOR_PROBE_OUT=") + out;
    const QString log = SessionLogPath();
    ASSERT_FALSE(log.isEmpty());
    QFile::remove(log);
    ASSERT_EQ(DosStartSession(&d), NO_ERROR);
    QThread::msleep(200);
    EXPECT_FALSE(drive.exists(QStringLiteral("never.txt")));
    const QVector<SessionStart> starts = ReadSessionLog(log);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].program, probe());
}

// The three starters make the working folder current without its trailing backslash only.
TEST(StartFolder, LosesItsTrailingBackslashOnly)
{
    const struct {
        const char* given;
        const char* made;
    } cases[] = {{"C:\\APPS\\", "C:\\APPS"}, {"D:\\", "D:\\"}, {"C:", "C:"}, {"", ""},
                 {"C:\\APPS", "C:\\APPS"}, {"tools\\", "tools"}, {"\\", "\\"}};
    for (const auto& c : cases)
        EXPECT_EQ(os2::StartFolder(QString::fromLatin1(c.given)), QString::fromLatin1(c.made)) << c.given;
}

// The host's programs know no drive letters: a path of a mapped drive reaches them as a
// host path. The suite's own programs, beside the running program or in the home folder
// and below its Utils folder, get the suite's paths as they are.
TEST_F(Sessions, HostProgramsGetHostPaths)
{
    RecordedSessions recorded;
    ScopedSessionRecorder scoped(&recorded);
    executable(QStringLiteral("qor/Utils/Sorvak/sorvak"));
    executable(QStringLiteral("qor/root/Programs/mine"));
    const QString c = drive.root();
    const struct {
        const char* name;
        const char* inputs;
        QStringList arguments;
    } cases[] = {
        {"xdg-open", "\"C:\\My Apps\\SETUP.CMD\"", {c + "/My Apps/SETUP.CMD"}},
        {"tool.exe", "-r C:\\work\\new.zip C:\\data.txt Q:\\none x:y", {"-r", c + "/work/new.zip", c + "/data.txt",
                                                                         "Q:\\none", "x:y"}},
        {"C:\\bin\\tool", "C:\\WORK\\", {c + "/work"}},
        {"C:\\qor\\root\\Programs\\mine", "C:\\data.txt", {c + "/data.txt"}},
        {"C:\\qor\\brenvik.exe", "\"C:\\work\\\"", {"C:\\work\\"}},
        {"C:\\qor\\Utils\\Sorvak\\sorvak.exe", "C:\\data.txt", {"C:\\data.txt"}},
    };
    for (const auto& k : cases) {
        STARTDATA d = request(QString::fromUtf8(k.name), QString::fromUtf8(k.inputs));
        EXPECT_EQ(DosStartSession(&d), NO_ERROR) << k.name;
        ASSERT_FALSE(recorded.starts.isEmpty());
        EXPECT_EQ(recorded.starts.takeLast().arguments, k.arguments) << k.name;
    }
}

// A recorded child session can be waited for as a real one when the recorder says so: it
// tells whether the session has ended and how. Its process id is never that of a real
// process. Other recorders, and the log, give out no process at all.
TEST_F(Sessions, RecordedSessionsCanBeWaitedFor)
{
    STARTDATA d = request(QStringLiteral("tool"), QString());
    d.Related = SSF_RELATED_CHILD;
    ULONG pid = 0;
    int exitCode = 99;
    {
        RecordedSessions recorded;
        ScopedSessionRecorder scope(&recorded);
        ASSERT_EQ(DosStartSession(&d, nullptr, &pid), NO_ERROR);
        EXPECT_EQ(pid, 0u);
        recorded.processes = true;
        ASSERT_EQ(DosStartSession(&d, nullptr, &pid), NO_ERROR);
        EXPECT_GT(pid, ULONG(1) << 22);
        EXPECT_TRUE(WaitForSession(pid, 0, &exitCode));
        EXPECT_EQ(exitCode, 0);
        recorded.exitCode = 3;
        EXPECT_TRUE(WaitForSession(pid, 0, &exitCode));
        EXPECT_EQ(exitCode, 3);
        recorded.running = true;
        EXPECT_FALSE(WaitForSession(pid, 0, &exitCode));
        // A failed start gives out no process.
        ULONG none = 0;
        recorded.forceResult = true;
        recorded.forcedResult = ERROR_FILE_NOT_FOUND;
        EXPECT_EQ(DosStartSession(&d, nullptr, &none), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(none, 0u);
    }
    // The recorder gone, its session has ended without an exit code.
    EXPECT_TRUE(WaitForSession(pid, 0, &exitCode));
    EXPECT_EQ(exitCode, -1);
    ULONG logged = 0;
    ASSERT_EQ(DosStartSession(&d, nullptr, &logged), NO_ERROR);
    EXPECT_EQ(logged, 0u);
}

// The record every starter begins with: an independent, visible foreground session of the
// default type in the starter's current folder; a null text becomes an empty one.
TEST(IndependentStartRecord, TheStartersCommonFields)
{
    const STARTDATA data = IndependentStartRecord(QStringLiteral("C:\\apps\\x.exe"), QString());
    EXPECT_EQ(data.Length, 60);
    EXPECT_EQ(data.Related, SSF_RELATED_INDEPENDENT);
    EXPECT_EQ(data.FgBg, SSF_FGBG_FORE);
    EXPECT_EQ(data.PgmControl, SSF_CONTROL_VISIBLE);
    EXPECT_EQ(data.SessionType, SSF_TYPE_DEFAULT);
    EXPECT_EQ(data.InheritOpt, SSF_INHERTOPT_PARENT);
    EXPECT_EQ(data.PgmName, QStringLiteral("C:\\apps\\x.exe"));
    EXPECT_EQ(data.PgmTitle, data.PgmName);
    EXPECT_FALSE(data.PgmInputs.isNull());
    EXPECT_TRUE(data.PgmInputs.isEmpty());
    EXPECT_FALSE(IndependentStartRecord(QString(), QString()).PgmName.isNull());
    EXPECT_EQ(data.InitXSize, 200);
    EXPECT_EQ(data.InitYSize, 140);
}

// The session's end is told of work through a socket file in the user's runtime folder, and
// only there: a folder that is missing, a link, another user's or open to others is no place
// for it (another user could take its name first or listen), nor one whose path leaves no
// room for the name.
TEST(SessionEndProgress, OnlyInTheUsersOwnRuntimeFolder)
{
    TempDrive drive;
    const auto folder = [&](const char* name, mode_t mode, uid_t owner) {
        drive.mkdir(QLatin1String(name));
        const QByteArray path = QFile::encodeName(drive.host(QLatin1String(name)));
        EXPECT_EQ(chmod(path.constData(), mode), 0);
        EXPECT_EQ(lchown(path.constData(), owner, owner), 0);
        return path;
    };
    const QByteArray own = folder("own", 0700, geteuid());
    const QByteArray open = folder("open", 0755, geteuid());
    const QByteArray theirs = geteuid() == 0 ? folder("theirs", 0700, 65534) : QByteArray();
    const QByteArray link = QFile::encodeName(drive.host(QStringLiteral("link")));
    ASSERT_EQ(symlink(own.constData(), link.constData()), 0);
    const QByteArray deep = own + '/' + QByteArray(80, 'd');
    ASSERT_EQ(mkdir(deep.constData(), 0700), 0);
    // Unset, the user's private temporary folder stands in for it, in a drive no one else may
    // rename it out of.
    ASSERT_EQ(chmod(QFile::encodeName(drive.root()).constData(), 0755), 0);
    const QByteArray temporary = folder("tmp", 0755, geteuid());
    const qor::testing::ScopedEnv tmpdir("TMPDIR", temporary);
    const QByteArray privateFolder = temporary + "/qor-" + QByteArray::number(geteuid());
    const struct {
        const char* what;
        QByteArray runtime; // null: unset
        bool told;
        QByteArray in; // the folder it is in, where told
    } cases[] = {
        {"the user's own", own, true, own},
        {"unset", QByteArray(), true, privateFolder},
        {"open to others", open, false, {}},
        {"another user's", theirs, false, {}},
        {"a link", link, false, {}},
        {"too deep for a socket's name", deep, false, {}},
        {"relative", "own", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.runtime.isEmpty() && qstrcmp(c.what, "unset") != 0)
            continue; // needs root
        const qor::testing::ScopedEnv env("XDG_RUNTIME_DIR", c.runtime);
        sockaddr_un address;
        const socklen_t length = SessionEndProgressAddress("mark", &address);
        EXPECT_EQ(length > 0, c.told);
        if (c.told) {
            EXPECT_TRUE(QByteArray(address.sun_path).startsWith(c.in + "/qor-session-end-")) << address.sun_path;
            EXPECT_NE(SessionEndProgressAddress("another mark", &address), 0u);
            EXPECT_FALSE(QByteArray(address.sun_path).contains("mark")) << "the mark itself is not in the name";
        }
    }
}

namespace {

// Binds a datagram socket at an address: 0, or the errno of the failure.
int BindAt(const sockaddr_un& address, socklen_t length)
{
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    const int error = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace

// Without a runtime folder the socket is in the user's private temporary folder, made for it;
// what someone else prepared under that name, or a temporary folder where others could rename
// it away, gives no socket at all. Another user can neither take the name first nor send.
TEST(SessionEndProgress, WithoutARuntimeFolderOnlyInAFolderOfTheUsersOwnMaking)
{
    TempDrive drive;
    const qor::testing::ScopedEnv runtime("XDG_RUNTIME_DIR", QByteArray());
    const QByteArray uid = QByteArray::number(geteuid());
    const struct {
        const char* what;
        mode_t temporaryMode;
        std::function<void(const QByteArray& privateFolder)> prepare; // what was there before
        bool told;
        const char* below = nullptr; // the temporary folder is this one inside the one of the mode
    } cases[] = {
        {"made for it", 0755, [](const QByteArray&) {}, true},
        {"in a temporary folder like /tmp", 01777, [](const QByteArray&) {}, true},
        {"a link put in its place", 01777,
         [&](const QByteArray& at) {
             const QByteArray elsewhere = QFile::encodeName(drive.host(QStringLiteral("elsewhere")));
             ASSERT_EQ(mkdir(elsewhere.constData(), 0700), 0);
             ASSERT_EQ(symlink(elsewhere.constData(), at.constData()), 0);
         },
         false},
        {"a folder open to others made before", 01777,
         [](const QByteArray& at) {
             ASSERT_EQ(mkdir(at.constData(), 0700), 0);
             ASSERT_EQ(chmod(at.constData(), 0777), 0);
         },
         false},
        {"another user's folder made before", 01777,
         [](const QByteArray& at) {
             ASSERT_EQ(mkdir(at.constData(), 0700), 0);
             ASSERT_EQ(lchown(at.constData(), 65534, 65534), 0);
         },
         false},
        {"a temporary folder others may write, without the sticky bit", 0777, [](const QByteArray&) {}, false},
        {"a temporary folder of the user's own, inside one others may write, without the sticky bit", 0777,
         [](const QByteArray&) {}, false, "inner"},
        {"a temporary folder of the user's own, inside one like /tmp", 01777, [](const QByteArray&) {}, true, "inner"},
    };
    // Others may pass through the drive, so that only the private folder keeps them out.
    ASSERT_EQ(chmod(QFile::encodeName(drive.root()).constData(), 0755), 0);
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (geteuid() != 0 && QByteArrayView(c.what).contains("another user"))
            continue; // needs root
        QString name = QStringLiteral("tmp") + QString::number(round++);
        drive.mkdir(name);
        ASSERT_EQ(chmod(QFile::encodeName(drive.host(name)).constData(), c.temporaryMode), 0);
        if (c.below) {
            name += u'/' + QLatin1String(c.below);
            drive.mkdir(name);
            ASSERT_EQ(chmod(QFile::encodeName(drive.host(name)).constData(), 0755), 0);
        }
        const QByteArray temporary = QFile::encodeName(drive.host(name));
        const qor::testing::ScopedEnv tmpdir("TMPDIR", temporary);
        const QByteArray privateFolder = temporary + "/qor-" + uid;
        c.prepare(privateFolder);
        sockaddr_un address;
        const socklen_t length = SessionEndProgressAddress("mark", &address);
        EXPECT_EQ(length > 0, c.told);
        if (!c.told)
            continue;
        EXPECT_TRUE(QByteArray(address.sun_path).startsWith(privateFolder + "/qor-session-end-")) << address.sun_path;
        struct stat made;
        ASSERT_EQ(lstat(privateFolder.constData(), &made), 0);
        EXPECT_TRUE(S_ISDIR(made.st_mode));
        EXPECT_EQ(made.st_uid, geteuid());
        EXPECT_EQ(made.st_mode & 07777, 0700u);
        if (geteuid() == 0) {
            // Another user binding first, or sending to the end, is refused at the folder.
            sockaddr_un beside = address;
            const QByteArray besidePath = temporary + "/theirs";
            std::memcpy(beside.sun_path, besidePath.constData(), size_t(besidePath.size()) + 1);
            const socklen_t besideLength = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(besidePath.size()) + 1);
            int theirs = 0;
            int theirsBeside = 0;
            {
                const qor::testing::AsUnprivilegedUser other;
                theirs = BindAt(address, length);
                theirsBeside = BindAt(beside, besideLength);
            }
            EXPECT_EQ(theirs, EACCES);
            // In the temporary folder itself they could: the private folder is what stops them.
            if ((c.temporaryMode & 0002) && !c.below) {
                EXPECT_EQ(theirsBeside, 0);
                ::unlink(besidePath.constData());
            }
        }
        EXPECT_EQ(BindAt(address, length), 0);
        ::unlink(address.sun_path);
    }
}
