#include "platform/testing/PrivateXServer.h"
#include "platform/testing/TestEnvironment.h"

#include <gtest/gtest.h>

// The editor frame and the forms it opens under a window manager: the frame in the task list
// with its minimise button, its dialogs kept above it.
TEST(FrameUnderWindowManager, FrameInTheTaskListItsFormsAboveIt)
{
    qor::testing::PrivateXServer server(qor::testing::PrivateXServer::WindowManager::Jwm);
    QOR_SKIP_WITHOUT_X_SERVER(server);
    qor::testing::ExpectProbePassed(server.RunProbe(QStringLiteral("qor_editor_wm_probe")),
                                    {"window manager", "editor frame", "find dialog", "replace dialog", "font dialog",
                                     "completion popup"});
}
