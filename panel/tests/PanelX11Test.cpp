// The program tolvane under a private X server with a window manager: the bar is a dock
// along the bottom edge, the work area of other windows shrinks by its height, and the end
// of the session closes it; its buttons show their tips while another window is active.
#include "panel/tests/TolvaneUnderX.h"

#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Processes.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <memory>

using qor::testing::PrivateXServer;
using qor::testing::StopProcess;
using qor::testing::WaitForEnd;
using qor::testing::WaitUntil;
using namespace tolvane::testing;

namespace {

using PanelX11 = TolvaneX11Test;

} // namespace

TEST_F(PanelX11, TheBarIsADockAndTheWorkAreaShrinksByItsHeight)
{
    const QString whole = QStringLiteral("0, 0, 1024, 768");
    const QString above = QStringLiteral("0, 0, 1024, 728");
    ASSERT_TRUE(x.WaitForProperty(QString(), QStringLiteral("_NET_WORKAREA"), whole));

    // A home folder without settings: a bar of 32-pixel icons on the bottom edge.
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

// The bar is never the active window (the window manager focuses what is clicked): the tip
// of the button the pointer rests on shows all the same.
TEST_F(PanelX11, ToolTipsShowWhileAnotherWindowIsActive)
{
    ASSERT_TRUE(run.Write(QStringLiteral("QORConf/qpanel.progs"),
                          "//Programs on Panel\r\nFOLDER\r\nFolder.ico\r\nroot\\Home\\\r\nroot\\Home\r\n\r\n"));
    QString failure;
    ASSERT_FALSE(run.Start(x, &failure).isEmpty()) << failure.toStdString();

    QProcess other;
    const QString active = ActivateAnotherWindow(x, other);
    ASSERT_FALSE(active.isEmpty());

    // The folder's button, the first after the main button: 56 from the bar's left edge,
    // 36 square, 2 below its upper edge.
    QStringList seen = PanelWindows(x);
    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("74"), QStringLiteral("748")});
    bool tipShown = false;
    while (!tipShown) {
        const QString window = WaitForNewPanelWindow(x, seen);
        if (window.isEmpty())
            break;
        seen << window;
        tipShown = x.RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE")})
                       .contains(QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP"));
    }
    EXPECT_TRUE(tipShown) << "no tip over the button";
    EXPECT_TRUE(WaitForFocus(x, active)) << "the other window stays the active one";

    StopProcess(other);
}

// By keys alone under the window manager: with another window active, Alt+F1 brings the
// keyboard to the bar's main button; Tab goes on to the program's button and Return starts
// the program.
TEST_F(PanelX11, AltF1ThenTabAndReturnStartAProgram)
{
    ASSERT_TRUE(run.Write(QStringLiteral("Utils/calc.exe"), "x"));
    ASSERT_TRUE(run.Write(QStringLiteral("QORConf/qpanel.progs"),
                          "//Programs on Panel\r\nAPP\r\n\r\nUtils\\calc.exe\r\nUtils\\\r\n-k\r\n"));
    QString failure;
    const QString bar = run.Start(x, &failure);
    ASSERT_FALSE(bar.isEmpty()) << failure.toStdString();

    QProcess other;
    const QString active = ActivateAnotherWindow(x, other);
    ASSERT_FALSE(active.isEmpty());

    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F1")});
    ASSERT_TRUE(WaitForFocus(x, bar)) << run.Report();
    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Return")});
    EXPECT_TRUE(run.WaitForStart([](const os2::SessionStart& start) {
        return start.data.PgmName.endsWith(QStringLiteral("Utils\\calc.exe")) && start.data.PgmInputs.contains(QStringLiteral("-k"));
    })) << run.Report();

    StopProcess(other);
}

// The bar's buttons of the open windows: a minimised window is reached by keys alone (the
// session's key, then Tab past the main button) and Return brings it back, active.
TEST_F(PanelX11, AMinimisedWindowComesBackFromItsButtonByKeys)
{
    QString failure;
    const QString bar = run.Start(x, &failure);
    ASSERT_FALSE(bar.isEmpty()) << failure.toStdString();

    QProcess other;
    const QString window = ActivateAnotherWindow(x, other);
    ASSERT_FALSE(window.isEmpty());
    const auto minimised = [&] {
        return x.Property(window, QStringLiteral("_NET_WM_STATE")).contains(u"_NET_WM_STATE_HIDDEN");
    };
    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QStringLiteral("--sync"), window});
    ASSERT_TRUE(WaitUntil(minimised));

    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F1")});
    ASSERT_TRUE(WaitForFocus(x, bar)) << run.Report();
    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Return")});
    // xdotool names windows in decimal, xprop in hexadecimal.
    const QString active = QStringLiteral(" 0x%1").arg(window.toULongLong(), 0, 16);
    EXPECT_TRUE(WaitUntil([&] {
        return !minimised() && x.Property(QString(), QStringLiteral("_NET_ACTIVE_WINDOW")).endsWith(active);
    })) << x.Property(QString(), QStringLiteral("_NET_ACTIVE_WINDOW")).toStdString() << "; " << run.Report();
    StopProcess(other);
}

