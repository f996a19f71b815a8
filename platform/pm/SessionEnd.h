#pragma once
// Ending a program with the session. At logout or power-off a program gets SIGTERM or
// SIGHUP where the system would have closed its windows. CloseOnSessionEnd turns either
// signal into a close of the main window, so the window's close query runs and saves what
// the program saves at close; when the query agrees, the program ends. When it refuses, the
// program goes on, as it would after the user's own close.
//
// The program's main creates one after its main window:
//     pm::CloseOnSessionEnd closeOnSessionEnd(&mainWindow);
// The signal handlers belong to the process: one may live at a time, and its end puts back
// the handlers that were there before.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <csignal>

class QSocketNotifier;

namespace pm {

// Whether the session is ending: a watcher of this process got SIGTERM or SIGHUP. Close
// queries then wait on no one: nothing may open a window, what failed is logged. True from
// the moment the signal arrives, before the event loop has turned to the close, so that a
// long piece of work on the event loop's thread can ask it and stop.
bool SessionEnding();

class CloseOnSessionEnd : public QObject {
    Q_OBJECT
public:
    explicit CloseOnSessionEnd(QWidget* mainWindow);
    ~CloseOnSessionEnd() override;
    CloseOnSessionEnd(const CloseOnSessionEnd&) = delete;
    CloseOnSessionEnd& operator=(const CloseOnSessionEnd&) = delete;

    // False when the signals are not caught: another one lives, or no pipe could be made.
    bool isActive() const { return m_notifier != nullptr; }
    // Whether the session's end came while it watched.
    bool received() const { return m_received; }

private:
    void onSignal();

    QPointer<QWidget> m_window;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    bool m_received = false;
    struct sigaction m_previousTerm {};
    struct sigaction m_previousHup {};
};

} // namespace pm
