// The panel menu of the program tolvane under a private X server with a window manager: the
// main button opens and closes it, a click elsewhere on the bar closes it, and so does Esc.
#include "platform/testing/PrivateXServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using qor::testing::PrivateXServer;
using qor::testing::StopProcess;

namespace {

// Whether a window is mapped, once it is `mapped` (or what it is after a few seconds).
bool WaitForMapState(const PrivateXServer& x, const QString& id, bool mapped)
{
    bool viewable = false;
    for (const QDeadlineTimer deadline(5000); !deadline.hasExpired(); QThread::msleep(100)) {
        viewable = x.RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}).contains(QStringLiteral("IsViewable"));
        if (viewable == mapped)
            break;
    }
    return viewable;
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
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("QORConf")));
    QProcessEnvironment env = x.Environment();
    env.insert(QStringLiteral("QOR_HOME"), home.path());
    QProcess panel;
    panel.setProcessEnvironment(env);
    panel.setProcessChannelMode(QProcess::MergedChannels);
    panel.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tolvane"), {});
    ASSERT_TRUE(panel.waitForStarted(10000));
    const QString bar = x.WaitForWindow(QStringLiteral("^Tolvane$"));
    if (bar.isEmpty())
        StopProcess(panel);
    ASSERT_FALSE(bar.isEmpty()) << QString::fromUtf8(panel.readAll()).toStdString();

    // The bar is 40 high on the bottom edge; its main button 36 square, 16 from its left.
    ClickAt(x, 30, 768 - 20);
    const QString menu = x.WaitForWindow(QStringLiteral("^ $"));
    ASSERT_FALSE(menu.isEmpty());
    EXPECT_TRUE(WaitForMapState(x, menu, true));
    const QString place = x.RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), menu});
    EXPECT_TRUE(place.contains(QStringLiteral("Absolute upper-left Y:  433"))) << place.toStdString();

    ClickAt(x, 30, 768 - 20);
    EXPECT_FALSE(WaitForMapState(x, menu, false)) << "the main button closes it";
    ClickAt(x, 30, 768 - 20);
    EXPECT_TRUE(WaitForMapState(x, menu, true)) << "and opens it again";
    ClickAt(x, 600, 768 - 20);
    EXPECT_FALSE(WaitForMapState(x, menu, false)) << "the bar, active, closes it";

    ClickAt(x, 30, 768 - 20);
    ASSERT_TRUE(WaitForMapState(x, menu, true));
    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_FALSE(WaitForMapState(x, menu, false)) << "Esc closes it";

    panel.terminate();
    if (!panel.waitForFinished(10000))
        StopProcess(panel);
}
