#pragma once
// What probe programs (run under a private X server, PrivateXServer.h) share: one line per
// check, waiting for the window manager, and what the window manager says of a window. Every
// wait ends at the state it asks for, or at the limit of Waiting.h.

#include "platform/testing/Waiting.h"

#include <QApplication>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWindow>

#include <functional>

class QWidget;

namespace qor::testing {

// Prints "PASS name" or "FAIL name: detail" and counts the failures.
void check(const char* name, bool ok, const QString& detail = QString());
// The exit code of a probe: 0 when every check passed.
int probeResult();

// The application of a probe at one end of a drag between programs: prints the lines of
// DragReports.h for every drag move and drop its widgets are given.
class DragReportingApplication : public QApplication {
public:
    DragReportingApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};
// Prints "DRAGGING begun": the probe's own drag has begun (from its start of the drag).
void reportDragBegun();

// The check "window manager": waits until one runs on the display.
void checkWindowManager();

// Runs the event loop until `condition` holds (true) or `ms` have passed (false).
bool waitFor(const std::function<bool()>& condition, int ms = kWaitLimitMs);
// Runs the event loop for that long: the pace of a hand between the steps of a gesture.
void settle(int ms = 300);
// Returns once the window manager has handled what the program asked of it so far and what
// followed from that, and the program has handled the window manager's answers: twice a
// request that it answers in turn with its other events, waited for (at most `ms` each).
// False when a window manager did not answer.
bool settleWindowManager(int ms = kWaitLimitMs);

// The colour (0xRRGGBB) the X server holds at a point of a widget's window, asked on the
// program's own connection: after everything the program sent before it, flushed or not.
// -1 when it cannot be read (no window yet, a point outside it).
qint64 PixelOnServer(const QWidget* widget, QPoint at);

// What the window manager reads and writes about a top-level window (EWMH, ICCCM), atom names
// without their common prefix: type "DIALOG", states "SKIP_TASKBAR", actions "MINIMIZE".
struct WindowFacts {
    QStringList types;   // _NET_WM_WINDOW_TYPE, in order
    QStringList states;  // _NET_WM_STATE
    QStringList actions; // _NET_WM_ALLOWED_ACTIONS (set by the window manager)
    WId transientFor = 0;
    bool listed = false; // in _NET_CLIENT_LIST
    QString describe() const;
};
WindowFacts ReadWindowFacts(WId window);
// The position of a top-level window (its frame, once managed) in the window order, bottom
// first; -1 when it is not found.
int StackingIndex(WId window);
// The facts once the window manager manages the window, has said what it allows, and has
// handled what was asked of it until then.
WindowFacts ManagedWindowFacts(WId window);

// What the window manager should show of a top-level form: a minimise button, a task-list
// entry, a close button (the system menu's; a form without a title bar has none to show).
enum class CloseButton { No, Yes, NoTitleBar };
struct Shown {
    bool minimize;
    bool taskList;
    CloseButton close;
};
// The usual kinds of top-level form.
inline constexpr Shown ShownDialog{false, true, CloseButton::No};          // dialog frame, no border icons
inline constexpr Shown ShownDialogWithMenu{false, true, CloseButton::Yes}; // ... with the system menu only
inline constexpr Shown ShownWindow{true, true, CloseButton::Yes};          // system menu and minimise button
inline constexpr Shown ShownStealth{false, false, CloseButton::No};        // a title bar, out of the task list
inline constexpr Shown ShownStealthWithMenu{false, false, CloseButton::Yes};
inline constexpr Shown ShownFrameless{false, false, CloseButton::NoTitleBar}; // no title bar, out of the task list
// No title bar, in the task list: minimised from there and restored from there.
inline constexpr Shown ShownFramelessListed{true, true, CloseButton::NoTitleBar};
// Where the facts differ from what should be shown, and the facts; "" when they agree. A
// managed window is kept above no window, or above one on the screen (never above Qt's
// hidden leader window).
QString ShownDifferences(const WindowFacts& facts, Shown expected);
// The check `name`: the form, minimised by the window manager, stays in the task list, and
// restored from there it is on the screen again.
void checkMinimiseAndRestore(const QString& name, QWidget* form);

// Runs `open`, which runs a modal window, and `act` on that window once it is up; `act`
// closes it, or the window's frame does afterwards. A window that never comes up fails the
// check `name`.
void onModalWindow(const char* name, const std::function<void()>& open, const std::function<void(QWidget*)>& act);

} // namespace qor::testing
