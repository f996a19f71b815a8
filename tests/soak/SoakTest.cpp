// The soak: the whole session of the test build, under Xvfb with jwm, driven for a while by
// random but valid user input from one seeded generator (SoakInput.h): clicks, keys, drags,
// menus, dialogs, text typed into every program, programs started and closed, files made,
// changed and deleted in a scratch drive behind the programs' backs. It fails on
//  - a sanitizer report of any program (a crash, an abort, a memory error, a leak at its end);
//  - a window that leaves the window manager's ping unanswered for kAnswerLimitMs;
//  - a program that must be killed at the session's end;
//  - a file the session wrote outside its folder (home folder, scratch drive, the user's own
//    folder): the session runs as a user of its own that owns nothing else, and afterwards
//    no file of that user may lie in the folders everyone may write;
//  - a recovery copy that does not restore: each copy an end leaves is restored by its
//    program, which ends again, and the copy it then writes must hold what the first held.
// The session ends as the user's logout ends it (SIGTERM), or by its own command when the
// input turned it off; the checks run then, and a new session goes on until the time is up.
//
// QOR_SOAK_MINUTES (default 1) and QOR_SOAK_SEED (default: drawn, and printed) choose the
// run; `./qor soak MINUTES --seed N` sets both. What the run did is kept in QOR_SOAK_KEEP, or
// "soak-last" beside this program: the actions, the session's output, sanitizer reports and a
// picture of the screen at a fault.
//
// Safety: power requests are recorded (QOR_SYSTEM_ACTIONS=record) and the power tool drives a
// simulated device; the session runs unprivileged with a PATH that holds only what the session
// script needs, so that no run dialog, terminal or script can reach a program of the machine;
// the X server is private.
#include "tests/session/SessionDriver.h"
#include "tests/soak/ClientWindows.h"
#include "tests/soak/SanitizerReports.h"
#include "tests/soak/SoakInput.h"

#include "platform/os/RecoveryCopies.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qor::testing;

namespace {

// How long a window may leave a ping unanswered: a sanitizer build on two busy cores draws
// slowly, but a program that answers nothing for this long has hung.
constexpr int kAnswerLimitMs = 30000;
// The programs a user starts by name, with what each may be given.
const char* const kPrograms[] = {"editor", "brenvik", "galvim", "mereth", "kelmo", "verrin"};
// The programs that keep recovery copies, and whether one holds a single document (it
// restores one copy a start and keeps the others for its next).
struct Recovering {
    const char* program;
    bool oneDocument;
};
const Recovering kRecovering[] = {{"editor", false}, {"galvim", true}};
// The folders everyone may write, where a program of the session could leave a file.
const char* const kSharedFolders[] = {"/tmp", "/var/tmp", "/dev/shm", "/run/lock", "/dev/mqueue"};

struct Copy {
    QString program;
    os2::RecoveryCopy copy;
    bool incomplete = false;
};

// A user number no account and no process has: whatever that user leaves is the soak's.
unsigned FreeUserNumber()
{
    const QString passwd = ReadSmallFile(QStringLiteral("/etc/passwd"));
    QList<unsigned> taken;
    for (const QString& line : passwd.split(u'\n'))
        taken << line.section(u':', 2, 2).toUInt();
    for (qint64 pid : ProcessIds()) {
        struct stat st {};
        if (::stat(QStringLiteral("/proc/%1").arg(pid).toLocal8Bit().constData(), &st) == 0)
            taken << st.st_uid;
    }
    for (unsigned n = 61000 + unsigned(::getpid()) % 3000;; ++n) {
        if (!taken.contains(n))
            return n;
    }
}

QByteArray Bytes(const QString& path)
{
    return QFile::encodeName(path);
}

void Own(const QString& path, unsigned uid, mode_t mode)
{
    (void)::lchown(Bytes(path).constData(), uid, uid);
    (void)::chmod(Bytes(path).constData(), mode);
}

void OwnTree(const QString& path, unsigned uid)
{
    (void)::lchown(Bytes(path).constData(), uid, uid);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        (void)::lchown(Bytes(it.next()).constData(), uid, uid);
}

class Soak : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs the suite, lays out the folders and starts the first session.
    void Prepare();
    bool StartSession();
    // One action of the user; false once a fault was found.
    bool Step();
    // Ends the session as the user's logout does, then checks what it left.
    void EndSession();
    void CheckEndedSession(const QString& how);
    void CheckRecoveryCopies();
    // Starts the program, answers Yes to `offers` offers of its copies and ends it as a logout
    // does; false when that went wrong (a fault is told).
    bool RestoreCopies(const QString& program, int offers, int round);
    bool CheckSanitizers();
    bool CheckAnswers(const QVector<ClientWindow>& clients);
    void CheckSharedFolders();

    // The actions.
    void StartAProgram();
    void OpenADesktopIcon();
    void ClickTheBar(const QVector<ClientWindow>& clients);
    void DesktopMenu();
    void ChangeAFile();
    void ActOnAWindow(const QVector<ClientWindow>& clients);

