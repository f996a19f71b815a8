/*
 * Ends every process carrying the session's mark and reports when the last is gone. Start listens
 * for progress, watches processes signalled earlier, then signals marked ones; each ended removes
 * its process, looks for newly marked ones and either finishes or updates the status. One timer
 * stays armed for the earliest deadline among processes not yet killed, and atLimit kills those
 * past theirs. Progress datagrams, identified by kernel credentials, push a deadline back and
 * re-arm that timer.
 */
#include "small-programs/sarnel/session/ProgramsEnd.h"

#include "platform/os/SessionEndProgress.h"
#include "settings/Translate.h"

#include <QSocketNotifier>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace sarnel {

TProgramsEnd::TProgramsEnd(QByteArray mark, std::set<pid_t> except, TLeaveLimits limits, SignalTimes* times,
                           QObject* parent)
    : QObject(parent), m_mark(std::move(mark)), m_except(std::move(except)), m_limits(limits), m_times(times)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &TProgramsEnd::atLimit);
    // The log names what the end waits for once it takes a while, and whenever that changes.
    m_firstReport.setSingleShot(true);
    m_firstReport.setInterval(1000);
    // report logs nothing while this one-second timer runs, so an end that is over quickly leaves
    // no waiting line in the log.
    connect(&m_firstReport, &QTimer::timeout, this, &TProgramsEnd::report);
}

TProgramsEnd::~TProgramsEnd()
{
    // The notifier goes before its descriptor is closed.
    delete m_progress;
    if (m_progressFd >= 0)
        ::close(m_progressFd);
    if (!m_progressPath.isEmpty())
        ::unlink(m_progressPath.constData());
}

void TProgramsEnd::watch(pid_t pid)
{
    m_running[pid] = std::make_unique<TProcessEnd>(pid, nullptr, m_limits.pidfds);
    connect(m_running[pid].get(), &TProcessEnd::ended, this, &TProgramsEnd::ended);
}

void TProgramsEnd::Start()
{
    // Listening starts before any signal, so a program's first word of work is not missed.
    listenForProgress();
    // The processes ended while the programs were asked are waited for too, from their signal.
    for (const auto& [pid, when] : *m_times) {
        // Processes already signalled are watched without a new signal, their limits counting from
        // the earlier one.
        if (!m_except.count(pid) && !m_running.count(pid))
            watch(pid);
    }
    signalMarked();
    m_firstReport.start();
    if (m_running.empty()) {
        m_finished = true;
        QTimer::singleShot(0, this, &TProgramsEnd::finished);
        return;
    }
    report();
}

void TProgramsEnd::signalMarked()
{
    for (pid_t pid : MarkedProcesses(m_mark, m_except)) {
        // Skipped: one already watched, and one signalled before that no longer runs; one
        // signalled before that still runs is watched again, and AskToEnd leaves it unsignalled,
        // keeping its first time.
        if (m_running.count(pid) || (m_times->count(pid) && !ProcessRuns(pid)))
            continue;
        AskToEnd(pid, m_times);
        watch(pid);
    }
    armLimit();
}

void TProgramsEnd::armLimit()
{
    // The next limit to come, of those not killed yet.
    SessionClock::time_point next = SessionClock::time_point::max();
    for (const auto& [pid, end] : m_running) {
        if (!m_killed.count(pid))
            next = std::min(next, deadline(pid));
    }
    if (next != SessionClock::time_point::max()) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - SessionClock::now());
        // A deadline already past gives a zero wait, so atLimit runs on the next turn of the event
        // loop.
        m_limit.start(int(std::max<qint64>(0, wait.count())));
    } else {
        m_limit.stop();
    }
}

void TProgramsEnd::ended(pid_t pid)
{
    if (m_finished)
        return;
    // Its watch is what tells: it goes once it has told.
    if (const auto at = m_running.find(pid); at != m_running.end()) {
        // The watch is still emitting this signal, so it is released from its owner and deleted
        // later rather than destroyed here.
        at->second.release()->deleteLater();
        m_running.erase(at);
    }
    // One that ended may have started another, or left one behind.
    signalMarked();
    if (m_running.empty()) {
        m_finished = true;
        m_limit.stop();
        m_firstReport.stop();
        emit finished();
        return;
    }
    report();
}

void TProgramsEnd::atLimit()
{
    QStringList killed;
    const auto now = SessionClock::now();
    for (const auto& [pid, end] : m_running) {
        // A killed process stays in m_running until its end is seen, but is never killed twice nor
        // counted for the timer again.
        if (!m_killed.count(pid) && now >= deadline(pid)) {
            killed << LoggedName(pid);
            ::kill(pid, SIGKILL);
            m_killed.insert(pid);
        }
    }
    if (!killed.isEmpty())
        std::fprintf(stderr, "qor-session: still running after %llds, ended: %s\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(m_limits.end).count()),
                     qPrintable(killed.join(u' ')));
    signalMarked();
}

