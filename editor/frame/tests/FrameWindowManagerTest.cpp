#include "platform/testing/PrivateXServer.h"
#include "platform/testing/TestEnvironment.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

// The editor frame and the forms it opens under a window manager set as the session sets it:
// the frame in the task list with its minimise button, the first words typed into it in a
// text, its dialogs kept above it; a second frame beside it; minimised, its title names its
// file.
TEST(FrameUnderWindowManager, FrameInTheTaskListItsFormsAboveIt)
{
    qor::testing::PrivateXServer server(qor::testing::PrivateXServer::WindowManager::JwmClickFocus);
    QOR_SKIP_WITHOUT_X_SERVER(server);
    const qor::testing::PrivateXServer::ProbeRun run = server.RunProbe(QStringLiteral("qor_editor_wm_probe"));
    qor::testing::ExpectProbePassed(run, {"window manager", "editor frame", "find dialog", "replace dialog",
                                          "font dialog", "completion popup",
                                          "second frame cascades", "minimised frame names its file", "restored frame joins its window's name"});
    // The keys go through the X server with xdotool, when it is installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        qor::testing::ExpectProbePassed(run, {"first words typed in a text"});
}

// The program's own start without a file, under the window manager: the new text comes once
// the frame's first frame is on the server, and no picture is read through Qt's picture
// plugins (each would cost the start the scan of them all).
TEST(FrameUnderWindowManager, NewTextAfterTheFirstFrameNoPicturePlugin)
{
    qor::testing::PrivateXServer server(qor::testing::PrivateXServer::WindowManager::JwmClickFocus);
    QOR_SKIP_WITHOUT_X_SERVER(server);
    qor::testing::ExpectProbePassed(server.RunProbe(QStringLiteral("qor_editor_start_probe")),
                                    {"new text after the first frame", "no picture plugin"});
}