    void Fault(const QString& what);
    void Note(const QString& action);
    // Whether qor-session still runs (the test's event loop does not run to tell it).
    bool SessionAlive() const { return m_session->SessionRuns() && ProcessRuns(m_session->SessionPid()); }
    QString Xdo(const QStringList& arguments) const;
    QProcessEnvironment ProgramEnvironment() const;
    QVector<Copy> Copies() const;
    QStringList ScratchEntries() const;
    QString MainThreadStack(qint64 pid) const;

    quint64 m_seed = 0;
    int m_minutes = 1;
    unsigned m_uid = 0;
    std::unique_ptr<SessionDriver> m_session;
    std::unique_ptr<ClientWindows> m_windows;
    std::unique_ptr<SoakInput> m_input;
    QString m_keep;      // what is kept of the run
    QString m_scratch;   // the scratch drive D:
    QString m_sanitizer; // the sanitizers' reports
    QString m_log;       // the session's output
    QFile m_actions;
    QStringList m_lastActions;
    QStringList m_faults;
    std::unique_ptr<ScopedEnv> m_drives;
    std::unique_ptr<ScopedEnv> m_shots;
    int m_steps = 0;
    int m_sessions = 0;
    int m_restored = 0;
    qint64 m_lastPingMs = 0;
};

void Soak::SetUp()
{
    bool given = false;
    m_minutes = qEnvironmentVariableIntValue("QOR_SOAK_MINUTES", &given);
    if (!given || m_minutes <= 0)
        m_minutes = 1;
    const QByteArray seed = qgetenv("QOR_SOAK_SEED");
    m_seed = seed.isEmpty() ? QRandomGenerator::system()->generate() % 1000000000u : seed.toULongLong();
    m_input = std::make_unique<SoakInput>(m_seed);
    std::cout << "Soak: seed " << m_seed << ", " << m_minutes << " minute(s); run it again with "
              << "./qor soak " << m_minutes << " --seed " << m_seed << std::endl;
    m_keep = qEnvironmentVariable("QOR_SOAK_KEEP");
    if (m_keep.isEmpty())
        m_keep = QCoreApplication::applicationDirPath() + QStringLiteral("/soak-last");
    QDir(m_keep).removeRecursively();
    QDir().mkpath(m_keep);
    // The pictures of the screen go with the rest of the run, not among the session tests'.
    m_shots = std::make_unique<ScopedEnv>("QOR_SESSION_SHOTS", Bytes(m_keep + QStringLiteral("/screens")));
    m_actions.setFileName(m_keep + QStringLiteral("/actions.log"));
    (void)m_actions.open(QIODevice::WriteOnly | QIODevice::Text);
}

void Soak::TearDown()
{
    if (m_session) {
        // What a failed run leaves for a person: the session's output and the reports.
        QFile::copy(m_log, m_keep + QStringLiteral("/session.log"));
        for (const QString& report : QDir(m_sanitizer).entryList(QDir::Files))
            QFile::copy(m_sanitizer + u'/' + report, m_keep + u'/' + report);
        // Names that are no UTF-8 are removed by their bytes.
        if (!m_scratch.isEmpty())
            QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), QStringLiteral("--"), m_scratch, m_session->Home(),
                                                     m_session->Root() + QStringLiteral("/user")});
    }
    m_windows.reset();
    m_session.reset();
    std::cout << "Soak: seed " << m_seed << ", " << m_steps << " actions in " << m_sessions << " session(s), "
              << m_restored << " recovery copies restored; the run is kept in " << m_keep.toStdString() << std::endl;
}

void Soak::Note(const QString& action)
{
    const QString line = QStringLiteral("%1 %2 %3")
                             .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("hh:mm:ss")))
                             .arg(m_steps, 6)
                             .arg(action);
    m_actions.write(line.toUtf8() + '\n');
    m_actions.flush();
    m_lastActions << line;
    if (m_lastActions.size() > 25)
        m_lastActions.removeFirst();
}

void Soak::Fault(const QString& what)
{
    if (m_faults.isEmpty() && m_session)
        m_session->Screenshot(QStringLiteral("fault"));
    m_faults << what;
    Note(QStringLiteral("FAULT ") + what);
    ADD_FAILURE() << "seed " << m_seed << ": " << what.toStdString() << "\nthe last actions:\n"
                  << m_lastActions.join(u'\n').toStdString();
}

