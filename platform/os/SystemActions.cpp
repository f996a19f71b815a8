/*
 * Carries out power-off, reboot, suspend, standby, file-system shutdown and logout requests.
 * PerformSystemAction first tries to hand a power-off, reboot or logout to a running qor-session
 * by signal. Otherwise it passes the request to the backend in force. That backend is one a caller
 * installed through an atomic pointer, or else one chosen once per process from the environment:
 * the recording backend, which appends a line to a log file, or a logind backend loaded from a
 * shared library on first use.
 */
#include "platform/os/SystemActions.h"

#include "platform/os/HostNames.h"
#include "platform/os/Modules.h"
#include "platform/os/Paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMutex>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace os2 {

namespace {

// Checked on every CurrentSystemActions call, so an installed backend takes precedence over the
// chosen one. Storing nullptr brings the chosen one back.
std::atomic<SystemActionsBackend*> installed{nullptr};

QString processName()
{
    QString name = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    if (name.isEmpty())
        name = HostProgramFile().section(QLatin1Char('/'), -1);
    // Gives the name with the process id, such as "nuvap[4711]". The host program's file name is
    // used when there is no application object or it has no name.
    return QStringLiteral("%1[%2]").arg(name).arg(getpid());
}

// The qor-session that QOR_SESSION_PID names, when that process is one; 0 otherwise.
pid_t SessionProcess()
{
    bool ok = false;
    const qint64 pid = qEnvironmentVariable("QOR_SESSION_PID").toLongLong(&ok);
    // Values 0 and 1, and anything that is not a number, are refused without looking at /proc.
    if (!ok || pid <= 1)
        return 0;
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!command.open(QIODevice::ReadOnly))
        return 0;
    // The command line is NUL-separated; only its first 4096 bytes are looked at. Any argument
    // equal to qor-session or ending in /qor-session qualifies, not only the first.
    for (const QByteArray& argument : command.read(4096).split('\0')) {
        if (argument == "qor-session" || argument.endsWith("/qor-session"))
            return pid_t(pid);
    }
    return 0;
}

// In a session, a power-off or a reboot ends the session first, as a logout does (and a logout
// is the session's own): the
// session asks each program to close, and performs the action once everything has closed,
// or drops it when a user cancels. The signals are qor-session's.
bool HandToSession(SystemAction action)
{
    int signal = 0;
    switch (action) {
    case SystemAction::PowerOff: signal = SIGUSR2; break;
    case SystemAction::Reboot: signal = SIGRTMIN + 1; break;
    case SystemAction::LogOut: signal = SIGUSR1; break;
    // Suspend, standby and file-system shutdown are never handed over; they go to the backend.
    default: return false;
    }
    const pid_t session = SessionProcess();
    // A failed kill, for example because the process has ended, returns false, and the caller then
    // falls back to the backend.
    return session != 0 && ::kill(session, signal) == 0;
}

} // namespace

bool HandTurnOffToSession()
{
    const pid_t session = SessionProcess();
    // Uses a signal distinct from the three HandToSession sends, so the session can tell a
    // tool-driven turn-off apart.
    return session != 0 && ::kill(session, SIGRTMIN + 2) == 0;
}

QString SystemActionName(SystemAction action)
{
    switch (action) {
    case SystemAction::PowerOff: return QStringLiteral("poweroff");
    case SystemAction::Reboot: return QStringLiteral("reboot");
    case SystemAction::Suspend: return QStringLiteral("suspend");
    case SystemAction::Standby: return QStringLiteral("standby");
    case SystemAction::FileSystemShutdown: return QStringLiteral("fsshutdown");
    case SystemAction::LogOut: return QStringLiteral("logout");
    }
    return QString();
}

QString SystemActionsLogPath()
{
    const QString set = HostEnvironmentValue("QOR_SYSTEM_ACTIONS_LOG");
    if (!set.isEmpty())
        return set;
    QString folder = HostEnvironmentValue("XDG_RUNTIME_DIR");
    struct stat st;
    // XDG_RUNTIME_DIR is used only when it is an absolute path naming an existing directory; an
    // unset, relative or missing one falls back to the temporary folder.
    if (!folder.startsWith(QLatin1Char('/')) || stat(HostNameToBytes(folder).constData(), &st) != 0
        || !S_ISDIR(st.st_mode))
        folder = HostTempFolder();
    return folder + QStringLiteral("/qor-system-actions.log");
}

