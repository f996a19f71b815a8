/*
 * Checks two ways of bringing a window back from the second desktop: the panel's button, reached
 * by Alt+F1 and Tab, and the window list, opened by Ctrl+Esc. For each way, the window is sent to
 * desktop 1 and desktop 0 is shown. Keys are then pressed, and backOn waits until desktop 1 is
 * current and the window is active. whatShows gives the failure text.
 */
#include "tests/session/SessionKeys.h"

#include <gtest/gtest.h>

namespace qor::testing {

namespace {

// Once the window is the active one on that desktop (or at the wait's limit), whether it is.
bool backOn(const SessionDriver& session, const QString& window, int desktop)
{
    // Matches the end of the root window's xprop line, e.g. " = 1" for desktop 1, together with
    // the active window.
    return session.WaitUntil([&] {
        return session.Property(QString(), QStringLiteral("_NET_CURRENT_DESKTOP")).endsWith(QStringLiteral(" = %1").arg(desktop))
            && session.ActiveWindow() == window;
    });
}

// Gives the current desktop, the active window against the expected one, and the window's
// _NET_WM_STATE.
std::string whatShows(const SessionDriver& session, const QString& window)
{
    return (session.Property(QString(), QStringLiteral("_NET_CURRENT_DESKTOP")) + QStringLiteral("; active ")
            + session.ActiveWindow() + QStringLiteral(" for ") + window + QStringLiteral("; ")
            + session.Property(window, QStringLiteral("_NET_WM_STATE")))
        .toStdString();
}

} // namespace

void ExpectWindowComesBackFromTheOtherDesktop(const SessionDriver& session, const QString& panel, const QString& window,
                                              int programButtons)
{
    ASSERT_TRUE(session.WaitUntil([&] {
        return session.Property(QString(), QStringLiteral("_NET_NUMBER_OF_DESKTOPS")).endsWith(QStringLiteral(" = 2"));
    })) << "the window manager has not two desktops";
    {
        SCOPED_TRACE("the panel's button, reached by Alt+F1 and Tab");
        // The window's button stands after the program buttons, in the order of the task list.
        const qsizetype button = session.TaskListedWindows(session.PidOf(panel)).indexOf(window);
        ASSERT_GE(button, 0) << "the window is not task-listed";
        ASSERT_TRUE(session.SendToDesktop(window, 1));
        ASSERT_TRUE(session.GoToDesktop(0));
        session.Keys({QStringLiteral("alt+F1")});
        ASSERT_TRUE(session.WaitUntil([&] { return session.FocusedWindow() == panel; }))
            << "Alt+F1 did not reach the panel: " << session.FocusedWindow().toStdString();
        // The Tab count is programButtons + 1 + button: with 3 program buttons and the window
        // first in the task list, four Tabs, then Return.
        session.Keys(QStringList(programButtons + 1 + int(button), QStringLiteral("Tab")) << QStringLiteral("Return"));
        EXPECT_TRUE(backOn(session, window, 1)) << whatShows(session, window);
    }
    {
        SCOPED_TRACE("the window list, opened by Ctrl+Esc");
        ASSERT_TRUE(session.GoToDesktop(0));
        session.Keys({QStringLiteral("ctrl+Escape")});
        const QString list = session.WaitForWindow(QStringLiteral("^Window List$"));
        ASSERT_FALSE(list.isEmpty()) << "Ctrl+Esc opened no window list";
        ASSERT_TRUE(session.WaitUntil([&] { return session.FocusedWindow() == list; })) << "the list has not the keyboard";
        // The list's own window is left out, so the index matches its rows.
        const qsizetype row = session.TaskListedWindows(session.PidOf(list)).indexOf(window);
        ASSERT_GE(row, 0);
        // Home selects the first row, then one Down per row: row 2 gives Home, Down, Down, Return.
        session.Keys(QStringList{QStringLiteral("Home")} + QStringList(int(row), QStringLiteral("Down")) << QStringLiteral("Return"));
        EXPECT_TRUE(backOn(session, window, 1)) << whatShows(session, window);
        EXPECT_TRUE(session.WaitUntil([&] { return session.WindowsNamed(QStringLiteral("^Window List$")).isEmpty(); }))
            << "the list stayed open";
    }
    // Leaves the window on desktop 0, shown and active, as the header promises.
    ASSERT_TRUE(session.SendToDesktop(window, 0));
    ASSERT_TRUE(session.GoToDesktop(0));
    session.Activate(window);
}

} // namespace qor::testing
