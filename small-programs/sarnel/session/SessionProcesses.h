#pragma once
// What the session's end knows of the session's processes: the ones that carry its mark, their
// names, whether they run, their ends as they come (a pidfd each, no polling), the signals that
// end them, and the limits it gives them.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace sarnel {

using SessionClock = std::chrono::steady_clock;

// How long a program asked to close may go without answering the window manager's ping before
// it counts as hung and is ended (silence), and how long a program that got SIGTERM may take to
// end before it is killed (end). A program that never answered a ping is given the longer of
// the two from its close request. One that tells the end it is at work
// (platform/os/SessionEndProgress.h) is killed only once it has been silent for `silence`
// past its end limit. QOR_SESSION_END_LIMIT (whole seconds, 1 to 3600) sets both limits.
struct TLeaveLimits {
    std::chrono::milliseconds silence{10000};
    std::chrono::milliseconds end{30000};
    // Ends seen through pidfds; without them (a kernel before 5.3, a container that refuses
    // the call) through a look now and then.
    bool pidfds = true;
};
TLeaveLimits LeaveLimitsFromEnvironment();

// The processes of this user whose environment holds QOR_SESSION_ID=mark, those in `except`
// left out, in the order of their process ids.
std::vector<pid_t> MarkedProcesses(const QByteArray& mark, const std::set<pid_t>& except);
// The program's name as the system knows it ("editor"), "?" when it is gone.
QString ProgramName(pid_t pid);
// "editor[4711]", for the session's log.
QString LoggedName(pid_t pid);
// Neither gone nor ended (a zombie).
bool ProcessRuns(pid_t pid);
// Stopped (SIGSTOP, or a debugger holds it): it answers nothing until it goes on.
bool ProcessStopped(pid_t pid);

// When each process of the session was asked to end (SIGTERM): its limit runs from then.
using SignalTimes = std::map<pid_t, SessionClock::time_point>;
// SIGTERM, then SIGCONT, so that a stopped process takes it too; noted in `times` once.
void AskToEnd(pid_t pid, SignalTimes* times);

// Tells when a process has ended: `ended` is emitted once, at once when it is gone already.
// Through a pidfd where the system gives one (the end is told as it comes); else, as the
// processes of a session are no children of the end, by a look at the process every
// LookInterval, which costs next to nothing while the end waits.
class TProcessEnd : public QObject {
    Q_OBJECT
public:
    static constexpr int LookInterval = 200; // milliseconds
    // pidfd: false to look without trying a pidfd.
    TProcessEnd(pid_t pid, QObject* parent, bool pidfd = true);
    ~TProcessEnd() override;
    TProcessEnd(const TProcessEnd&) = delete;
    TProcessEnd& operator=(const TProcessEnd&) = delete;
    pid_t pid() const { return m_pid; }

signals:
    void ended(pid_t pid);

private:
    pid_t m_pid;
    void look();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_look = nullptr;
    uint64_t m_start = 0;
};

} // namespace sarnel
