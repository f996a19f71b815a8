#include "platform/testing/PrivateXServer.h"
#include "platform/testing/TestEnvironment.h"

#include <gtest/gtest.h>

// Every form of the library and of the linked dialogs under a window manager: the minimise
// button and the task-list entry the design gives it, and the mine game found again in the
// task list once minimised.
TEST(DialogsUnderWindowManager, BorderIconsTaskListAndTheMineGameRestored)
{
    qor::testing::PrivateXServer server(qor::testing::PrivateXServer::WindowManager::Jwm);
    QOR_SKIP_WITHOUT_X_SERVER(server);
    qor::testing::ExpectProbePassed(
        server.RunProbe(QStringLiteral("qor_dialogs_wm_probe")),
        {"window manager", "message box", "prompt", "about box", "list dialog", "copy target", "choose folder",
         "disk usage", "mine game", "mine game minimised, in the task list", "mine game restored from the task list",
         "mine game goes on", "colour dialog", "open-file dialog", "logon window", "password manager", "run dialog",
         "shutdown dialog", "shutdown dialog asking for the progress window", "progress window above the shutdown dialog",
         "menu conversion", "linked message box", "linked prompt", "linked about box",
         "linked open-file dialog", "linked colour dialog", "progress window"});
}