SessionClock::time_point TProgramsEnd::deadline(pid_t pid) const
{
    // Every watched process has a signal time, from AskToEnd or from the times it was started
    // with. Example: with 10 s limits, a process signalled at 0 s that last told of work at 7 s is
    // killed at 17 s.
    SessionClock::time_point at = m_times->at(pid) + m_limits.end;
    if (const auto told = m_lastProgress.find(pid); told != m_lastProgress.end())
        at = std::max(at, told->second + m_limits.silence);
    return at;
}

namespace {

// Whether a process still receives at a socket's address.
bool StillListened(const sockaddr_un& address, socklen_t length)
{
    const int probe = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return true;
    // Only ECONNREFUSED proves no one has the address bound; any other failure, or a probe that
    // cannot be made, counts as listened so the file is kept.
    const bool listened = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), length) == 0 || errno != ECONNREFUSED;
    ::close(probe);
    return listened;
}

} // namespace

void TProgramsEnd::listenForProgress()
{
    m_progressFd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_progressFd < 0)
        return;
    sockaddr_un address;
    const socklen_t length = os2::SessionEndProgressAddress(m_mark, &address);
    const int on = 1;
    // The kernel names each sender: its process id and user, which no message can forge.
    if (length == 0 || ::setsockopt(m_progressFd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
        ::close(m_progressFd);
        m_progressFd = -1;
        return;
    }
    const auto bound = [&] { return ::bind(m_progressFd, reinterpret_cast<const sockaddr*>(&address), length) == 0; };
    bool named = bound();
    if (!named && errno == EADDRINUSE && !StillListened(address, length)) {
        // The socket of an end that died for this session, in the user's own folder.
        ::unlink(address.sun_path);
        named = bound();
    }
    if (!named) {
        // Another end of this session listens: the programs are given their limits alone.
        std::fprintf(stderr, "qor-session: no word of the programs' work: %s\n", std::strerror(errno));
        ::close(m_progressFd);
        m_progressFd = -1;
        return;
    }
    // Recorded only after this end's own bind, so the destructor never unlinks another end's
    // socket.
    m_progressPath = QByteArray(address.sun_path);
    m_progress = new QSocketNotifier(m_progressFd, QSocketNotifier::Read, this);
    connect(m_progress, &QSocketNotifier::activated, this, &TProgramsEnd::readProgress);
}

void TProgramsEnd::readProgress()
{
    bool told = false;
    // All waiting datagrams are drained until recvmsg reports none; the one byte read is ignored,
    // only the sender's credentials count.
    for (;;) {
        char byte;
        iovec part{&byte, 1};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        if (::recvmsg(m_progressFd, &message, MSG_DONTWAIT) < 0)
            break;
        const cmsghdr* c = CMSG_FIRSTHDR(&message);
        if (!c || c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_CREDENTIALS)
            continue;
        ucred sender;
        std::memcpy(&sender, CMSG_DATA(c), sizeof sender);
        // Words from another user, from a process not watched, or from one already killed move no
        // deadline.
        if (sender.uid != ::getuid() || !m_running.count(sender.pid) || m_killed.count(sender.pid))
            continue;
        if (!m_lastProgress.count(sender.pid))
            std::fprintf(stderr, "qor-session: %s is at work: it is given the time\n", qPrintable(LoggedName(sender.pid)));
        m_lastProgress[sender.pid] = SessionClock::now();
        told = true;
    }
    // Its limit moved: the timer is set for the next one.
    if (told && !m_finished)
        armLimit();
}

void TProgramsEnd::report()
{
    QStringList logged, shown;
    // m_running is ordered by pid, so the same processes always give the same logged text.
    // Example: two editor processes 400 and 401 show one name but log editor[400] editor[401].
    for (const auto& [pid, end] : m_running) {
        logged << LoggedName(pid);
        if (!shown.contains(ProgramName(pid)))
            shown << ProgramName(pid);
    }
    emit status(qor::Translate(QStringLiteral("sessionEndEnding"), QStringLiteral("The programs save and end: %1"))
                    .arg(shown.join(QStringLiteral(", "))));
    const QString list = logged.join(u' ');
    if (!m_firstReport.isActive() && list != m_reported) {
        m_reported = list;
        std::fprintf(stderr, "qor-session: waiting for %s to end\n", qPrintable(list));
    }
}

} // namespace sarnel
