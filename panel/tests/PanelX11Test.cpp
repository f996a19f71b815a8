// The program tolvane under a private X server with a window manager: the bar is a dock
// along the bottom edge, the work area of other windows shrinks by its height, and the end
// of the session closes it.
#include "panel/tests/TolvaneUnderX.h"

#include "platform/testing/PrivateXServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

using qor::testing::PrivateXServer;
using qor::testing::StopProcess;
using tolvane::testing::TolvaneUnderX;

namespace {

// The work area the window manager publishes, once it is `expected` (or what it is after
// a few seconds).
QString WaitForWorkArea(const PrivateXServer& x, const QString& expected)
{
    QString area;
    for (const QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(100)) {
        area = x.RunTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
        if (area.contains(expected))
            break;
    }
    return area;
}

} // namespace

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
    ASSERT_TRUE(WaitForWorkArea(x, whole).contains(whole));

    // A home folder without settings: a bar of 32-pixel icons on the bottom edge.
    TolvaneUnderX run;
    QString failure;
    const QString id = run.Start(x, &failure);
    ASSERT_FALSE(id.isEmpty()) << failure.toStdString();
    QProcess& panel = run.panel;
    const QString area = WaitForWorkArea(x, above);
    EXPECT_TRUE(area.contains(above)) << area.toStdString();
    const QString type = x.RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_WINDOW_TYPE")});
    EXPECT_TRUE(type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK"))) << type.toStdString();
    const QString geometry = x.RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    EXPECT_TRUE(geometry.contains(QStringLiteral("Absolute upper-left Y:  728"))) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains(QStringLiteral("Height: 40"))) << geometry.toStdString();

    // Logout: SIGTERM closes the bar through its close query and the program ends.
    panel.terminate();
    const bool ended = panel.waitForFinished(10000);
    if (!ended)
        StopProcess(panel);
    ASSERT_TRUE(ended);
    EXPECT_EQ(panel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(panel.exitCode(), 0) << QString::fromUtf8(panel.readAll()).toStdString();
    // The close query saved the settings: the bar stood on the bottom edge.
    QFile settings(run.home.filePath(QStringLiteral("QORConf/tolvane.cfg")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("\r\nbottom=0\r\n"));
}