QString Soak::Xdo(const QStringList& arguments) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_session->DisplayName());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForFinished(20000))
        StopProcess(p);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QProcessEnvironment Soak::ProgramEnvironment() const
{
    QProcessEnvironment env;
    const QString root = m_session->Root();
    env.insert(QStringLiteral("DISPLAY"), m_session->DisplayName());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), root + QStringLiteral("/user"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/user/runtime"));
    env.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/user/tmp"));
    // No Trash of the machine's file systems: only the user's own, in the session's home.
    env.insert(QStringLiteral("QOR_TRASH_TOPS"), QString());
    // Only what the session script runs: no terminal, shell tool or power command of the
    // machine is found by name.
    env.insert(QStringLiteral("PATH"), root + QStringLiteral("/bin"));
    env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/false"));
    env.insert(QStringLiteral("QOR_DRIVES"), QStringLiteral("C=%1;D=%2").arg(root, m_scratch));
    env.insert(QStringLiteral("QOR_WINDOW_MANAGER"), QStandardPaths::findExecutable(QStringLiteral("jwm"))
                                                         + QStringLiteral(" -f ") + m_session->Home()
                                                         + QStringLiteral("/Utils/Session/jwmrc"));
    // Every sanitizer report goes to a file of its own; an abort is reported too.
    env.insert(QStringLiteral("ASAN_OPTIONS"), qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":handle_abort=1:log_path=")
                                                   + m_sanitizer + QStringLiteral("/asan"));
    env.insert(QStringLiteral("UBSAN_OPTIONS"), qEnvironmentVariable("UBSAN_OPTIONS") + QStringLiteral(":log_path=")
                                                    + m_sanitizer + QStringLiteral("/ubsan"));
    // Power requests are recorded, never performed; the power tool drives a simulated device.
    env.insert(QStringLiteral("QOR_SYSTEM_ACTIONS"), QStringLiteral("record"));
    env.insert(QStringLiteral("QOR_SYSTEM_ACTIONS_LOG"), root + QStringLiteral("/user/actions.log"));
    env.insert(QStringLiteral("QOR_APM_LOG"), root + QStringLiteral("/user/apm.log"));
    for (const char* name : {"LSAN_OPTIONS", "LANG", "LC_ALL"}) {
        if (qEnvironmentVariableIsSet(name))
            env.insert(QLatin1String(name), qEnvironmentVariable(name));
    }
    return env;
}

void Soak::Prepare()
{
    m_session = std::make_unique<SessionDriver>();
    if (const QString missing = SessionDriver::MissingTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    if (!m_session->SkipReason().isEmpty())
        GTEST_SKIP() << m_session->SkipReason().toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty() || ::geteuid() != 0)
        GTEST_SKIP() << "the soak runs the session as a user of its own: it needs root and setpriv";
    ASSERT_TRUE(m_session->InstallHome()) << m_session->Error().toStdString();

    m_uid = FreeUserNumber();
    const QString root = m_session->Root();
    const QString home = m_session->Home();
    m_scratch = root + QStringLiteral("/scratch");
    m_sanitizer = root + QStringLiteral("/sanitizer");
    m_log = root + QStringLiteral("/session.log");
    std::cout << "Soak: the session runs as user " << m_uid << " in " << root.toStdString() << std::endl;

    // The soak's folder: the user may pass, and write only in its own folders below.
    Own(root, 0, 0755);
    for (const char* folder : {"user", "user/runtime", "user/tmp", "scratch", "sanitizer"}) {
        ASSERT_TRUE(QDir(root).mkpath(QLatin1String(folder)));
        Own(root + u'/' + QLatin1String(folder), m_uid, 0700);
    }
    // The few programs the session script runs, by name.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("bin")));
    for (const char* tool : {"bash", "dirname", "env", "grep", "mkfifo", "mktemp", "rm", "sleep"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(tool));
        ASSERT_FALSE(found.isEmpty()) << tool;
        ASSERT_TRUE(QFile::link(found, root + QStringLiteral("/bin/") + QLatin1String(tool)));
    }
    // The suite installed as an administrator installs it: its programs and shipped pictures,
    // languages, help and keyword files are not the user's; the home folder takes the user's
    // own files beside them (as /tmp does: sticky), and settings and folders are the user's.
    Own(home, 0, 01777);
    for (const QFileInfo& entry : QDir(home).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && (entry.fileName() == u"QORConf" || entry.fileName() == u"root"))
            OwnTree(entry.filePath(), m_uid);
        else if (entry.isFile() && !SessionDriver::SharedWithTheInstall(entry))
            Own(entry.filePath(), m_uid, 0644);
    }

    // The scratch drive: folders, texts in two encodings, pictures whole and broken, names
    // that differ only in case, that are no UTF-8, that turn text around; a FIFO and links a
    // reader of listed files must never block on or follow.
    const auto put = [&](const QByteArray& relative, const QByteArray& bytes) {
        const QByteArray path = Bytes(m_scratch) + '/' + relative;
        QDir().mkpath(QFileInfo(QFile::decodeName(path)).path());
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << path.constData();
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    };
    put("docs/notes.txt", "A note.\r\nSecond line.\r\n");
    put("docs/cp866.txt", "\x8f\xe0\xa8\xa2\xa5\xe2, \xac\xa8\xe0!\r\n");
    put("docs/Case.txt", "upper\n");
    put("docs/case.txt", "lower\n");
    put("docs/bad\xff.txt", "a name of no UTF-8\n");
    put("docs/invoice\u202Efdp.sh", "not a script\n");
    put("docs/long line.txt", QByteArray(3000, 'w') + "\n\tTabbed\x01\x02\r\n");
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "pictures/p" + QByteArray::number(i) + (i % 2 ? ".png" : ".bmp");
        put(name, m_input->Contents(name));
    }
    put("pictures/broken.bmp", "BM not really a picture");
    put("many/.keep", "");
    for (int i = 0; i < 60; ++i)
        put("many/file" + QByteArray::number(i) + ".txt", QByteArray::number(i));
    ASSERT_TRUE(QDir(m_scratch).mkpath(QStringLiteral("special")));
    ASSERT_EQ(::mkfifo(Bytes(m_scratch + QStringLiteral("/special/fifo")).constData(), 0644), 0);
    QFile::link(QStringLiteral("/dev/zero"), m_scratch + QStringLiteral("/special/to-zero.txt"));
    QFile::link(QStringLiteral("../docs"), m_scratch + QStringLiteral("/special/to-docs"));
    OwnTree(m_scratch, m_uid);

    // The test reads the session's files through its drive table.
    m_drives = std::make_unique<ScopedEnv>("QOR_DRIVES", Bytes(QStringLiteral("C=%1;D=%2").arg(root, m_scratch)));

    const QProcessEnvironment env = ProgramEnvironment();
    for (const QString& name : env.keys())
        m_session->SetEnvironment(name, env.value(name));
    m_session->RunAs(m_uid);
    m_session->LogTo(m_log);
    m_windows = std::make_unique<ClientWindows>(m_session->DisplayName());
    ASSERT_TRUE(m_windows->Connected()) << "no connection to the soak's X server";
}

