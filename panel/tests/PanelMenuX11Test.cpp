// The panel menu of the program tolvane under a private X server with a window manager: the
// main button opens and closes it, a click elsewhere on the bar closes it, and so does Esc.
#include "panel/tests/TolvaneUnderX.h"

#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Processes.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using qor::testing::PrivateXServer;
using qor::testing::WaitForEnd;
using tolvane::testing::TolvaneUnderX;

namespace {

// Waits until a window is shown (`mapped`) or not.
bool WaitForMapState(const PrivateXServer& x, const QString& id, bool mapped)
{
    return qor::testing::WaitUntil([&] {
        return x.RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}).contains(QStringLiteral("IsViewable"))
            == mapped;
    });
}

void ClickAt(const PrivateXServer& x, int screenX, int screenY)
{
    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(screenX), QString::number(screenY),
                                          QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

TEST(PanelMenuX11, TheMainButtonOpensAndClosesItAndOtherWindowsCloseIt)
{
    PrivateXServer x(PrivateXServer::WindowManager::Jwm);
    QOR_SKIP_WITHOUT_X_SERVER(x);
    for (const char* tool : {"xwininfo", "xdotool"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    TolvaneUnderX run;
    QString failure;
    const QString bar = run.Start(x, &failure);
    ASSERT_FALSE(bar.isEmpty()) << failure.toStdString();
    QProcess& panel = run.panel;

    // The bar is 40 high on the bottom edge; its main button 36 square, 16 from its left.
    ClickAt(x, 30, 768 - 20);
    const QString menu = x.WaitForWindow(QStringLiteral("^ $"));
    ASSERT_FALSE(menu.isEmpty()) << "the main button opened no menu";
    EXPECT_TRUE(WaitForMapState(x, menu, true)) << "the menu is not shown";
    QString place;
    EXPECT_TRUE(qor::testing::WaitUntil([&] {
        place = x.RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), menu});
        return place.contains(QStringLiteral("Absolute upper-left Y:  433"));
    })) << "waited for the menu at 433: " << place.toStdString();

    ClickAt(x, 30, 768 - 20);
    EXPECT_TRUE(WaitForMapState(x, menu, false)) << "the main button closes it";
    ClickAt(x, 30, 768 - 20);
    EXPECT_TRUE(WaitForMapState(x, menu, true)) << "and opens it again";
    ClickAt(x, 600, 768 - 20);
    EXPECT_TRUE(WaitForMapState(x, menu, false)) << "the bar, active, closes it";

    ClickAt(x, 30, 768 - 20);
    ASSERT_TRUE(WaitForMapState(x, menu, true)) << "the main button did not open it again";
    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(WaitForMapState(x, menu, false)) << "Esc closes it";

    panel.terminate();
    EXPECT_TRUE(WaitForEnd(panel));
}
