#include "platform/testing/PrivateXServer.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

// Under a private X server with a small window manager the desktop window is of the desktop
// type, fills the screen and stays below a normal window, also when an icon is pressed; a
// paste from an empty clipboard into the notes inserts nothing; an icon dragged with the
// mouse moves, a folder dragged from another program becomes an object; the settings dialog
// and the new-object dialog stand above the desktop, and the wallpaper's file dialog above
// the settings dialog, whatever is clicked in it; Enter on an empty new-object form makes
// nothing and says so.
TEST(DesktopX11, TheDesktopWindowUnderAWindowManager)
{
    // As in the session: the window clicked takes the keyboard and is raised.
    qor::testing::PrivateXServer server(qor::testing::PrivateXServer::WindowManager::JwmClickFocus);
    QOR_SKIP_WITHOUT_X_SERVER(server);
    const qor::testing::PrivateXServer::ProbeRun run = server.RunProbe(QStringLiteral("qor_desktop_probe"));
    qor::testing::ExpectProbePassed(run, {"window manager", "started", "type desktop", "out of the task list",
                                          "full screen", "below a normal window", "dialog shown", "dialog type",
                                          "dialog above the desktop", "settings dialog shown",
                                          "settings dialog can be minimised", "settings dialog above the desktop"});
    // The press goes through the X server with xdotool, when it is installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        qor::testing::ExpectProbePassed(run, {"an empty clipboard pastes nothing into the notes",
                                              "an icon press does not raise the desktop",
                                              "an icon dragged with the mouse moves",
                                              "a folder dropped from another program", "wallpaper dialog shown",
                                              "wallpaper dialog above the settings dialog",
                                              "wallpaper dialog above after a click in its list",
                                              "wallpaper dialog above after a click in its name field",
                                              "wallpaper dialog above after a Tab", "wallpaper dialog lists a PNG",
                                              "an empty new object is told and made not"});
}

// The Trash view the desktop opens, under the window manager and driven through the X server:
// not modal (the desktop answers while it is open and while it is minimised), following the
// Trash, sorted by a header click, Return restoring and Escape closing.
TEST(DesktopX11, TheTrashViewBesideTheDesktop)
{
    qor::testing::PrivateXServer server(qor::testing::PrivateXServer::WindowManager::JwmClickFocus);
    QOR_SKIP_WITHOUT_X_SERVER(server);
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    const qor::testing::PrivateXServer::ProbeRun run = server.RunProbe(QStringLiteral("qor_desktop_probe"), {QStringLiteral("trash")});
    qor::testing::ExpectProbePassed(run, {"window manager", "started", "trash view shown", "trash view not modal",
                                          "the desktop answers while the view is open", "the view minimised",
                                          "the desktop answers while the view is minimised", "the view restored",
                                          "an entry trashed meanwhile appears", "sorted by a header click",
                                          "the list has the keyboard", "Return restores the current entry",
                                          "Escape closes the view"});
}