bool Soak::StartSession()
{
    // A password a run set on the desktop's logon is forgotten, as an administrator resets it.
    QFile::remove(m_session->Home() + QStringLiteral("/QORConf/pswd.cfg"));
    ++m_sessions;
    Note(QStringLiteral("session %1 starts").arg(m_sessions));
    if (!m_session->Start()) {
        Fault(QStringLiteral("the session did not start: ") + m_session->Error());
        return false;
    }
    const QString sarnel = m_session->WaitForWindow(QStringLiteral("^Wellcome!$"));
    if (sarnel.isEmpty()) {
        Fault(QStringLiteral("Sarnel's window did not come up"));
        return false;
    }
    m_session->Activate(sarnel);
    m_session->Keys({QStringLiteral("Home"), QStringLiteral("Return")});
    if (m_session->WaitForWindow(QStringLiteral("^Desktop$")).isEmpty()) {
        Fault(QStringLiteral("the desktop did not come up"));
        return false;
    }
    return true;
}

QStringList Soak::ScratchEntries() const
{
    QStringList entries;
    QDirIterator it(m_scratch, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext() && entries.size() < 2000)
        entries << it.next();
    return entries;
}

void Soak::StartAProgram()
{
    const QString program = QLatin1String(kPrograms[m_input->Below(int(std::size(kPrograms)))]);
    QStringList arguments;
    if (program == u"editor" && m_input->Chance(60)) {
        const QStringList entries = ScratchEntries();
        if (!entries.isEmpty())
            arguments << QStringLiteral("D:") + entries[m_input->Below(int(entries.size()))].mid(m_scratch.size()).replace(u'/', u'\\');
    } else if (program == u"brenvik") {
        arguments << (m_input->Chance(70) ? QStringLiteral("D:\\") : QStringLiteral("D:\\docs"));
    }
    Note(QStringLiteral("start %1 %2").arg(program, arguments.join(u' ')));
    if (m_session->StartProgram(program, arguments) == 0)
        Fault(QStringLiteral("%1 could not be started in the session").arg(program));
}

void Soak::OpenADesktopIcon()
{
    const QVector<wex::TDesktopObjectRecord> objects = DesktopObjects(QStringLiteral("C:\\qor\\QORConf\\desktop.progs"));
    if (objects.isEmpty())
        return;
    const wex::TDesktopObjectRecord& object = objects[m_input->Below(int(objects.size()))];
    Note(QStringLiteral("double-click the desktop icon %1 at %2,%3").arg(object.Caption).arg(object.X).arg(object.Y));
    m_session->DoubleClick(QPoint(object.X + 16, object.Y + 16));
}

void Soak::ClickTheBar(const QVector<ClientWindow>& clients)
{
    for (const ClientWindow& w : clients) {
        if (w.types.contains(QStringLiteral("DOCK"))) {
            const QPoint at = m_input->PointIn(w.box);
            const int button = m_input->Chance(80) ? 1 : 3;
            Note(QStringLiteral("click %1 on the bar at %2,%3").arg(button).arg(at.x()).arg(at.y()));
            m_session->Click(at, button);
            if (m_input->Chance(60)) {
                QStringList keys(m_input->Below(8), QStringLiteral("Down"));
                keys << (m_input->Chance(80) ? QStringLiteral("Return") : QStringLiteral("Escape"));
                Note(QStringLiteral("keys ") + keys.join(u' '));
                m_session->Keys(keys);
            }
            return;
        }
    }
}

