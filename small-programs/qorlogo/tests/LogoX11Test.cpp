// qorlogo under a window manager: floating on top, in the task list, centred, ended by the
// left button and not by the right, and never taking the keyboard.
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Processes.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using qor::testing::PrivateXServer;
using qor::testing::StopProcess;
using qor::testing::WaitForEnd;
using qor::testing::WaitUntil;

TEST(LogoWindowX11, FloatsCentredOnTopInTheTaskListUntilTheLeftButton)
{
    // A private X server of 1024x768 at 24-bit depth, with the JWM window manager.
    PrivateXServer server(PrivateXServer::WindowManager::Jwm, QStringLiteral("1024x768x24"));
    // Skips the test where no X server can be started.
    QOR_SKIP_WITHOUT_X_SERVER(server);
    // The checks use these command-line tools, so the test is skipped when either is missing.
    for (const char* tool : {"xdotool", "xprop"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    const QProcessEnvironment env = server.Environment();
    QProcess logo;
    logo.setProcessEnvironment(env);
    logo.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../qorlogo"), {QStringLiteral("Welcome")});
    ASSERT_TRUE(logo.waitForStarted(qor::testing::kWaitLimitMs));
    // Its destructor stops the logo on every way out of the test, including a failed ASSERT's
    // early return.
    struct Stop {
        QProcess& p;
        ~Stop() { StopProcess(p); }
    } stop{logo};

    // The anchored pattern matches only the exact title "QOR logo".
    const QString window = server.WaitForWindow(QStringLiteral("^QOR logo$"));
    ASSERT_FALSE(window.isEmpty()) << "the logo did not come up";
    ASSERT_TRUE(server.WaitForManaged(window));
    // The window id arrives in decimal and is rewritten in the 0x hex form that the client list
    // shows. Being listed there puts the logo in the task list.
    EXPECT_TRUE(server.WaitForProperty(QString(), QStringLiteral("_NET_CLIENT_LIST"),
                                       QStringLiteral("0x%1").arg(window.toULongLong(), 0, 16)));
    EXPECT_TRUE(server.WaitForProperty(window, QStringLiteral("_NET_WM_STATE"), QStringLiteral("_NET_WM_STATE_ABOVE")));
    const QString state = server.Property(window, QStringLiteral("_NET_WM_STATE"));
    // A state with SKIP_TASKBAR would drop the logo from the task list.
    EXPECT_FALSE(state.contains(QStringLiteral("SKIP_TASKBAR"))) << state.toStdString();
    QString geometry;
    // Polls, because the window manager may place the window after it first maps. The expected
    // 262,209 is (1024-500)/2 and (768-350)/2.
    EXPECT_TRUE(WaitUntil([&] {
        geometry = server.RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window});
        return geometry.contains(QStringLiteral("Position: 262,209")) && geometry.contains(QStringLiteral("Geometry: 500x350"));
    })) << "waited for the logo at 262,209, 500x350: " << geometry.toStdString();

    // Button 3, the right button, is clicked at 250,100 inside the window.
    server.RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                               QStringLiteral("250"), QStringLiteral("100"), QStringLiteral("click"),
                                               QStringLiteral("3")});
    // After the right click the logo must still be running 500 ms later.
    EXPECT_FALSE(logo.waitForFinished(500));
    // Button 1, the left button, at the same point must end the logo with exit code 0.
    server.RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                               QStringLiteral("250"), QStringLiteral("100"), QStringLiteral("click"),
                                               QStringLiteral("1")});
    ASSERT_TRUE(WaitForEnd(logo));
    EXPECT_EQ(logo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(logo.exitCode(), 0);
}

// The logo comes up over the desktop as the user starts to work: the window that had the
// keyboard keeps it, and a key given to the logo anyway ends it.
TEST(LogoWindowX11, LeavesTheKeyboardWhereItWasAndEndsOnAKeyGivenToIt)
{
    PrivateXServer server(PrivateXServer::WindowManager::Jwm, QStringLiteral("1024x768x24"));
    QOR_SKIP_WITHOUT_X_SERVER(server);
    for (const char* tool : {"xdotool", "xprop", "xev"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    // A window that takes the keyboard stands for the desktop, away from where the logo goes.
    QProcess desktop;
    desktop.setProcessEnvironment(server.Environment());
    // xev at 200x100 in the top-left corner lies clear of the centred 500x350 logo at 262,209.
    desktop.start(QStandardPaths::findExecutable(QStringLiteral("xev")), {QStringLiteral("-geometry"), QStringLiteral("200x100+0+0")});
    ASSERT_TRUE(desktop.waitForStarted(qor::testing::kWaitLimitMs));
    struct Stop {
        QProcess& p;
        ~Stop() { StopProcess(p); }
    } stopDesktop{desktop};
    // "Event Tester" is the title xev gives its window.
    const QString desktopWindow = server.WaitForWindow(QStringLiteral("^Event Tester$"));
    ASSERT_FALSE(desktopWindow.isEmpty()) << "the stand-in desktop did not come up";
    ASSERT_TRUE(server.WaitForManaged(desktopWindow));
    // --sync waits until the activation is done, so the focus check that follows sees its result.
    server.RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), desktopWindow});
    ASSERT_EQ(server.RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}), desktopWindow);

    QProcess logo;
    logo.setProcessEnvironment(server.Environment());
    logo.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../qorlogo"), {QStringLiteral("Welcome")});
    ASSERT_TRUE(logo.waitForStarted(qor::testing::kWaitLimitMs));
    // Declared after the desktop's Stop, so it is destroyed first: the logo stops before the
    // desktop.
    Stop stopLogo{logo};
    const QString window = server.WaitForWindow(QStringLiteral("^QOR logo$"));
    ASSERT_FALSE(window.isEmpty()) << "the logo did not come up";
    ASSERT_TRUE(server.WaitForManaged(window));
    ASSERT_TRUE(server.WaitForProperty(window, QStringLiteral("_NET_WM_STATE"), QStringLiteral("_NET_WM_STATE_ABOVE")));
    // Lets the window manager finish its work on the new window, so any focus change it would make
    // has happened before focus is checked.
    ASSERT_TRUE(server.SettleWindowManager());
    // WM_HINTS telling the window manager that the logo takes no input focus.
    EXPECT_TRUE(server.Property(window, QStringLiteral("WM_HINTS")).contains(QStringLiteral("input focus: False")))
        << server.Property(window, QStringLiteral("WM_HINTS")).toStdString();
    EXPECT_EQ(server.RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}), desktopWindow);
    // A wait of 0 only checks that the logo is still running.
    EXPECT_FALSE(logo.waitForFinished(0));

    // The input focus set on it directly, past the window manager: Escape ends it.
    server.RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    server.RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(WaitForEnd(logo));
    EXPECT_EQ(logo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(logo.exitCode(), 0);
}
