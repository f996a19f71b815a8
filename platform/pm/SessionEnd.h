#pragma once
// Ending a program with the session. At logout or power-off a program gets SIGTERM or
// SIGHUP where the system would have closed its windows; Ctrl+C in its terminal sends SIGINT,
// and SIGQUIT asks a program to quit. CloseOnSessionEnd turns each of these signals into a
// close of the main window, so the window's close query runs and saves what the program saves
// at close; when the query agrees, the program ends. When it refuses, the program goes on, as
// it would after the user's own close.
//
// A program that loses its display cannot close anything: the platform's X connection ends
// it from its I/O error handler (exit) on the window's thread. What the program keeps then
// (KeepAtAbruptEnd) runs from the exit handlers, before the process ends.
//
// Before that, at logout, the session asks each program to close as its close button does
// (the window manager's close request): the window's close query asks the user its own
// question. The watcher answers the session's end (platform/x11/SessionEndAnswers.h): it
// heard the request, its question is up, and, when the user refused the close, that the
// session's end is cancelled. A request that a dialog of the program holds back (the window
// it is meant for is blocked) is answered "busy" and carried out once the dialog is gone.
//
// The program's main creates one after its main window:
//     pm::CloseOnSessionEnd closeOnSessionEnd(&mainWindow);
// The signal handlers belong to the process: one may live at a time, and its end puts back
// the handlers that were there before.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <csignal>
#include <functional>

class QSocketNotifier;
class QThread;

namespace pm {

// Whether the session is ending: a watcher of this process got one of its signals, or the
// program ends without a close (a lost display). Close
// queries then wait on no one: nothing may open a window, what failed is logged. True from
// the moment the signal arrives, before the event loop has turned to the close, so that a
// long piece of work on the event loop's thread can ask it and stop; false again once that
// watcher has ended.
bool SessionEnding();

class CloseOnSessionEnd : public QObject, public QAbstractNativeEventFilter {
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
    // What the program keeps when it is ended without a close while this watcher lives (a
    // lost display): `keep` runs on the window's thread from the process's exit handlers, once,
    // with SessionEnding() true. It writes with what it holds already: the statics it would
    // make now are gone by then.
    void KeepAtAbruptEnd(std::function<void()> keep) { m_keepAtAbruptEnd = std::move(keep); }

protected:
    // Close requests from outside the program, answered to a session's end that asks.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Close requests that a modal window holds back, which Qt drops unseen; the session's
    // end's ping.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void onSignal();
    static void keepAtExit();
    // Runs a close from outside, answered to the session's end: the close event delivered to
    // its window (a QWindow), or, without one, the close of a held widget.
    void closeFromOutside(QObject* window, QEvent* event);

    QPointer<QWidget> m_window;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    bool m_received = false;
    bool m_inCloseRequest = false;
    std::function<void()> m_keepAtAbruptEnd;
    bool m_askedNow = false;   // a session's end asked for the close that runs
    bool m_toldAsking = false; // and was told that the question is up
    QPointer<QWidget> m_heldClose; // a request a modal window holds back
    struct sigaction m_previousTerm {};
    struct sigaction m_previousHup {};
    struct sigaction m_previousInt {};
    struct sigaction m_previousQuit {};
};

} // namespace pm
