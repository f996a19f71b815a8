// The program tolvane under a private X server with a window manager: the bar is a dock
// along the bottom edge, the work area of other windows shrinks by its height, and the end
// of the session closes it.
#include "panel/tests/TolvaneUnderX.h"

#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Processes.h"

#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

using qor::testing::PrivateXServer;
using qor::testing::WaitForEnd;
using qor::testing::WaitUntil;
using tolvane::testing::TolvaneUnderX;

TEST(PanelX11, TheBarIsADockAndTheWorkAreaShrinksByItsHeight)
{
    PrivateXServer x(PrivateXServer::WindowManager::Jwm);
    QOR_SKIP_WITHOUT_X_SERVER(x);
    for (const char* tool : {"xprop", "xwininfo", "xdotool"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    const QString whole = QStringLiteral("0, 0, 1024, 768");
    const QString above = QStringLiteral("0, 0, 1024, 728");
    ASSERT_TRUE(x.WaitForProperty(QString(), QStringLiteral("_NET_WORKAREA"), whole));

    // A home folder without settings: a bar of 32-pixel icons on the bottom edge.
    TolvaneUnderX run;
    QString failure;
    const QString id = run.Start(x, &failure);
    ASSERT_FALSE(id.isEmpty()) << failure.toStdString();
    QProcess& panel = run.panel;
    EXPECT_TRUE(x.WaitForProperty(QString(), QStringLiteral("_NET_WORKAREA"), above));
    EXPECT_TRUE(x.WaitForProperty(id, QStringLiteral("_NET_WM_WINDOW_TYPE"), QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK")));
    QString geometry;
    EXPECT_TRUE(WaitUntil([&] {
        geometry = x.RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        return geometry.contains(QStringLiteral("Absolute upper-left Y:  728")) && geometry.contains(QStringLiteral("Height: 40"));
    })) << "waited for the bar 40 high at 728: " << geometry.toStdString();

    // Logout: SIGTERM closes the bar through its close query and the program ends.
    panel.terminate();
    ASSERT_TRUE(WaitForEnd(panel));
    EXPECT_EQ(panel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(panel.exitCode(), 0) << QString::fromUtf8(panel.readAll()).toStdString();
    // The close query saved the settings: the bar stood on the bottom edge.
    QFile settings(run.home.filePath(QStringLiteral("QORConf/tolvane.cfg")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("\r\nbottom=0\r\n"));
}