void Soak::DesktopMenu()
{
    const QPoint at(500 + m_input->Below(500), 300 + m_input->Below(350));
    QStringList keys(m_input->Below(14), QStringLiteral("Down"));
    if (m_input->Chance(30))
        keys << QStringLiteral("Right") << QStringList(m_input->Below(4), QStringLiteral("Down"));
    keys << (m_input->Chance(85) ? QStringLiteral("Return") : QStringLiteral("Escape"));
    Note(QStringLiteral("the desktop menu at %1,%2, keys %3").arg(at.x()).arg(at.y()).arg(keys.join(u' ')));
    m_session->Click(at, 3);
    m_session->Keys(keys);
}

void Soak::ChangeAFile()
{
    QStringList entries = ScratchEntries();
    QStringList folders{m_scratch};
    for (const QString& e : entries) {
        if (QFileInfo(e).isDir() && !QFileInfo(e).isSymLink())
            folders << e;
    }
    const int kind = entries.size() > 400 ? 1 : m_input->Weighted({5, 3, 3, 1, 2});
    const auto pick = [&]() { return entries.isEmpty() ? QString() : entries[m_input->Below(int(entries.size()))]; };
    switch (kind) {
    case 0: { // a new file
        const QByteArray name = m_input->Name();
        const QByteArray path = Bytes(folders[m_input->Below(int(folders.size()))]) + '/' + name;
        const QByteArray bytes = m_input->Contents(name);
        Note(QStringLiteral("file made: ") + QString::fromUtf8(path.toPercentEncoding("/ ")));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            (void)!::write(fd, bytes.constData(), size_t(bytes.size()));
            ::close(fd);
            (void)::lchown(path.constData(), m_uid, m_uid);
        }
        break;
    }
    case 1: { // something deleted
        const QString victim = pick();
        if (victim.isEmpty() || victim.contains(QStringLiteral("/special")))
            break;
        Note(QStringLiteral("deleted: ") + victim);
        if (QFileInfo(victim).isDir() && !QFileInfo(victim).isSymLink())
            QDir(victim).removeRecursively();
        else
            QFile::remove(victim);
        break;
    }
    case 2: { // a file changed
        const QString file = pick();
        const QFileInfo info(file);
        if (!info.isFile() || info.isSymLink() || file.contains(QStringLiteral("/special")))
            break;
        Note(QStringLiteral("file changed: ") + file);
        QFile f(file);
        if (f.open(QIODevice::Append))
            f.write(m_input->Text().toUtf8() + "\r\n");
        break;
    }
    case 3: { // a folder made
        const QByteArray path = Bytes(folders[m_input->Below(int(folders.size()))]) + '/' + m_input->Name();
        Note(QStringLiteral("folder made: ") + QString::fromUtf8(path.toPercentEncoding("/ ")));
        if (::mkdir(path.constData(), 0755) == 0)
            (void)::lchown(path.constData(), m_uid, m_uid);
        break;
    }
    default: { // something renamed
        const QString from = pick();
        if (from.isEmpty() || from.contains(QStringLiteral("/special")))
            break;
        const QByteArray to = Bytes(QFileInfo(from).path()) + '/' + m_input->Name();
        Note(QStringLiteral("renamed: ") + from);
        (void)::renameat2(AT_FDCWD, Bytes(from).constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        break;
    }
    }
}

