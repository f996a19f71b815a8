#pragma once
// What probe programs (run under a private X server, PrivateXServer.h) share: one line per
// check, waiting for the window manager, and what the window manager says of a window.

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

// The check "window manager": waits until one runs on the display.
void checkWindowManager();

// Runs the event loop until `condition` holds (true) or `ms` have passed (false).
bool waitFor(const std::function<bool()>& condition, int ms = 3000);
// Lets the window manager and the program settle for a moment.
void settle(int ms = 300);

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
// The facts once the window manager manages the window and has said what it allows.
WindowFacts ManagedWindowFacts(WId window);

// Runs `open`, which runs a modal window, and `act` on that window once it is up; `act`
// closes it, or the window's frame does afterwards. A window that never comes up fails the
// check `name`.
void onModalWindow(const char* name, const std::function<void()>& open, const std::function<void(QWidget*)>& act);

} // namespace qor::testing
