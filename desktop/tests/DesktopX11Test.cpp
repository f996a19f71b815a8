#include "platform/testing/PrivateXServer.h"

#include <gtest/gtest.h>

// Under a private X server with a small window manager the desktop window is of the desktop
// type, fills the screen and stays below a normal window.
TEST(DesktopX11, TheDesktopWindowUnderAWindowManager)
{
    qor::testing::PrivateXServer server(qor::testing::PrivateXServer::WindowManager::Jwm);
    QOR_SKIP_WITHOUT_X_SERVER(server);
    qor::testing::ExpectProbePassed(server.RunProbe(QStringLiteral("qor_desktop_probe")),
                                    {"window manager", "started", "type desktop", "out of the task list", "full screen",
                                     "below a normal window"});
}
