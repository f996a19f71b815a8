#include "small-programs/sarnel/session/ProgramsEnd.h"

#include "settings/Translate.h"

#include <QStringList>

#include <algorithm>
#include <csignal>
#include <cstdio>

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
    connect(&m_firstReport, &QTimer::timeout, this, &TProgramsEnd::report);
}

TProgramsEnd::~TProgramsEnd() = default;

void TProgramsEnd::Start()
{
    // The processes ended while the programs were asked are waited for too, from their signal.
    for (const auto& [pid, when] : *m_times) {
        if (!m_except.count(pid) && !m_running.count(pid)) {
            m_running[pid] = std::make_unique<TProcessEnd>(pid, nullptr);
            connect(m_running[pid].get(), &TProcessEnd::ended, this, &TProgramsEnd::ended);
        }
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
        if (m_running.count(pid) || (m_times->count(pid) && !ProcessRuns(pid)))
            continue;
        AskToEnd(pid, m_times);
        m_running[pid] = std::make_unique<TProcessEnd>(pid, nullptr);
        connect(m_running[pid].get(), &TProcessEnd::ended, this, &TProgramsEnd::ended);
    }
    // The next limit to come, of those not killed yet.
    SessionClock::time_point next = SessionClock::time_point::max();
    for (const auto& [pid, end] : m_running) {
        if (!m_killed.count(pid))
            next = std::min(next, (*m_times)[pid] + m_limits.end);
    }
    if (next != SessionClock::time_point::max()) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - SessionClock::now());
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
        if (!m_killed.count(pid) && now >= (*m_times)[pid] + m_limits.end) {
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

void TProgramsEnd::report()
{
    QStringList logged, shown;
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
