#pragma once
// The session's programs ended, as a logout ends them: every process that carries the
// session's mark gets SIGTERM (and SIGCONT), so that it can save, also one that appears while
// the others end. Each has its own limit, from its own signal: what still runs at its limit
// has hung and is killed, unless it tells the end that it is at work (a large save, a
// recovery copy being written; platform/os/SessionEndProgress.h): that one is given the time
// while it tells, and killed only once it has been silent for the silence limit past its own.
// The end is over when the last of them is done, so it takes as long as the slowest program,
// never the sum of their limits. Each end comes through a pidfd, or a look now and then where
// the system has none (TProcessEnd).

#include "small-programs/sarnel/session/SessionProcesses.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>
#include <set>

class QSocketNotifier;

namespace sarnel {

class TProgramsEnd : public QObject {
    Q_OBJECT
public:
    // mark: the session's mark; except: processes left alone (the session, its window manager).
    TProgramsEnd(QByteArray mark, std::set<pid_t> except, TLeaveLimits limits, SignalTimes* times,
                 QObject* parent = nullptr);
    ~TProgramsEnd() override;

    void Start();

signals:
    void status(const QString& text);
    void finished();

private:
    void watch(pid_t pid);
    void signalMarked();
    void armLimit();
    // The moment the program is killed should it still run: its limit from its signal, or
    // later while it tells of work.
    SessionClock::time_point deadline(pid_t pid) const;
    void listenForProgress();
    void readProgress();
    void ended(pid_t pid);
    void atLimit();
    void report();

    QByteArray m_mark;
    std::set<pid_t> m_except;
    TLeaveLimits m_limits;
    SignalTimes* m_times;
    std::map<pid_t, std::unique_ptr<TProcessEnd>> m_running;
    std::set<pid_t> m_killed;
    std::map<pid_t, SessionClock::time_point> m_lastProgress;
    int m_progressFd = -1;
    QByteArray m_progressPath; // the socket file this end made
    QSocketNotifier* m_progress = nullptr;
    QTimer m_limit;
    QTimer m_firstReport;
    QString m_reported;
    bool m_finished = false;
};

} // namespace sarnel