namespace {

// The session's window managers with two desktops: each case starts a server of its own.
class PanelDesktopsX11 : public ::testing::TestWithParam<PrivateXServer::WindowManager> {
protected:
    void SetUp() override
    {
        server = std::make_unique<PrivateXServer>(GetParam(), QStringLiteral("1024x768x24"), 2);
        QOR_SKIP_WITHOUT_X_SERVER(*server);
        for (const char* tool : {"xprop", "xwininfo", "xdotool", "xmessage"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        }
    }
    void TearDown() override
    {
        second.Stop();
        run.Stop();
        server.reset();
    }

    std::unique_ptr<PrivateXServer> server;
    TolvaneUnderX run;
    TolvaneUnderX second;
};

std::string managerName(const ::testing::TestParamInfo<PrivateXServer::WindowManager>& info)
{
    return info.param == PrivateXServer::WindowManager::Openbox ? "openbox" : "jwm";
}

} // namespace

// A window on the other desktop comes back from its button, reached by the session's key:
// its desktop becomes the current one and the window the active one (a window manager only
// marks a window elsewhere as wanting attention when asked to activate it there).
TEST_P(PanelDesktopsX11, AWindowOnTheOtherDesktopComesBackFromItsButton)
{
    const PrivateXServer& x = *server;
    QString failure;
    const QString bar = run.Start(x, &failure);
    ASSERT_FALSE(bar.isEmpty()) << failure.toStdString();

    QProcess other;
    const QString window = ActivateAnotherWindow(x, other);
    ASSERT_FALSE(window.isEmpty());
    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("set_desktop_for_window"), window, QStringLiteral("1")});
    ASSERT_TRUE(x.WaitForProperty(window, QStringLiteral("_NET_WM_DESKTOP"), QStringLiteral(" = 1")));
    ASSERT_TRUE(x.WaitForProperty(QString(), QStringLiteral("_NET_CURRENT_DESKTOP"), QStringLiteral(" = 0")));

    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F1")});
    ASSERT_TRUE(WaitForFocus(x, bar)) << run.Report();
    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Return")});
    EXPECT_TRUE(x.WaitForProperty(QString(), QStringLiteral("_NET_CURRENT_DESKTOP"), QStringLiteral(" = 1")));
    // xdotool names windows in decimal, xprop in hexadecimal.
    const QString active = QStringLiteral(" 0x%1").arg(window.toULongLong(), 0, 16);
    EXPECT_TRUE(WaitUntil([&] { return x.Property(QString(), QStringLiteral("_NET_ACTIVE_WINDOW")).endsWith(active); }))
        << x.Property(QString(), QStringLiteral("_NET_ACTIVE_WINDOW")).toStdString() << "; "
        << x.Property(window, QStringLiteral("_NET_WM_STATE")).toStdString() << "; " << run.Report();
    StopProcess(other);
}

// The session's key held by another program (here a panel started first): the panel says so
// in a box of its own, and goes on.
TEST_P(PanelDesktopsX11, APanelWhoseKeyIsTakenSaysSo)
{
    const PrivateXServer& x = *server;
    QString failure;
    ASSERT_FALSE(run.Start(x, &failure).isEmpty()) << failure.toStdString();
    ASSERT_FALSE(second.Start(x, &failure).isEmpty()) << failure.toStdString();
    const QString notice = x.WaitForWindow(QStringLiteral("^Panel key$"));
    EXPECT_FALSE(notice.isEmpty()) << "the second panel did not say that its key is taken; " << second.Report();
    // Only the second says so: the first holds the key.
    EXPECT_EQ(x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                    QStringLiteral("--name"), QStringLiteral("^Panel key$")})
                  .split(u'\n', Qt::SkipEmptyParts)
                  .size(),
              1);
    EXPECT_EQ(x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), notice}).toLongLong(),
              second.panel.processId());
    EXPECT_EQ(second.panel.state(), QProcess::Running) << second.Report();
}

INSTANTIATE_TEST_SUITE_P(SessionWindowManagers, PanelDesktopsX11,
                         ::testing::Values(PrivateXServer::WindowManager::JwmClickFocus,
                                           PrivateXServer::WindowManager::Openbox),
                         managerName);