void Soak::ActOnAWindow(const QVector<ClientWindow>& clients)
{
    // The window the user works in: mostly the active one (a dialog a program showed), else
    // any shown window of the session but Sarnel's.
    QVector<ClientWindow> shown;
    for (const ClientWindow& w : clients) {
        if (!w.hidden && w.program != u"sarnel" && w.box.width() > 4 && w.box.height() > 4)
            shown << w;
    }
    if (shown.isEmpty())
        return;
    const std::uint32_t active = m_windows->Active();
    ClientWindow target = shown[m_input->Below(int(shown.size()))];
    if (m_input->Chance(65)) {
        for (const ClientWindow& w : shown) {
            if (w.id == active)
                target = w;
        }
    }
    // Many windows open: the user closes some.
    int programWindows = 0;
    for (const ClientWindow& w : shown)
        programWindows += w.types.contains(QStringLiteral("DESKTOP")) || w.types.contains(QStringLiteral("DOCK")) ? 0 : 1;
    const int kind = programWindows > 9 ? 6 : m_input->Weighted({25, 8, 8, 25, 18, 6, 3, 7});
    const QString name = QStringLiteral("%1 \"%2\" (%3)").arg(target.program, target.title, target.hex());
    if (target.id != active) {
        Xdo({QStringLiteral("windowactivate"), target.hex()});
        m_windows->PingAndWait(target, 2000);
    }
    const QPoint at = m_input->PointIn(target.box);
    switch (kind) {
    case 0:
        Note(QStringLiteral("click %1 at %2,%3").arg(name).arg(at.x()).arg(at.y()));
        m_session->Click(at);
        break;
    case 1:
        Note(QStringLiteral("double-click %1 at %2,%3").arg(name).arg(at.x()).arg(at.y()));
        m_session->DoubleClick(at);
        break;
    case 2: {
        QStringList keys(m_input->Below(6), QStringLiteral("Down"));
        keys << (m_input->Chance(70) ? QStringLiteral("Return") : QStringLiteral("Escape"));
        Note(QStringLiteral("right-click %1 at %2,%3, keys %4").arg(name).arg(at.x()).arg(at.y()).arg(keys.join(u' ')));
        m_session->Click(at, 3);
        m_session->Keys(keys);
        break;
    }
    case 3: {
        const QStringList keys = m_input->Keys();
        Note(QStringLiteral("keys %1 in %2").arg(keys.join(u' '), name));
        m_session->Keys(keys);
        break;
    }
    case 4: {
        const QString text = m_input->Text();
        Note(QStringLiteral("type \"%1\" in %2").arg(QString(text).replace(u'\n', QStringLiteral("\\n")), name));
        m_session->Type(text);
        break;
    }
    case 5: {
        // Within the window, or onto another one.
        const ClientWindow& onto = m_input->Chance(60) ? target : shown[m_input->Below(int(shown.size()))];
        const QPoint to = m_input->PointIn(onto.box);
        Note(QStringLiteral("drag %1 from %2,%3 to %4,%5 (%6)").arg(name).arg(at.x()).arg(at.y()).arg(to.x()).arg(to.y()).arg(onto.program));
        m_session->HandDrag(at, to);
        break;
    }
    case 6:
        if (target.types.contains(QStringLiteral("DESKTOP")) || target.types.contains(QStringLiteral("DOCK")))
            break;
        Note(QStringLiteral("close %1 (Alt+F4)").arg(name));
        m_session->Keys({QStringLiteral("alt+F4")});
        break;
    default: {
        // A menu of the menu bar, walked with the keys.
        QStringList keys{QStringLiteral("F10")};
        keys << QStringList(m_input->Below(4), QStringLiteral("Right")) << QStringList(1 + m_input->Below(8), QStringLiteral("Down"));
        keys << (m_input->Chance(80) ? QStringLiteral("Return") : QStringLiteral("Escape"));
        Note(QStringLiteral("menu keys %1 in %2").arg(keys.join(u' '), name));
        m_session->Keys(keys);
        break;
    }
    }
    m_windows->PingAndWait(target, 5000);
}

bool Soak::CheckSanitizers()
{
    bool clean = true;
    for (const QString& report : QDir(m_sanitizer).entryList(QDir::Files)) {
        const QString text = ReadSmallFile(m_sanitizer + u'/' + report);
        if (!HoldsASanitizerFinding(text))
            continue;
        Fault(QStringLiteral("a sanitizer report, %1:\n%2").arg(report, text.left(6000)));
        clean = false;
    }
    return clean;
}

QString Soak::MainThreadStack(qint64 pid) const
{
    // All its threads kept for a person; the main thread's frames in the message.
    if (pid <= 0 || QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty())
        return QStringLiteral("(no debugger)");
    QProcess gdb;
    gdb.start(QStringLiteral("gdb"), {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"), QStringLiteral("-nx"),
                                      QStringLiteral("-ex"), QStringLiteral("thread apply all bt 40")});
    if (!gdb.waitForFinished(kWaitLimitMs))
        StopProcess(gdb);
    const QString all = QString::fromLocal8Bit(gdb.readAllStandardOutput());
    QFile kept(m_keep + QStringLiteral("/stacks-%1.txt").arg(pid));
    if (kept.open(QIODevice::WriteOnly))
        kept.write(all.toUtf8());
    const qsizetype main = all.lastIndexOf(QStringLiteral("\nThread 1 "));
    QStringList frames;
    for (const QString& line : all.mid(main < 0 ? 0 : main).split(u'\n')) {
        if (line.startsWith(u'#'))
            frames << line.left(220);
    }
    return frames.mid(0, 25).join(u'\n');
}

bool Soak::CheckAnswers(const QVector<ClientWindow>& clients)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastPingMs < 2000)
        return true;
    m_lastPingMs = now;
    for (const ClientWindow& w : m_windows->Unanswered(kAnswerLimitMs)) {
        Fault(QStringLiteral("%1 (process %2, window %3 \"%4\") has not answered the window manager's ping for %5 s; "
                             "where its main thread is:\n%6")
                  .arg(w.program).arg(w.pid).arg(w.hex(), w.title).arg(kAnswerLimitMs / 1000).arg(MainThreadStack(w.pid)));
        return false;
    }
    m_windows->PingAll(clients);
    return true;
}