QString ChosenSystemActionsName()
{
    // Tests must never reach the machine, whatever else the environment says.
    if (!qEnvironmentVariableIsEmpty("QOR_TEST"))
        return QStringLiteral("record");
    const QString chosen = qEnvironmentVariable("QOR_SYSTEM_ACTIONS");
    if (chosen == u"logind")
        return chosen;
    // Any other non-empty value, including a misspelt one, means recording.
    if (!chosen.isEmpty())
        return QStringLiteral("record");
    const bool realX = !qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariable("QT_QPA_PLATFORM") != u"offscreen";
    return realX ? QStringLiteral("logind") : QStringLiteral("record");
}

bool RecordingSystemActions::perform(SystemAction action, const QString& origin, QString* error)
{
    static QMutex mutex;
    // The mutex keeps this process's threads apart; O_APPEND does the same across processes.
    QMutexLocker lock(&mutex);
    const QString path = SystemActionsLogPath();
    // O_APPEND: lines of several processes do not interleave.
    const int fd = open(HostNameToBytes(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    const QString line = QStringLiteral("%1, %2, %3, %4\n")
                             .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), processName(),
                                  SystemActionName(action), origin);
    const QByteArray bytes = line.toUtf8();
    // A short write counts as a failure just as a failed write does.
    const bool written = fd >= 0 && write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // errno is taken before close, which could change it.
    const int failure = fd < 0 || !written ? errno : 0;
    if (fd >= 0)
        close(fd);
    if (!written) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(strerror(failure)));
        return false;
    }
    return true;
}

namespace {

// The real backend where its library cannot be loaded: it refuses, and says why.
class UnloadedSystemActions : public SystemActionsBackend {
public:
    explicit UnloadedSystemActions(QString why) : m_why(std::move(why)) {}
    bool perform(SystemAction, const QString&, QString* error) override
    {
        if (error)
            *error = m_why;
        return false;
    }
    // Reports the name of the backend that was chosen, even though this one only refuses.
    QString name() const override { return QStringLiteral("logind"); }

private:
    QString m_why;
};

} // namespace

SystemActionsBackend& CurrentSystemActions()
{
    // An installed backend is used as it is; it stays owned by whoever installed it.
    if (SystemActionsBackend* b = installed.load())
        return *b;
    static RecordingSystemActions recording;
    // Chosen once: a process does not change from recording to acting half-way.
    static SystemActionsBackend* const chosen = [] {
        // The lambda runs once per process even with several threads racing, so the library is
        // loaded at most once through this path.
        return ChosenSystemActionsName() == u"logind" ? LoadLogindSystemActions() : &recording;
    }();
    return *chosen;
}

SystemActionsBackend* LoadLogindSystemActions()
{
    QString why;
    HMODULE module = nullptr;
    void* entry = nullptr;
    // DosLoadModule fills `why` when it fails. When the library loads but lacks the entry, `why`
    // stays empty, and the message then names the missing entry.
    if (DosLoadModule(&why, QLatin1String(SystemBusLibrary), &module) == NO_ERROR
        && DosQueryProcAddr(module, LogindSystemActionsEntry, &entry) == NO_ERROR)
        return reinterpret_cast<SystemActionsBackend* (*)()>(entry)();
    // Built once, so its message is the one from the first failed load.
    static UnloadedSystemActions unloaded(QStringLiteral("the system bus's library could not be loaded: %1")
                                              .arg(why.isEmpty() ? QLatin1String(LogindSystemActionsEntry) : why));
    return &unloaded;
}

void SetSystemActionsBackend(SystemActionsBackend* backend)
{
    installed.store(backend);
}

bool PerformSystemAction(SystemAction action, const QString& origin, QString* error)
{
    // A handed-over action counts as success at once; the session carries it out or drops it
    // later.
    if (HandToSession(action)) {
        if (error)
            error->clear();
        return true;
    }
    // The backend writes into a local string, so the caller's string is set only once, cleared on
    // success.
    QString why;
    const bool ok = CurrentSystemActions().perform(action, origin, &why);
    if (error)
        *error = ok ? QString() : why;
    return ok;
}

} // namespace os2
