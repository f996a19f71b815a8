// qorlogo under a window manager: floating on top, in the task list, centred, and ended by
// the left button only.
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
    PrivateXServer server(PrivateXServer::WindowManager::Jwm, QStringLiteral("1024x768x24"));
    QOR_SKIP_WITHOUT_X_SERVER(server);
    for (const char* tool : {"xdotool", "xprop"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    const QProcessEnvironment env = server.Environment();
    QProcess logo;
    logo.setProcessEnvironment(env);
    logo.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../qorlogo"), {QStringLiteral("Welcome")});
    ASSERT_TRUE(logo.waitForStarted(qor::testing::kWaitLimitMs));
    struct Stop {
        QProcess& p;
        ~Stop() { StopProcess(p); }
    } stop{logo};

    const QString window = server.WaitForWindow(QStringLiteral("^QOR logo$"));
    ASSERT_FALSE(window.isEmpty()) << "the logo did not come up";
    ASSERT_TRUE(server.WaitForManaged(window));
    EXPECT_TRUE(server.WaitForProperty(QString(), QStringLiteral("_NET_CLIENT_LIST"),
                                       QStringLiteral("0x%1").arg(window.toULongLong(), 0, 16)));
    EXPECT_TRUE(server.WaitForProperty(window, QStringLiteral("_NET_WM_STATE"), QStringLiteral("_NET_WM_STATE_ABOVE")));
    const QString state = server.Property(window, QStringLiteral("_NET_WM_STATE"));
    EXPECT_FALSE(state.contains(QStringLiteral("SKIP_TASKBAR"))) << state.toStdString();
    QString geometry;
    EXPECT_TRUE(WaitUntil([&] {
        geometry = server.RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window});
        return geometry.contains(QStringLiteral("Position: 262,209")) && geometry.contains(QStringLiteral("Geometry: 500x350"));
    })) << "waited for the logo at 262,209, 500x350: " << geometry.toStdString();

    server.RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                               QStringLiteral("250"), QStringLiteral("100"), QStringLiteral("click"),
                                               QStringLiteral("3")});
    EXPECT_FALSE(logo.waitForFinished(500));
    server.RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                               QStringLiteral("250"), QStringLiteral("100"), QStringLiteral("click"),
                                               QStringLiteral("1")});
    ASSERT_TRUE(WaitForEnd(logo));
    EXPECT_EQ(logo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(logo.exitCode(), 0);
}
