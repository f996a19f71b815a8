#include "platform/testing/PrivateXServer.h"
#include "platform/testing/TestEnvironment.h"

#include <gtest/gtest.h>

// Under a private X server with a small window manager: the desktop window stays below a
// normal window, a panel's strut shrinks the work area, and the rest of the window calls act.
TEST(X11EndToEnd, DesktopPanelAndWindowsUnderWindowManager)
{
    qor::testing::PrivateXServer server(qor::testing::PrivateXServer::WindowManager::Jwm);
    QOR_SKIP_WITHOUT_X_SERVER(server);
    qor::testing::ExpectProbePassed(server.RunProbe(QStringLiteral("qor_x11_probe")),
                                    {"window manager", "work area before", "make desktop", "make panel",
                                     "reserve edge", "all mapped", "desktop fills the screen", "desktop stays below",
                                     "strut shrinks work area", "topmost on", "style word shows it", "topmost off",
                                     "listed", "hide", "minimised after hide", "hide again keeps it", "show",
                                     "restored after show", "beep"});
}

// The task list of a session: a program's two windows listed with their titles, the dock and a
// window left out of the list are not; a minimised window, a new title, a window raised from the
// list and a window closed are told by the watch as the window manager makes them.
TEST(X11EndToEnd, TaskListFollowsTheWindowManager)
{
    qor::testing::PrivateXServer server(qor::testing::PrivateXServer::WindowManager::JwmClickFocus);
    QOR_SKIP_WITHOUT_X_SERVER(server);
    qor::testing::ExpectProbePassed(server.RunProbe(QStringLiteral("qor_task_windows_probe")),
                                    {"window manager", "all mapped", "both told", "read as told", "titles",
                                     "dock and unlisted left out", "minimised told", "title told", "activate",
                                     "restored and active told", "activation told", "closed told"});
}
