#pragma once
// Starting programs as sessions: the session start record and DosStartSession, the one
// start operation of the suite.
//
// A program is always started with an argument list, never through a shell. The record's
// PgmInputs is split by the system's rule (SplitArguments). The program name is an OS/2
// path (through the drive table) or a bare name: first the table of outside programs
// (OutsidePrograms.h), then the program folder, then PATH; "X.exe" is found as "X" when only
// that exists. The suite's own programs (beside the running program or in the home folder,
// or below a Utils folder there) get the arguments as given; any other program is the
// host's, and an argument that is an OS/2 path of a mapped drive reaches it as a host path.
// The working folder is the emulated current folder for InheritOpt 1, the starting
// process's own start folder for 0. Nothing waits for the started program.
//
// Recording: when a recorder is installed, or QOR_SESSION_LOG names a file, every request is
// resolved and recorded and nothing is started. Under QOR_TEST starts are recorded (to
// SessionLogPath()) unless a test asks for real ones with ScopedRealSessions.

#include "platform/os/Os2Types.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>

namespace os2 {

enum : USHORT {
    SSF_RELATED_INDEPENDENT = 0,
    SSF_RELATED_CHILD = 1,
    SSF_FGBG_FORE = 0,
    SSF_FGBG_BACK = 1,
    SSF_TRACEOPT_NONE = 0,
    SSF_INHERTOPT_SHELL = 0,
    SSF_INHERTOPT_PARENT = 1,
    SSF_TYPE_DEFAULT = 0,
    SSF_TYPE_FULLSCREEN = 1,
    SSF_TYPE_WINDOWABLEVIO = 2,
    SSF_TYPE_PM = 3,
    SSF_TYPE_VDM = 4,
    SSF_TYPE_WINDOWEDVDM = 7,
    SSF_CONTROL_VISIBLE = 0,
    SSF_CONTROL_INVISIBLE = 0x0001,
    SSF_CONTROL_MAXIMIZE = 0x0002,
    SSF_CONTROL_MINIMIZE = 0x0004,
    SSF_CONTROL_NOAUTOCLOSE = 0x0008,
    SSF_CONTROL_SETPOS = 0x8000,
};

// The 60-byte session start record. A null QString stands for a null pointer; the Parts
// tell where an empty text, not a null one, is passed.
struct STARTDATA {
    USHORT Length = 60;
    USHORT Related = 0;
    USHORT FgBg = 0;
    USHORT TraceOpt = 0;
    QString PgmTitle;
    QString PgmName;
    QString PgmInputs;
    QString TermQ;
    QString Environment; // "NAME=value" entries separated by '\0', added to the inherited ones
    USHORT InheritOpt = 0;
    USHORT SessionType = 0;
    QString IconFile;
    ULONG PgmHandle = 0;
    USHORT PgmControl = 0;
    SHORT InitXPos = 0;
    SHORT InitYPos = 0;
    USHORT InitXSize = 0;
    USHORT InitYSize = 0;
    USHORT Reserved = 0;
    QString* ObjectBuffer = nullptr; // receives the program name when the start fails
    ULONG ObjectBuffLen = 0;
};

// The start record the suite's starters share: an independent, visible foreground session
// of the default type, titled with the program's name, that inherits the starter's current
// drive and folder, 200 x 140 where it opens a window; empty texts, never null ones. A
// starter changes the fields it decides itself.
STARTDATA IndependentStartRecord(const QString& program, const QString& inputs);

// Starts a session. Result codes: NO_ERROR; ERROR_FILE_NOT_FOUND (no such program);
// ERROR_PATH_NOT_FOUND (its folder, its drive or the working folder is missing);
// ERROR_ACCESS_DENIED (a folder, no execute permission); ERROR_BAD_EXE_FORMAT (not a
// program); ERROR_NOT_SUPPORTED (DOS and Windows sessions without QOR_DOS_EMULATOR, or an
// outside program that does not exist here); ERROR_INVALID_PARAMETER (no record, an unknown
// session type, parameters an outside program refuses).
// The process id is that of the started program; a child session (Related 1) can be waited
// for with WaitForSession, an independent one cannot be and leaves nothing to collect.
APIRET DosStartSession(const STARTDATA* data, ULONG* sessionId = nullptr, ULONG* processId = nullptr);

// The folder a starter makes current for a working folder given with its trailing "\":
// without that "\", except at a drive root ("c:\apps\" gives "c:\apps"; "c:\", "c:\apps"
// and "" stay as they are).
QString StartFolder(const QString& workDir);

// Waits up to timeoutMs for a child session to end; true when it did (its exit code in
// *exitCode, or -1 when it was killed by a signal). 0 only looks.
bool WaitForSession(ULONG processId, int timeoutMs, int* exitCode = nullptr);
// A descriptor, the caller's to close, that becomes readable when the session's process has
// ended, so that a window can learn of the end without asking again and again; -1 where
// there is none (a recorded session, one already gone, a system without such descriptors).
int SessionEndDescriptor(ULONG processId);

enum : ULONG {
    DKP_PROCESSTREE = 0,
    DKP_PROCESS = 1,
};

// Ends a child session that is no longer waited for, at once (SIGKILL: it writes nothing
// more); WaitForSession then collects it. Only a child session of this process can be
// ended: any other process id gives ERROR_INVALID_PROCID, as does one that has ended and
// been collected. The action (DKP_PROCESS, DKP_PROCESSTREE) ends the process either way:
// the suite's child sessions start none of their own.
APIRET DosKillProcess(ULONG action, ULONG processId);

// What a request resolves to.
struct SessionStart {
    STARTDATA data;          // the request (ObjectBuffer left out)
    APIRET rc = NO_ERROR;    // the start's result when nothing else fails at start time
    QString program;         // the host program to run; "" when rc != 0 or for an action
    QStringList arguments;   // its argument list, without the program itself
    QString workingFolder;   // host folder the program starts in
    QString action;          // an outside program carried out in this process ("poweroff", "reboot")
    qint64 starter = 0;      // process id of the starting process (filled when recorded)
};

// Resolves a request without starting anything.
SessionStart ResolveSession(const STARTDATA& data);

// Takes the place of starting: receives every request; its result becomes the start's result.
class SessionRecorder {
public:
    virtual ~SessionRecorder() = default;
    virtual APIRET record(const SessionStart& start) = 0;
    // Whether a successful start gives out a process id of its own (never one of a real
    // process), for WaitForSession to ask `waitFor` about; without one (the default) a
    // recorded start leaves nothing to wait for.
    virtual bool recordsProcesses() const { return false; }
    virtual bool waitFor(ULONG processId, int timeoutMs, int* exitCode);
    // A recorded session that DosKillProcess ends; NO_ERROR unless the recorder says other.
    virtual APIRET kill(ULONG processId);
};

// Keeps every request; answers with the resolved result, or with `result` when set. With
// `processes` set its sessions can be waited for: they end with `exitCode`, or never while
// `running` is set; `waits` counts the looks at them, and the ones killed are kept in `killed`.
class RecordedSessions : public SessionRecorder {
public:
    APIRET record(const SessionStart& start) override;
    bool recordsProcesses() const override { return processes; }
    bool waitFor(ULONG processId, int timeoutMs, int* exitCode) override;
    APIRET kill(ULONG processId) override;
    QVector<SessionStart> starts;
    QVector<ULONG> killed;
    APIRET forcedResult = NO_ERROR;
    bool forceResult = false;
    bool processes = false;
    int exitCode = 0;
    bool running = false;
    std::atomic<int> waits{0};
};

// Installs a recorder (not owned), or none again with nullptr.
void SetSessionRecorder(SessionRecorder* recorder);

class ScopedSessionRecorder {
public:
    explicit ScopedSessionRecorder(SessionRecorder* recorder) { SetSessionRecorder(recorder); }
    ~ScopedSessionRecorder() { SetSessionRecorder(nullptr); }
    ScopedSessionRecorder(const ScopedSessionRecorder&) = delete;
    ScopedSessionRecorder& operator=(const ScopedSessionRecorder&) = delete;
};

// While one of these lives, a test process really starts programs.
class ScopedRealSessions {
public:
    ScopedRealSessions();
    ~ScopedRealSessions();
    ScopedRealSessions(const ScopedRealSessions&) = delete;
    ScopedRealSessions& operator=(const ScopedRealSessions&) = delete;
};

// The session log: QOR_SESSION_LOG, else (under QOR_TEST) $XDG_RUNTIME_DIR/qor-sessions.log.
QString SessionLogPath();
// One line of the log: a JSON object with every field of the record, "rc", "program",
// "arguments", "folder", "action", "starter" and "time".
QByteArray SessionLogLine(const SessionStart& start);
// Reads a session log back (lines that do not parse are left out).
QVector<SessionStart> ReadSessionLog(const QString& path);

// How the starter asked this process to appear (PgmControl and FgBg of its start request);
// the suite's programs honour them.
struct SessionHints {
    bool invisible = false;
    bool background = false;
};
SessionHints CurrentSessionHints();

} // namespace os2
