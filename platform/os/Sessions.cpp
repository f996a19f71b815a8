/*
 * Turns a start record into a host program, its arguments and working folder, then starts it,
 * records it or logs it. ResolveSession maps the program. Bare names go to the outside programs'
 * table, then the program folder, then PATH. Other names go through the drive mapping. Batch files
 * run through /bin/sh, DOS types are wrapped by the command.com entry, and terminal types by the
 * terminal command. DosStartSession sends the resolved start to the installed SessionRecorder,
 * else the session log, else a system action, else a spawn. Recorded sessions get process ids
 * above kFirstRecordedProcess, so WaitForSession, SessionEndDescriptor and DosKillProcess pass
 * those ids to the recorder instead of the kernel.
 */
#include "platform/os/Sessions.h"

#include "platform/os/CommandLine.h"
#include "platform/os/FileStat.h"
#include "platform/os/CaseInsensitiveMatch.h"
#include "platform/os/HostNames.h"
#include "platform/os/OutsidePrograms.h"
#include "platform/os/Paths.h"
#include "platform/os/Spawn.h"
#include "platform/os/SystemActions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace os2 {

namespace {

// When set, DosStartSession hands each start to it rather than starting anything, and waits and
// kills of recorded ids go to it.
std::atomic<SessionRecorder*> recorder{nullptr};
// Number of live ScopedRealSessions; while above zero, the default test log no longer takes the
// starts.
std::atomic<int> realSessions{0};
// Pre-incremented on use, so the first session id is 1 and 0 is never handed out.
std::atomic<ULONG> lastSessionId{0};
// Process ids of recorded sessions lie above every real one (the kernel's limit is 2^22).
constexpr ULONG kFirstRecordedProcess = 0x40000000;
// Pre-incremented too, so the first recorded id is 0x40000001 and every recorded id passes the `>
// kFirstRecordedProcess` tests below.
std::atomic<ULONG> lastRecordedProcess{kFirstRecordedProcess};

// Set in a child's environment by childEnvironment and read back in the child by
// CurrentSessionHints.
const char* const kHintInvisible = "QOR_SESSION_INVISIBLE";
const char* const kHintBackground = "QOR_SESSION_BACKGROUND";

// "notepad.exe" is bare; "C:x.exe", "tools\x.exe" and "bin/x" are not.
bool isBareName(const QString& name)
{
    return !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char(':'));
}

// Case is ignored, so "A.EXE" has ".exe".
bool hasExtension(const QString& name, const char* ext)
{
    return name.endsWith(QLatin1String(ext), Qt::CaseInsensitive);
}

// Whether a host path names an entry (a link: where it leads) of that kind.
bool hostIs(const QString& path, FileKind kind)
{
    FileStat st;
    return StatHostPath(path, &st) && st.targetKind == kind;
}

bool hostExists(const QString& path)
{
    FileStat st;
    return StatHostPath(path, &st);
}

// The entry of a host folder named `name` without regard to case, "" when none.
QString findInFolder(const QString& folder, const QString& name)
{
    // The exact name is tried first, so among entries differing only by case the exact one wins
    // and no folder scan is needed.
    const QString exact = folder + QLatin1Char('/') + name;
    if (hostExists(exact))
        return exact;
    const QString match = CaseInsensitiveMatch(folder, name);
    return match.isEmpty() ? QString() : folder + QLatin1Char('/') + match;
}

// "X.exe" and "X.com" are also found as "X".
QStringList candidateNames(const QString& name)
{
    // The name as given comes first: "Tool.EXE" gives {"Tool.EXE", "Tool"}, 4 being the length of
    // ".exe" and ".com".
    QStringList names{name};
    if (hasExtension(name, ".exe") || hasExtension(name, ".com"))
        names << name.left(name.size() - 4);
    return names;
}

