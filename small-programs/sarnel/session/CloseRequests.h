#pragma once
// The session's end asking its programs to close, as their close buttons do: the window
// manager's close request (WM_DELETE_WINDOW) to each top-level window of a program, one
// program after the other, the ordinary ones first (the window on top first), then the shell
// (the programs with a desktop or a dock window). A program is done when it has ended or its
// windows are gone.
//
// Thinking is told from hung the way window managers tell it, by a ping that the program's
// event loop answers: the suite's own (platform/x11/SessionEndAnswers.h), and the window
// manager's (_NET_WM_PING), whose answer the asker sees where no window manager takes it. A
// program that answers may take as long as it likes, its question to its user open
// ("File ... was changed, save?") or busy in a window of its own; one that has answered and
// then leaves the ping unanswered for the silence limit, or that is stopped, has hung, and is
// ended (SIGTERM, then SIGCONT: a stopped program takes it too), which keeps its typed work in
// its recovery copies. Every program is pinged from the start, not only the one asked, so
// that their silences run side by side: a program found hung while another was asked is
// ended at its turn without a wait of its own. One that never answered any ping, which may be
// one that cannot, is given the longer of the silence and end limits from its close request. The suite's programs also say what they do. A refusal, or, from a
// program that says nothing, its question gone with its window still there once it has
// answered a ping sent after that, cancels the end: the programs not asked yet are not
// touched. No fixed guess decides: only answers, windows and the silence limit.

#include "small-programs/sarnel/session/SessionProcesses.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include <sys/types.h>

class QSocketNotifier;

namespace sarnel {

enum class CloseOutcome {
    Closed,    // every program was asked; each closed, or was ended, or is left to SIGTERM
    Cancelled, // a user refused: the session goes on
    NoDisplay, // no X connection: nobody could be asked
};

class TSessionDisplay;

class TCloseRequests : public QObject {
    Q_OBJECT
public:
    // programs: the processes to ask; a hung one is ended, and noted in `times`.
    TCloseRequests(std::vector<pid_t> programs, TLeaveLimits limits, SignalTimes* times, QObject* parent = nullptr);
    ~TCloseRequests() override;

    // Starts asking on $DISPLAY; false (and nothing asked) without a display.
    bool Start();
    // Stops asking; `finished` is not emitted.
    void Stop();
    // The program asked now, as the user knows it (its window's title), "" when none.
    QString Asked() const { return m_shownName; }
    // Ends the program waited for now, as a hung one is ended (the user's "End now"), and
    // asks the next.
    void EndAsked();

signals:
    // What the end does or waits for, for the user.
    void status(const QString& text);
    // Whether the end waits for the program asked, with no question of its up: the user may
    // end it now (EndAsked).
    void waiting(bool endable);
    void finished(sarnel::CloseOutcome outcome);

private:
    void askNext();
    void readEvents();
    void evaluate();
    void ping();
    // The program has hung: silent past its limit (see above).
    bool hung(pid_t pid) const;
    void endHung(pid_t pid);
    void done(CloseOutcome outcome);
    void tell(const QString& key, const QString& text, bool endable = false);

    std::unique_ptr<TSessionDisplay> m_display;
    QSocketNotifier* m_displayEvents = nullptr;
    std::vector<pid_t> m_order;
    size_t m_next = 0;
    TLeaveLimits m_limits;
    SignalTimes* m_times;
    QTimer m_pinger;
    bool m_stopped = false;

    // The program asked now.
    pid_t m_pid = 0;
    QString m_shownName;
    std::set<uint32_t> m_known, m_asked;
    uint32_t m_pingWindow = 0;
    bool m_netWmPing = false; // the window takes the window manager's ping too
    uint32_t m_pingSerial = 0;
    uint32_t m_barrierSerial = 0; // the ping that decides, after its question went
    SessionClock::time_point m_askedAt;
    bool m_answers = false; // it sends the suite's answers

    // What each program to ask, or asked now, has shown of its event loop.
    struct Liveness {
        uint32_t window = 0; // pinged
        bool netWmPing = false;
        SessionClock::time_point lastAnswer; // or the start of the pinging
        bool everAnswered = false; // a ping of either kind came back
    };
    std::map<pid_t, Liveness> m_liveness;
    bool m_question = false;
    bool m_busy = false;
    QString m_told;
    bool m_endable = false;
    std::unique_ptr<TProcessEnd> m_end;
};

} // namespace sarnel