bool Soak::Step()
{
    ++m_steps;
    const QVector<ClientWindow> clients = m_windows->Clients();
    if (!CheckSanitizers() || !CheckAnswers(clients))
        return false;
    // Sarnel shows again when the shell ended: the desktop is chosen again.
    for (const ClientWindow& w : clients) {
        if (w.program == u"sarnel" && !w.hidden && w.title == u"Wellcome!") {
            Note(QStringLiteral("Sarnel shows: the desktop chosen again"));
            m_session->Activate(w.hex());
            m_session->Keys({QStringLiteral("Home"), QStringLiteral("Return")});
            m_windows->PingAndWait(w, 5000);
            return true;
        }
    }
    switch (m_input->Weighted({5, 4, 4, 2, 6, 79})) {
    case 0: StartAProgram(); break;
    case 1: OpenADesktopIcon(); break;
    case 2: ClickTheBar(clients); break;
    case 3: DesktopMenu(); break;
    case 4: ChangeAFile(); break;
    default: ActOnAWindow(clients); break;
    }
    return m_faults.isEmpty();
}

void Soak::EndSession()
{
    if (!SessionAlive())
        return;
    Note(QStringLiteral("logout: the session gets SIGTERM"));
    // qor-session waits up to 30 s for each program that is ending.
    ::kill(pid_t(m_session->SessionPid()), SIGTERM);
    int exitCode = -1;
    if (!WaitUntil([&] { return !SessionAlive(); }, 5 * 60 * 1000) || !m_session->WaitForSessionEnd(&exitCode))
        Fault(QStringLiteral("the session did not end within five minutes of the logout"));
    CheckEndedSession(QStringLiteral("at logout"));
}

void Soak::CheckEndedSession(const QString& how)
{
    Note(QStringLiteral("the session ended ") + how);
    const QString log = ReadSmallFile(m_log);
    for (const QString& line : log.split(u'\n')) {
        // Killed at its limit after SIGTERM, or ended as it left the end's own ping unanswered.
        if (line.contains(QStringLiteral("still running after")) || line.contains(QStringLiteral(" did not answer for ")))
            Fault(QStringLiteral("a program hung at the session's end (%1): %2").arg(how, line));
    }
    // Nothing of the user runs once the session is over.
    for (qint64 pid : ProcessIds()) {
        struct stat st {};
        if (::stat(QStringLiteral("/proc/%1").arg(pid).toLocal8Bit().constData(), &st) == 0 && st.st_uid == m_uid
            && ProcessRuns(pid)) {
            Fault(QStringLiteral("%1[%2] still runs after the session's end").arg(CommandOf(pid)).arg(pid));
            ::kill(pid_t(pid), SIGKILL);
        }
    }
    CheckSanitizers();
    CheckSharedFolders();
    CheckRecoveryCopies();
    CheckSanitizers();
}

void Soak::CheckSharedFolders()
{
    QProcess find;
    QStringList arguments;
    for (const char* folder : kSharedFolders) {
        if (QFileInfo::exists(QLatin1String(folder)))
            arguments << QLatin1String(folder);
    }
    arguments << QStringLiteral("-xdev") << QStringLiteral("-user") << QString::number(m_uid) << QStringLiteral("-print");
    find.start(QStringLiteral("find"), arguments);
    find.waitForFinished(kWaitLimitMs);
    const QString root = m_session->Root();
    for (const QString& path : QString::fromLocal8Bit(find.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        if (path != root && !path.startsWith(root + u'/'))
            Fault(QStringLiteral("the session wrote %1, outside its folders").arg(path));
    }
}

QVector<Copy> Soak::Copies() const
{
    QVector<Copy> copies;
    const QString folder = m_session->Home() + QStringLiteral("/QORConf/Recovery");
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(folder + u'/' + name);
        Copy c;
        c.program = name.section(u'.', 0, 0);
        if (file.open(QIODevice::ReadOnly) && os2::DecodeRecoveryCopy(file.readAll(), &c.copy, &c.incomplete))
            copies << c;
        else
            copies << Copy{QStringLiteral("undecodable ") + name, {}, false};
    }
    return copies;
}

void Soak::CheckRecoveryCopies()
{
    // What a copy says of its document; an untitled one's caption may be another's now.
    const auto key = [](const Copy& c) {
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(c.program, c.copy.untitled ? QStringLiteral("untitled") : c.copy.document)
            .arg(int(c.copy.encoding))
            .arg(QString::fromLatin1(c.copy.lineEnd.toHex()), QString::fromUtf8(c.copy.text));
    };
    const QVector<Copy> before = Copies();
    for (const Copy& c : before) {
        if (c.program.startsWith(QStringLiteral("undecodable")))
            Fault(QStringLiteral("a recovery copy the session left cannot be read: ") + c.program);
    }
    if (before.isEmpty())
        return;
    // A window manager for the offers.
    QProcess jwm;
    jwm.setProcessEnvironment(ProgramEnvironment());
    jwm.start(QStandardPaths::findExecutable(QStringLiteral("jwm")),
              {QStringLiteral("-f"), m_session->Home() + QStringLiteral("/Utils/Session/jwmrc")});
    jwm.waitForStarted(kWaitLimitMs);
    for (const Recovering& recovering : kRecovering) {
        const QString program = QLatin1String(recovering.program);
        QStringList expected;
        for (const Copy& c : before) {
            if (c.program == program)
                expected << key(c);
        }
        if (expected.isEmpty())
            continue;
        const int rounds = recovering.oneDocument ? int(expected.size()) : 1;
        bool restored = true;
        for (int round = 1; round <= rounds && restored; ++round)
            restored = RestoreCopies(program, recovering.oneDocument ? 1 : int(expected.size()), round);
        if (!restored)
            break;
        QStringList after;
        for (const Copy& c : Copies()) {
            if (c.program == program)
                after << key(c);
        }
        expected.sort();
        after.sort();
        if (after != expected) {
            Fault(QStringLiteral("%1's recovery copies did not restore as they were:\nbefore:\n%2\nafter:\n%3")
                      .arg(program, expected.join(u'\n').left(3000), after.join(u'\n').left(3000)));
        }
        m_restored += int(expected.size());
    }
    StopProcess(jwm);
}