// Whether a host file can be started: 0, or the code that a start of it gives.
APIRET checkProgram(const QString& host)
{
    // stat follows links, so a link to a runnable file passes. A folder, or a file with no x bit
    // for anyone, gives ERROR_ACCESS_DENIED, which ResolveSession checks for batch files.
    struct stat st;
    if (stat(HostNameToBytes(host).constData(), &st) != 0)
        return ERROR_FILE_NOT_FOUND;
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0)
        return ERROR_ACCESS_DENIED;
    return NO_ERROR;
}

// A program given with a drive or a folder.
APIRET resolvePath(const QString& name, QString* host)
{
    const QString full = FullPath(name);
    if (full.isEmpty())
        return ERROR_PATH_NOT_FOUND;
    for (const QString& candidate : candidateNames(full)) {
        // A candidate that cannot be mapped to a host path ends the search at once, without trying
        // the shorter name.
        const QString path = ToHostPath(candidate);
        if (path.isEmpty())
            return ERROR_PATH_NOT_FOUND;
        if (hostExists(path)) {
            *host = path;
            return NO_ERROR;
        }
    }
    // When nothing is found, the folder part decides the error. "C:\DOCS\x.exe" looks at
    // "C:\DOCS\". Without any backslash, lastIndexOf gives -1, and +1 leaves an empty folder part.
    const QString parent = ToHostPath(full.left(full.lastIndexOf(QLatin1Char('\\')) + 1));
    return hostIs(parent, FileKind::Folder) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

QString ownProgramFolder()
{
    const QString program = HostProgramFile();
    // The length is at least 1: "/usr/bin/qor" gives "/usr/bin", and "/qor" gives "/".
    return program.left(std::max<qsizetype>(1, program.lastIndexOf(QLatin1Char('/'))));
}

// The suite's programs lie beside the running program or in the home folder, their tools
// below a Utils folder there; they take the suite's own paths. Any other program is the
// host's (found in PATH, or a user's file), and knows no drive letters.
bool isSuiteProgram(const QString& host)
{
    // Plain string comparison of the absolute folder. The '/' appended to Utils keeps "/x/Utilsy"
    // from matching while "/x/Utils/a/b" does.
    const QString folder = QFileInfo(host).absolutePath();
    for (const QString& root : {ownProgramFolder(), ToHostPath(QorHome() + QLatin1Char('\\'))}) {
        if (root.isEmpty())
            continue;
        const QString utils = root + QStringLiteral("/Utils");
        if (folder == root || folder == utils || folder.startsWith(utils + QLatin1Char('/')))
            return true;
    }
    return false;
}

// A bare name: the program folder, then PATH.
APIRET resolveBare(const QString& name, QString* host)
{
    // Every candidate is looked for in the program folder, without regard to case, before PATH is
    // tried. In PATH each candidate is tried as given, then in lower case: "Tool.EXE", "tool.exe",
    // "Tool", "tool".
    const QString programFolder = ownProgramFolder();
    for (const QString& candidate : candidateNames(name)) {
        const QString found = findInFolder(programFolder, candidate);
        if (!found.isEmpty()) {
            *host = found;
            return NO_ERROR;
        }
    }
    for (const QString& candidate : candidateNames(name)) {
        for (const QString& variant : {candidate, candidate.toLower()}) {
            const QString found = FindInPath(variant);
            if (!found.isEmpty()) {
                *host = found;
                return NO_ERROR;
            }
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

QString workingFolder(const STARTDATA& data)
{
    // An unmapped current folder gives "", which ResolveSession later reports as
    // ERROR_PATH_NOT_FOUND.
    if (data.InheritOpt == SSF_INHERTOPT_PARENT)
        return ToHostPath(CurrentFolder());
    // The real working folder never changes: it is the one the process started in.
    return HostWorkingFolder();
}

// Data, working folder and action stay, so a recorded or logged failure still shows what was
// asked.
SessionStart failedStart(SessionStart start, APIRET rc)
{
    start.rc = rc;
    start.program.clear();
    start.arguments.clear();
    return start;
}

QStringList childEnvironment(const STARTDATA& data)
{
    // Both hints are first removed, so hints this process was itself started with do not pass on
    // unless the record asks for them again.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QString::fromLatin1(kHintInvisible));
    env.remove(QString::fromLatin1(kHintBackground));
    if (data.PgmControl & SSF_CONTROL_INVISIBLE)
        env.insert(QString::fromLatin1(kHintInvisible), QStringLiteral("1"));
    if (data.FgBg == SSF_FGBG_BACK)
        env.insert(QString::fromLatin1(kHintBackground), QStringLiteral("1"));
    // Entries are NUL-separated ("A=1\0B=2\0") and override the inherited ones. An entry without
    // '=', or one starting with it, is skipped.
    for (const QString& entry : data.Environment.split(QChar(0), Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq > 0)
            env.insert(entry.left(eq), entry.mid(eq + 1));
    }
    return env.toStringList();
}

QJsonValue text(const QString& s)
{
    // A null text is written as JSON null and an empty one as "", so the log keeps the two apart.
    // textOf reverses this.
    return s.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(s);
}

QString textOf(const QJsonValue& v)
{
    if (!v.isString())
        return QString();
    const QString s = v.toString();
    return s.isNull() ? QStringLiteral("") : s;
}

bool appendToLog(const QString& path, const SessionStart& start)
{
    // The static mutex keeps threads of this process from interleaving lines. Each line is one
    // write to a file opened for appending. A short write counts as failure.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const QByteArray line = SessionLogLine(start) + '\n';
    const int fd = open(HostNameToBytes(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = write(fd, line.constData(), size_t(line.size())) == line.size();
    close(fd);
    return written;
}

bool isZombie(pid_t pid)
{
    // A process whose stat file cannot be read counts as ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The state comes after the last ')', because the command name in parentheses may itself hold
    // ')' or spaces. In "12 (a) b) Z 1", it is the "Z" two places after the last ')'.
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

} // namespace

STARTDATA IndependentStartRecord(const QString& program, const QString& inputs)
{
    STARTDATA data;
    data.Length = 60;
    data.Related = SSF_RELATED_INDEPENDENT;
    data.FgBg = SSF_FGBG_FORE;
    data.TraceOpt = SSF_TRACEOPT_NONE;
    // Null texts become "", so the record never holds null program or input texts. The title is
    // the name.
    data.PgmName = program.isNull() ? QStringLiteral("") : program;
    data.PgmTitle = data.PgmName;
    data.PgmInputs = inputs.isNull() ? QStringLiteral("") : inputs;
    data.InheritOpt = SSF_INHERTOPT_PARENT;
    data.SessionType = SSF_TYPE_DEFAULT;
    data.PgmControl = SSF_CONTROL_VISIBLE;
    data.InitXSize = 200;
    data.InitYSize = 140;
    return data;
}

QString StartFolder(const QString& workDir)
{
    // "C:\DOCS\" becomes "C:\DOCS", while a root such as "C:\" (3 characters) keeps its backslash.
    if (workDir.size() > 3 && workDir.endsWith(u'\\'))
        return workDir.chopped(1);
    return workDir;
}

SessionStart ResolveSession(const STARTDATA& data)
{
    SessionStart start;
    start.data = data;
    // The kept start holds no pointer into the caller's record.
    start.data.ObjectBuffer = nullptr;
    start.workingFolder = workingFolder(data);
    QStringList arguments = SplitArguments(data.PgmInputs);
    // No program name asks for the command processor, as on the original system.
    const QString name = data.PgmName.isEmpty() ? QStringLiteral("cmd.exe") : data.PgmName;

    const USHORT type = data.SessionType;
    // An unknown type fails before any program is looked up.
    if (type != SSF_TYPE_DEFAULT && type != SSF_TYPE_FULLSCREEN && type != SSF_TYPE_WINDOWABLEVIO
        && type != SSF_TYPE_PM && type != SSF_TYPE_VDM && type != SSF_TYPE_WINDOWEDVDM)
        return failedStart(start, ERROR_INVALID_PARAMETER);

    bool terminal = type == SSF_TYPE_FULLSCREEN || type == SSF_TYPE_WINDOWABLEVIO;
    OutsideCommand outside;
    // Only bare names are looked up among outside programs. An action (reboot or power off)
    // returns at once without a program, and DosStartSession performs it.
    if (isBareName(name) && LookUpOutsideProgram(name, arguments, &outside)) {
        if (outside.rc != NO_ERROR)
            return failedStart(start, outside.rc);
        if (!outside.action.isEmpty()) {
            start.action = outside.action;
            return start;
        }
        start.program = outside.program;
        arguments = outside.arguments;
        terminal = terminal || outside.terminal;
    } else {
        QString host;
        const APIRET rc = isBareName(name) ? resolveBare(name, &host) : resolvePath(name, &host);
        if (rc != NO_ERROR)
            return failedStart(start, rc);
        // A host program gets the files it is given as host paths ("C:\DOCS\a.txt" is
        // $HOME/DOCS/a.txt with the default drives); other arguments stay as they are.
        if (!isSuiteProgram(host)) {
            for (QString& argument : arguments)
                argument = HostArgument(argument);
        }
        // A .cmd or .bat file that is not marked runnable becomes the first argument of /bin/sh.
        // "X.CMD a" runs as /bin/sh <host path of X.CMD> a.
        APIRET check = checkProgram(host);
        // A batch file runs as the command processor would run it.
        if (check == ERROR_ACCESS_DENIED && hostIs(host, FileKind::Regular)
            && (hasExtension(host, ".cmd") || hasExtension(host, ".bat"))) {
            arguments.prepend(host);
            host = QStringLiteral("/bin/sh");
            check = NO_ERROR;
        }
        if (check != NO_ERROR)
            return failedStart(start, check);
        start.program = host;
    }

    // The lookup's return value is ignored; only dos.rc decides. The resolved program becomes
    // command.com's first argument.
    if (type == SSF_TYPE_VDM || type == SSF_TYPE_WINDOWEDVDM) {
        OutsideCommand dos;
        LookUpOutsideProgram(QStringLiteral("command.com"), QStringList{start.program} + arguments, &dos);
        if (dos.rc != NO_ERROR)
            return failedStart(start, dos.rc);
        start.program = dos.program;
        arguments = dos.arguments;
    }
    // Applied after the DOS wrap, so a terminal wraps the whole command. Wrapper {"xterm","-e"}
    // gives program xterm with arguments {"-e", program, arguments...}.
    if (terminal) {
        QStringList wrapper = TerminalCommand();
        if (wrapper.isEmpty())
            return failedStart(start, ERROR_FILE_NOT_FOUND);
        arguments = wrapper.mid(1) + QStringList{start.program} + arguments;
        start.program = wrapper.first();
    }
    start.arguments = arguments;
    // Checked last, so a program that cannot be found reports its own error first.
    if (start.workingFolder.isEmpty() || !hostIs(start.workingFolder, FileKind::Folder))
        return failedStart(start, ERROR_PATH_NOT_FOUND);
    return start;
}

bool SessionRecorder::waitFor(ULONG, int, int* exitCode)
{
    if (exitCode)
        *exitCode = -1;
    return true;
}

APIRET SessionRecorder::kill(ULONG)
{
    return NO_ERROR;
}

APIRET RecordedSessions::kill(ULONG processId)
{
    // Every kill is kept, in order, and succeeds.
    killed.append(processId);
    return NO_ERROR;
}

APIRET RecordedSessions::record(const SessionStart& start)
{
    // Every start is kept, failed ones too. The result is the start's own code unless forceResult
    // is set.
    starts.append(start);
    return forceResult ? forcedResult : start.rc;
}

bool RecordedSessions::waitFor(ULONG, int, int* code)
{
    // Every call is counted. While `running`, the wait ends as a timeout would.
    ++waits;
    if (running)
        return false;
    if (code)
        *code = exitCode;
    return true;
}

void SetSessionRecorder(SessionRecorder* r)
{
    // nullptr removes the recorder, so starts are logged or spawned again.
    recorder.store(r);
}

ScopedRealSessions::ScopedRealSessions()
{
    // A counter rather than a flag, so nested scopes work.
    ++realSessions;
}

ScopedRealSessions::~ScopedRealSessions()
{
    --realSessions;
}

QString SessionLogPath()
{
    const QString set = HostEnvironmentValue("QOR_SESSION_LOG");
    // An explicit log always wins. Outside tests (QOR_TEST empty) there is otherwise no log. Tests
    // default to the runtime folder, or the temporary folder when it is missing.
    if (!set.isEmpty() || qEnvironmentVariableIsEmpty("QOR_TEST"))
        return set;
    QString folder = HostEnvironmentValue("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !hostIs(folder, FileKind::Folder))
        folder = HostTempFolder();
    return folder + QStringLiteral("/qor-sessions.log");
}

APIRET DosStartSession(const STARTDATA* data, ULONG* sessionId, ULONG* processId)
{
    if (!data)
        return ERROR_INVALID_PARAMETER;
    SessionStart start = ResolveSession(*data);
    start.starter = getpid();
    APIRET rc = start.rc;

    // A log named by the environment always records; the default one of tests gives way to
    // ScopedRealSessions.
    const QString log = SessionLogPath();
    const bool logged = !qEnvironmentVariableIsEmpty("QOR_SESSION_LOG") || (!log.isEmpty() && realSessions.load() == 0);
    // Order of precedence is recorder, log, action, spawn. Only the last two start anything. The
    // recorder's result replaces the resolved code, and a process id is given only when it
    // recordsProcesses.
    if (SessionRecorder* r = recorder.load()) {
        rc = r->record(start);
        if (rc == NO_ERROR && processId && r->recordsProcesses())
            *processId = ++lastRecordedProcess;
    } else if (logged) {
        // A failed log write turns a good start into ERROR_WRITE_FAULT; a failed start keeps its
        // own code.
        if (!appendToLog(log, start) && rc == NO_ERROR)
            rc = ERROR_WRITE_FAULT;
    } else if (rc == NO_ERROR && !start.action.isEmpty()) {
        // Any action other than "reboot" powers off.
        const SystemAction action = start.action == u"reboot" ? SystemAction::Reboot : SystemAction::PowerOff;
        const QString origin = (data->PgmName + QLatin1Char(' ') + data->PgmInputs).trimmed();
        if (!PerformSystemAction(action, origin))
            rc = ERROR_ACCESS_DENIED;
    } else if (rc == NO_ERROR) {
        pid_t pid = 0;
        // The flag given is true for every session not started as SSF_RELATED_CHILD.
        rc = SpawnProgram(start.program, start.arguments, start.workingFolder, childEnvironment(*data),
                          data->Related != SSF_RELATED_CHILD, &pid);
        if (rc == NO_ERROR && processId)
            *processId = ULONG(pid);
    }
    if (rc != NO_ERROR) {
        // Up to ObjectBuffLen - 1 characters are copied: length 5 and "PROGRAM.EXE" give "PROG",
        // and 0 gives "".
        if (data->ObjectBuffer)
            *data->ObjectBuffer = data->PgmName.left(data->ObjectBuffLen ? int(data->ObjectBuffLen) - 1 : 0);
        return rc;
    }
    // Session ids are taken only by successful starts.
    if (sessionId)
        *sessionId = ++lastSessionId;
    return NO_ERROR;
}

bool WaitForSession(ULONG processId, int timeoutMs, int* exitCode)
{
    if (processId > kFirstRecordedProcess) {
        // Once its recorder is gone a recorded session has ended, without an exit code.
        if (SessionRecorder* r = recorder.load())
            return r->waitFor(processId, timeoutMs, exitCode);
        if (exitCode)
            *exitCode = -1;
        return true;
    }
    const pid_t pid = pid_t(processId);
    if (pid <= 0)
        return false;
    // The process's end is waited for on its descriptor (through the system call: glibc's
    // header declares its wrapper without C linkage); where the system has none, the state is
    // asked again every few milliseconds.
    const int ending = int(::syscall(SYS_pidfd_open, pid, 0));
    const auto closeEnding = qScopeGuard([ending] {
        if (ending >= 0)
            ::close(ending);
    });
    int status = 0;
    // It has ended: its exit code when it was a child of ours and is collected now.
    const auto ended = [&](bool collected) {
        if (exitCode)
            *exitCode = collected && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    };
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Each round first tries to collect the process without blocking, so a child that ended
        // gives its exit code.
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return ended(true);
        // Not a child of ours: it can only be watched until it is gone (or a zombie that a
        // container's first process may never collect).
        if (r < 0 && errno == ECHILD && (kill(pid, 0) != 0 || isZombie(pid)))
            return ended(false);
        // A timeout of 0 or less still gets one check before false is returned.
        const qint64 left = timeoutMs - waited.elapsed();
        if (left <= 0)
            return false;
        if (ending < 0) {
            QThread::msleep(10);
            continue;
        }
        pollfd end{ending, POLLIN, 0};
        const int ready = ::poll(&end, 1, int(left));
        // The descriptor turns readable when the process ends. The exit code is given only if it
        // can be collected now.
        if (ready > 0)
            return ended(waitpid(pid, &status, WNOHANG) == pid);
        // An interrupted poll simply retries. Other poll errors sleep 10 ms rather than spin.
        if (ready < 0 && errno != EINTR)
            QThread::msleep(10);
    }
}

int SessionEndDescriptor(ULONG processId)
{
    // 0 and recorded ids have no kernel process. The caller owns and closes a returned descriptor.
    if (processId == 0 || processId > kFirstRecordedProcess)
        return -1;
    // Closed on exec as it is made.
    return int(::syscall(SYS_pidfd_open, pid_t(processId), 0));
}

APIRET DosKillProcess(ULONG action, ULONG processId)
{
    if (action != DKP_PROCESS && action != DKP_PROCESSTREE)
        return ERROR_INVALID_PARAMETER;
    if (processId > kFirstRecordedProcess) {
        SessionRecorder* r = recorder.load();
        return r ? r->kill(processId) : APIRET(ERROR_INVALID_PROCID);
    }
    const pid_t pid = pid_t(processId);
    if (pid <= 0)
        return ERROR_INVALID_PROCID;
    // Only a child not yet collected: its id cannot have gone to another process meanwhile.
    siginfo_t info = {};
    // WNOWAIT leaves the child uncollected, so a later WaitForSession still gets its exit code.
    // Any error, such as not being our child, gives ERROR_INVALID_PROCID. Both actions kill only
    // pid itself.
    if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return ERROR_INVALID_PROCID;
    // si_pid stays 0 while the child runs, which leads to SIGKILL.
    if (info.si_pid == pid)
        return NO_ERROR; // it has ended already and waits to be collected
    return kill(pid, SIGKILL) == 0 ? NO_ERROR : APIRET(ERROR_INVALID_PROCID);
}

QByteArray SessionLogLine(const SessionStart& start)
{
    const STARTDATA& d = start.data;
    // One object per start, with the same keys ReadSessionLog reads back, plus the time, which is
    // not read back.
    QJsonObject o{
        {QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs)},
        {QStringLiteral("starter"), start.starter},
        {QStringLiteral("Length"), d.Length},
        {QStringLiteral("Related"), d.Related},
        {QStringLiteral("FgBg"), d.FgBg},
        {QStringLiteral("TraceOpt"), d.TraceOpt},
        {QStringLiteral("PgmTitle"), text(d.PgmTitle)},
        {QStringLiteral("PgmName"), text(d.PgmName)},
        {QStringLiteral("PgmInputs"), text(d.PgmInputs)},
        {QStringLiteral("TermQ"), text(d.TermQ)},
        {QStringLiteral("Environment"), text(d.Environment)},
        {QStringLiteral("InheritOpt"), d.InheritOpt},
        {QStringLiteral("SessionType"), d.SessionType},
        {QStringLiteral("IconFile"), text(d.IconFile)},
        {QStringLiteral("PgmHandle"), qint64(d.PgmHandle)},
        {QStringLiteral("PgmControl"), d.PgmControl},
        {QStringLiteral("InitXPos"), d.InitXPos},
        {QStringLiteral("InitYPos"), d.InitYPos},
        {QStringLiteral("InitXSize"), d.InitXSize},
        {QStringLiteral("InitYSize"), d.InitYSize},
        {QStringLiteral("Reserved"), d.Reserved},
        {QStringLiteral("ObjectBuffLen"), qint64(d.ObjectBuffLen)},
        {QStringLiteral("rc"), qint64(start.rc)},
        {QStringLiteral("program"), start.program},
        {QStringLiteral("arguments"), QJsonArray::fromStringList(start.arguments)},
        {QStringLiteral("folder"), start.workingFolder},
        {QStringLiteral("action"), start.action},
    };
    // Compact output has no newline inside, so each start is one line.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QVector<SessionStart> ReadSessionLog(const QString& path)
{
    QVector<SessionStart> starts;
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return starts;
    // Lines that are not an object (blank or cut short) are skipped. Missing keys read as 0 or "".
    while (!log.atEnd()) {
        const QJsonDocument doc = QJsonDocument::fromJson(log.readLine());
        if (!doc.isObject())
            continue;
        const QJsonObject o = doc.object();
        SessionStart s;
        STARTDATA& d = s.data;
        // Values are cut to 16 bits as the record's fields hold them.
        auto u16 = [&](const char* key) { return USHORT(o.value(QLatin1String(key)).toInt()); };
        d.Length = u16("Length");
        d.Related = u16("Related");
        d.FgBg = u16("FgBg");
        d.TraceOpt = u16("TraceOpt");
        d.PgmTitle = textOf(o.value(QLatin1String("PgmTitle")));
        d.PgmName = textOf(o.value(QLatin1String("PgmName")));
        d.PgmInputs = textOf(o.value(QLatin1String("PgmInputs")));
        d.TermQ = textOf(o.value(QLatin1String("TermQ")));
        d.Environment = textOf(o.value(QLatin1String("Environment")));
        d.InheritOpt = u16("InheritOpt");
        d.SessionType = u16("SessionType");
        d.IconFile = textOf(o.value(QLatin1String("IconFile")));
        // toInteger keeps values beyond the int range.
        d.PgmHandle = ULONG(o.value(QLatin1String("PgmHandle")).toInteger());
        d.PgmControl = u16("PgmControl");
        d.InitXPos = SHORT(o.value(QLatin1String("InitXPos")).toInt());
        d.InitYPos = SHORT(o.value(QLatin1String("InitYPos")).toInt());
        d.InitXSize = u16("InitXSize");
        d.InitYSize = u16("InitYSize");
        d.Reserved = u16("Reserved");
        d.ObjectBuffLen = ULONG(o.value(QLatin1String("ObjectBuffLen")).toInteger());
        s.rc = APIRET(o.value(QLatin1String("rc")).toInteger());
        s.program = o.value(QLatin1String("program")).toString();
        for (const QJsonValue& a : o.value(QLatin1String("arguments")).toArray())
            s.arguments << a.toString();
        s.workingFolder = o.value(QLatin1String("folder")).toString();
        s.action = o.value(QLatin1String("action")).toString();
        s.starter = o.value(QLatin1String("starter")).toInteger();
        starts.append(s);
    }
    return starts;
}

SessionHints CurrentSessionHints()
{
    SessionHints hints;
    // Only exactly "1" counts, as childEnvironment sets it.
    hints.invisible = qEnvironmentVariable(kHintInvisible) == u"1";
    hints.background = qEnvironmentVariable(kHintBackground) == u"1";
    return hints;
}

} // namespace os2
