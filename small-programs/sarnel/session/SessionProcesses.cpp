#include "small-programs/sarnel/session/SessionProcesses.h"

#include "platform/os/CopyInProgress.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <sys/syscall.h>
#include <unistd.h>

namespace sarnel {

TLeaveLimits LeaveLimitsFromEnvironment()
{
    TLeaveLimits limits;
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("QOR_SESSION_END_LIMIT", &ok);
    if (ok && seconds >= 1 && seconds <= 3600)
        limits.silence = limits.end = std::chrono::seconds(seconds);
    return limits;
}

namespace {

// A file of /proc, read whole up to a bound: an environment is rarely more than a few KiB.
QByteArray ReadProcFile(pid_t pid, const char* name, qint64 bound)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QByteArray();
    return file.read(bound);
}

} // namespace

std::vector<pid_t> MarkedProcesses(const QByteArray& mark, const std::set<pid_t>& except)
{
    // Read with the plain calls: the whole of /proc is read at each look, on a busy machine.
    const QByteArray entry = QByteArrayLiteral("QOR_SESSION_ID=") + mark;
    std::vector<pid_t> marked;
    DIR* proc = opendir("/proc");
    if (!proc)
        return marked;
    const pid_t self = ::getpid();
    const uid_t me = ::getuid();
    std::vector<char> environment(64 * 1024);
    while (const dirent* e = readdir(proc)) {
        char* end = nullptr;
        const long number = std::strtol(e->d_name, &end, 10);
        const pid_t pid = pid_t(number);
        if (*end != '\0' || number <= 0 || pid == self || except.count(pid))
            continue;
        struct stat st;
        if (fstatat(dirfd(proc), e->d_name, &st, 0) != 0 || st.st_uid != me)
            continue;
        const int fd = openat(dirfd(proc), (QByteArray(e->d_name) + "/environ").constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        size_t size = 0;
        for (;;) {
            if (size == environment.size()) {
                if (size >= (1u << 20))
                    break; // bounded: no mark lies that far in
                environment.resize(size * 2);
            }
            const ssize_t n = read(fd, environment.data() + size, environment.size() - size);
            if (n <= 0)
                break;
            size += size_t(n);
        }
        close(fd);
        // Entry by entry: the mark is a whole entry, never a part of another.
        for (size_t at = 0; at < size;) {
            const char* first = environment.data() + at;
            const size_t length = strnlen(first, size - at);
            if (length == size_t(entry.size()) && std::memcmp(first, entry.constData(), length) == 0) {
                marked.push_back(pid);
                break;
            }
            at += length + 1;
        }
    }
    closedir(proc);
    std::sort(marked.begin(), marked.end());
    return marked;
}

QString ProgramName(pid_t pid)
{
    const QByteArray name = ReadProcFile(pid, "comm", 64).trimmed();
    return name.isEmpty() ? QStringLiteral("?") : QString::fromLocal8Bit(name);
}

QString LoggedName(pid_t pid)
{
    return QStringLiteral("%1[%2]").arg(ProgramName(pid)).arg(pid);
}

bool ProcessRuns(pid_t pid)
{
    return os2::ProcessStart(pid) != 0;
}

bool ProcessStopped(pid_t pid)
{
    const QByteArray stat = ReadProcFile(pid, "stat", 1024);
    const qsizetype end = stat.lastIndexOf(')');
    return end >= 0 && (stat.mid(end).startsWith(") T") || stat.mid(end).startsWith(") t"));
}

void AskToEnd(pid_t pid, SignalTimes* times)
{
    if (times->count(pid))
        return;
    (*times)[pid] = SessionClock::now();
    ::kill(pid, SIGTERM);
    ::kill(pid, SIGCONT);
}

TProcessEnd::TProcessEnd(pid_t pid, QObject* parent, bool pidfd) : QObject(parent), m_pid(pid)
{
    // Through the system call: glibc's header declares its wrapper without C linkage.
    m_fd = pidfd ? int(::syscall(SYS_pidfd_open, pid, 0)) : -1;
    const int error = errno;
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            m_notifier->setEnabled(false);
            emit ended(m_pid);
        });
        return;
    }
    if (pidfd && error == ESRCH) {
        // Gone already: told from the event loop, as any end is.
        QTimer::singleShot(0, this, [this] { emit ended(m_pid); });
        return;
    }
    // Its start time tells it from a process that took its number after it.
    m_start = os2::ProcessStart(pid);
    m_look = new QTimer(this);
    m_look->setInterval(LookInterval);
    connect(m_look, &QTimer::timeout, this, &TProcessEnd::look);
    m_look->start();
    QTimer::singleShot(0, this, &TProcessEnd::look);
}

void TProcessEnd::look()
{
    if (!m_look->isActive() || (m_start != 0 && os2::ProcessStart(m_pid) == m_start))
        return;
    m_look->stop();
    emit ended(m_pid);
}

TProcessEnd::~TProcessEnd()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace sarnel