bool Soak::RestoreCopies(const QString& program, int offers, int round)
{
    Note(QStringLiteral("%1 restores %2 recovery copies (start %3)").arg(program).arg(offers).arg(round));
    QProcess restoring;
    restoring.setProcessEnvironment(ProgramEnvironment());
    restoring.setWorkingDirectory(m_session->Home());
    restoring.setProcessChannelMode(QProcess::MergedChannels);
    restoring.setStandardOutputFile(m_log, QIODevice::Append);
    restoring.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=%1").arg(m_uid), QStringLiteral("--regid=%1").arg(m_uid),
                     QStringLiteral("--clear-groups"), QStringLiteral("--"), m_session->Home() + u'/' + program});
    if (!restoring.waitForStarted(kWaitLimitMs)) {
        Fault(program + QStringLiteral(" did not start to restore its copies"));
        return false;
    }
    // Each copy is offered in turn; Yes (the default) restores it.
    QStringList answered;
    bool offered = true;
    for (int i = 0; i < offers && offered; ++i) {
        QString offer;
        const bool came = WaitUntil([&] {
            for (const ClientWindow& w : m_windows->Clients()) {
                if (w.pid == restoring.processId() && !answered.contains(w.hex())) {
                    if (w.title == u"Information")
                        offer = w.hex();
                    else if (w.title == u"Warning")
                        offer = QStringLiteral("warning ") + w.hex();
                }
            }
            return !offer.isEmpty() || !ProcessRuns(restoring.processId());
        });
        if (!came || offer.isEmpty() || offer.startsWith(QStringLiteral("warning"))) {
            Fault(QStringLiteral("%1 did not offer the recovery copy %2 of %3%4")
                      .arg(program).arg(i + 1).arg(offers)
                      .arg(offer.isEmpty() ? QString() : QStringLiteral(": it showed a warning instead")));
            offered = false;
            break;
        }
        answered << offer;
        m_session->Activate(offer);
        m_session->Keys({QStringLiteral("Return")});
        WaitUntil([&] { return m_session->WindowsNamed(QStringLiteral("^Information$")).indexOf(offer) < 0; });
    }
    // The program holds the restored documents as changed ones; ended as a logout ends it,
    // it keeps them in copies again, which must hold what the first ones held.
    WaitUntil([&] {
        for (const ClientWindow& w : m_windows->Clients()) {
            if (w.pid == restoring.processId() && w.title != u"Information")
                return m_windows->PingAndWait(w, 5000);
        }
        return false;
    });
    if (restoring.state() != QProcess::NotRunning)
        ::kill(pid_t(restoring.processId()), SIGTERM);
    if (!restoring.waitForFinished(kWaitLimitMs)) {
        Fault(program + QStringLiteral(" did not end after restoring its copies"));
        StopProcess(restoring);
        return false;
    }
    return offered;
}

TEST_F(Soak, OneMinute)
{
    ASSERT_NO_FATAL_FAILURE(Prepare());
    if (IsSkipped())
        return;
    if (!StartSession())
        return;
    const QDeadlineTimer deadline(qint64(m_minutes) * 60 * 1000);
    while (!deadline.hasExpired() && m_faults.isEmpty()) {
        if (!SessionAlive()) {
            // The input turned the session off (Sarnel's Shutdown, the desktop's Turn off).
            int exitCode = -1;
            m_session->WaitForSessionEnd(&exitCode);
            CheckEndedSession(QStringLiteral("by its own command"));
            if (!m_faults.isEmpty() || !StartSession())
                break;
            continue;
        }
        if (!Step())
            break;
    }
    EndSession();
    const int requests = int(ReadSmallFile(m_session->Root() + QStringLiteral("/user/actions.log")).count(u'\n'));
    std::cout << "Soak: " << requests << " power request(s) recorded" << std::endl;
    EXPECT_TRUE(m_faults.isEmpty()) << "seed " << m_seed << ": " << m_faults.size() << " fault(s)";
}

} // namespace
