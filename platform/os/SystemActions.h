#pragma once
// The one service through which the suite powers off, reboots, suspends or shuts down.
//
// Backends: a recording one (appends "time, process, action, origin" to a log and reports
// success), used whenever QOR_SYSTEM_ACTIONS=record, on the offscreen platform and in every
// test; and the real one, which asks logind (platform/bus/LogindSystemActions.h) and is used
// only with QOR_SYSTEM_ACTIONS=logind or in a real X session without QOR_TEST. Nothing else in
// the suite may act on the machine.

#include <QString>

namespace os2 {

enum class SystemAction {
    PowerOff,
    Reboot,
    Suspend,
    Standby,
    FileSystemShutdown, // flush and lock the file systems (DosShutdown)
    LogOut,             // leave the session: its programs are asked to close, the machine stays on
};

QString SystemActionName(SystemAction action); // "poweroff", "reboot", ...

class SystemActionsBackend {
public:
    virtual ~SystemActionsBackend() = default;
    // True when the request was accepted; otherwise *error says why.
    virtual bool perform(SystemAction action, const QString& origin, QString* error) = 0;
    virtual QString name() const = 0; // "record" or "logind"
};

// The backend in force for this process (chosen once, from the rules above, unless a test
// installed one).
SystemActionsBackend& CurrentSystemActions();
// Installs a backend (not owned), or the chosen one again with nullptr.
void SetSystemActionsBackend(SystemActionsBackend* backend);

// The real backend lies in the system bus's library (SystemBusLibrary, beside this one),
// loaded only when it is chosen: a program that never acts on the machine, as most do, never
// loads D-Bus for it. Its one entry (LogindSystemActionsEntry) gives the process's backend;
// one that refuses every action, saying why, where the library cannot be loaded.
inline constexpr char SystemBusLibrary[] = "libqor_bus.so";
inline constexpr char LogindSystemActionsEntry[] = "QorLogindSystemActions";
SystemActionsBackend* LoadLogindSystemActions();

// Performs an action through the backend in force. `origin` names the caller
// ("nuvap /Poweroff-", "QORSHUTDOWNDLG"). In a session (QOR_SESSION_PID names a qor-session)
// a power-off, a reboot or a logout is handed to the session instead, and true returned: the
// session asks each program to close and performs the action (through this service) once
// everything has closed, or ends; a user's Cancel in a program drops it. Outside a session a
// logout is only recorded, or refused by the real backend: there is no session to leave.
bool PerformSystemAction(SystemAction action, const QString& origin, QString* error = nullptr);

// In a session, a turn-off that the power tool carries out (its countdowns, the system's
// shutdown, the power state) is handed to the session before the tool starts: the session asks
// each program to close first, then runs the tool itself, its countdowns shown. False outside
// a session, and the caller starts the tool as it would.
bool HandTurnOffToSession();

// Where the recording backend writes: QOR_SYSTEM_ACTIONS_LOG, else
// $XDG_RUNTIME_DIR/qor-system-actions.log (or the temporary folder).
QString SystemActionsLogPath();

// The name of the backend the rules choose for this process's environment: "logind" only
// with QOR_SYSTEM_ACTIONS=logind, or in a real X session (DISPLAY set, platform not
// offscreen) with QOR_SYSTEM_ACTIONS unset; never while QOR_TEST is set. "record" otherwise.
QString ChosenSystemActionsName();

// Appends one line per request to SystemActionsLogPath():
// "2024-05-01T10:00:00.000, nuvap[4711], poweroff, nuvap /Poweroff-".
// Fails (and says why) when the log cannot be written.
class RecordingSystemActions : public SystemActionsBackend {
public:
    bool perform(SystemAction action, const QString& origin, QString* error) override;
    QString name() const override { return QStringLiteral("record"); }
};

// Installs a backend for the lifetime of this object.
class ScopedSystemActions {
public:
    explicit ScopedSystemActions(SystemActionsBackend* backend) { SetSystemActionsBackend(backend); }
    ~ScopedSystemActions() { SetSystemActionsBackend(nullptr); }
    ScopedSystemActions(const ScopedSystemActions&) = delete;
    ScopedSystemActions& operator=(const ScopedSystemActions&) = delete;
};

} // namespace os2
