#pragma once
// A private X server for tests of real windows: Xvfb on a display it picks itself (never a
// fixed number), and on request a window manager, jwm or openbox. Tests skip with `SkipReason`
// when either is missing. Probe programs run against it and report one "PASS name" or
// "FAIL name: detail" line per check (ProbeChecks.h). Every wait polls the state it asks for,
// up to the limit of Waiting.h.

#include "platform/testing/Waiting.h"

#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>

namespace qor::testing {

class RunningProbe;

// Ends a process a test started, if it still runs.
void StopProcess(QProcess& process);

class PrivateXServer {
public:
    // jwm focuses the window under the pointer by default; JwmClickFocus focuses only what is
    // clicked or activated, as in the suite's session (a dock the pointer rests on is never
    // the active window there). Openbox focuses what is clicked or activated too.
    enum class WindowManager { None, Jwm, JwmClickFocus, Openbox };
    // Starts Xvfb with one screen of that geometry, and the window manager (minimal settings,
    // that many desktops) on request.
    explicit PrivateXServer(WindowManager windowManager = WindowManager::None,
                            const QString& screen = QStringLiteral("1024x768x24"), int desktops = 1);
    // Ends the window manager, then the server.
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Why the test cannot run here (a tool missing, the server not starting); empty when it can.
    QString SkipReason() const { return m_skipReason; }
    // A failure that is the test's own (no temporary folder, an installed window manager
    // that does not start); empty when none.
    QString Error() const { return m_error; }
    // The environment for programs on this server: DISPLAY, the xcb platform, a private HOME
    // and runtime folder.
    QProcessEnvironment Environment() const { return m_env; }

    struct ProbeRun {
        bool finished = false;
        int exitCode = -1;
        QString output;
    };
    // Runs a program of the test's build folder to its end (standard output and error merged),
    // in this server's environment or in one the test made from it.
    ProbeRun RunProbe(const QString& program, const QStringList& arguments = {}, int timeoutMs = kWaitLimitMs) const;
    ProbeRun RunProbe(const QProcessEnvironment& environment, const QString& program,
                      const QStringList& arguments = {}, int timeoutMs = kWaitLimitMs) const;

    // Runs a tool of the system (xdotool, xprop) on this server, or in another environment;
    // its output, trimmed ("" when it is not installed).
    QString RunTool(const QString& tool, const QStringList& arguments) const;
    static QString RunTool(const QProcessEnvironment& environment, const QString& tool, const QStringList& arguments);
    // Activates the window (xdotool, waiting until it is active), then presses the keys
    // (xdotool's names, "ctrl+s") or types the text into it, a key at a time.
    void PressKeys(const QString& window, const QStringList& keys) const;
    void TypeText(const QString& window, const QString& text) const;
    // The first visible window whose title matches the pattern (xdotool's), once it is there;
    // "" when none comes within the time.
    QString WaitForWindow(const QString& titlePattern, int timeoutMs = kWaitLimitMs) const;
    // Waits until the window manager manages the window: it has given it WM_STATE or
    // _NET_WM_ALLOWED_ACTIONS. Fails naming the window otherwise.
    ::testing::AssertionResult WaitForManaged(const QString& window, int timeoutMs = kWaitLimitMs) const;
    // Waits until no visible window's class name matches the pattern (xdotool's): what a test
    // started has left the server. Fails naming the windows left.
    ::testing::AssertionResult WaitForNoWindowOfClass(const QString& classPattern, int timeoutMs = kWaitLimitMs) const;
    // Waits until a property of the window ("" for the root window), as xprop prints it,
    // holds `wanted`. Fails naming the property, what was wanted and what it held last.
    ::testing::AssertionResult WaitForProperty(const QString& window, const QString& property, const QString& wanted,
                                               int timeoutMs = kWaitLimitMs) const;
    // A property of the window ("" for the root window) as xprop prints it.
    QString Property(const QString& window, const QString& property) const;
    // Waits until the window manager has handled what was asked of it so far: a click it holds
    // to focus a window has reached that window, before any key sent after this returns.
    ::testing::AssertionResult SettleWindowManager(int timeoutMs = kWaitLimitMs) const;
    // A drag with the left button (xdotool) from `from` on the sender's window to `to` on the
    // receiver's, between probes that report what they see (DragReports.h); the receiver may
    // be the sender (a drag within one program). Each step waits for the state it leads to:
    // the press and a move past the drag distance, until the sender's drag has begun; a move
    // to `to`, until the receiver has handled a drag move there; the keys (xdotool's names,
    // "Shift_L") pressed and a move beside it, until the receiver has handled a move there
    // with those keys; the release, and once the receiver has been given the drop (when it
    // takes one there), the keys let go. Fails naming the step whose state did not come.
    // Programs that report nothing of a drag (the installed session's) are dragged between
    // with WatchedDrag (WatchedDrag.h).
    ::testing::AssertionResult DragBetweenProbes(RunningProbe& sender, RunningProbe& receiver, QPoint from, QPoint to,
                                                 const QStringList& keys = {}) const;

private:
    QProcess m_server;
    QProcess m_windowManager;
    QTemporaryDir m_home;
    QProcessEnvironment m_env;
    QString m_skipReason;
    QString m_error;

    void startWindowManager(WindowManager windowManager, int desktops);
};

// A probe program of the test's build folder running beside the test (on a private server,
// with its environment), and the lines it prints.
class RunningProbe {
public:
    RunningProbe(const QProcessEnvironment& env, const QString& program, const QStringList& arguments);
    ~RunningProbe();
    RunningProbe(const RunningProbe&) = delete;
    RunningProbe& operator=(const RunningProbe&) = delete;

    // The rest of the next line not yet taken that starts with `word` and a blank; waits for
    // it up to `ms`, "" when none comes.
    QString Line(const QString& word, int ms = kWaitLimitMs);
    // The point of its line "READY x y"; (-1, -1) when none came.
    QPoint Ready();
    // Everything it printed so far, standard error after standard output.
    std::string Output();
    // It ended within `ms`, with 0.
    bool Finished(int ms = kWaitLimitMs);
    // It has not ended.
    bool Running() const { return m_process.state() != QProcess::NotRunning; }
    // Its process, for a signal.
    qint64 ProcessId() const { return m_process.processId(); }

private:
    QProcess m_process;
    QStringList m_lines;   // complete lines
    QList<bool> m_taken;   // per line: returned by Line already
    QByteArray m_partial;  // the start of a line not yet ended
    QByteArray m_errors;

    void readLines();
};

// Every named check of a probe passed, and the probe ended with 0.
void ExpectProbePassed(const PrivateXServer::ProbeRun& run, std::initializer_list<const char*> checks);

} // namespace qor::testing

// In a test: skips it, with the reason, when the private X server could not be started, and
// fails it when the server's set-up failed for a reason of the test's own.
#define QOR_SKIP_WITHOUT_X_SERVER(server)                                                                              \
    do {                                                                                                               \
        if (!(server).SkipReason().isEmpty())                                                                          \
            GTEST_SKIP() << (server).SkipReason().toStdString();                                                       \
        ASSERT_TRUE((server).Error().isEmpty()) << (server).Error().toStdString();                                     \
    } while (false)
