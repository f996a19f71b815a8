#include "platform/testing/PrivateXServer.h"
#include "platform/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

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

// The task list of a session, under jwm and under openbox with two desktops: a program's two
// windows listed with their titles, the dock and a window left out of the list are not; a
// minimised window, a new title (one of 2,000,000 characters read bounded), a window of
// WM_NAME alone in Latin-1 or in compound text, windows retitled by another program as they
// map, a window sent to the other desktop, a window raised from the list with its desktop and a
// window closed are told by the watch as the window manager makes them; another program's
// message to the watch's windows does not end it, and a window manager killed empties the list.
constexpr std::initializer_list<const char*> kTaskListChecks = {
    "window manager", "all mapped", "both told", "read as told", "titles", "dock and unlisted left out",
    "minimised told", "title told", "huge title read bounded", "latin-1 title", "compound text title",
    "titles set around mapping", "forged message ignored", "desktop told", "activate", "restored and active told", "activation told",
    "its desktop shown", "closed told", "window manager gone told"};

class TaskListX11 : public ::testing::TestWithParam<qor::testing::PrivateXServer::WindowManager> {};

TEST_P(TaskListX11, FollowsTheWindowManager)
{
    qor::testing::PrivateXServer server(GetParam(), QStringLiteral("1024x768x24"), 2);
    QOR_SKIP_WITHOUT_X_SERVER(server);
    qor::testing::ExpectProbePassed(server.RunProbe(QStringLiteral("qor_task_windows_probe")), kTaskListChecks);
}

// A program given its display by -display hears that display's windows, whatever display
// DISPLAY names (here another server's, with no windows and no window manager).
TEST(TaskListX11Display, FollowsTheDisplayItWasGiven)
{
    qor::testing::PrivateXServer server(qor::testing::PrivateXServer::WindowManager::JwmClickFocus,
                                        QStringLiteral("1024x768x24"), 2);
    QOR_SKIP_WITHOUT_X_SERVER(server);
    qor::testing::PrivateXServer elsewhere;
    QOR_SKIP_WITHOUT_X_SERVER(elsewhere);
    QProcessEnvironment environment = server.Environment();
    const QString display = environment.value(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), elsewhere.Environment().value(QStringLiteral("DISPLAY")));
    qor::testing::ExpectProbePassed(
        server.RunProbe(environment, QStringLiteral("qor_task_windows_probe"), {QStringLiteral("-display"), display}),
        kTaskListChecks);
}

INSTANTIATE_TEST_SUITE_P(SessionWindowManagers, TaskListX11,
                         ::testing::Values(qor::testing::PrivateXServer::WindowManager::JwmClickFocus,
                                           qor::testing::PrivateXServer::WindowManager::Openbox),
                         [](const auto& info) {
                             return std::string(info.param == qor::testing::PrivateXServer::WindowManager::Openbox
                                                    ? "openbox"
                                                    : "jwm");
                         });
