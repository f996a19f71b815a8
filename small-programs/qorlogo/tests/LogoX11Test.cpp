// qorlogo under a window manager: floating on top, in the task list, centred, and ended by
// the left button only.
#include "platform/testing/PrivateXServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

using qor::testing::PrivateXServer;
using qor::testing::StopProcess;

namespace {

QString output(const QStringList& command, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

} // namespace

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
    ASSERT_TRUE(logo.waitForStarted(5000));
    struct Stop {
        QProcess& p;
        ~Stop() { StopProcess(p); }
    } stop{logo};

    QString window;
    QElapsedTimer timer;
    timer.start();
    while ((window = output({"xdotool", "search", "--onlyvisible", "--name", "^QOR logo$"}, env)).isEmpty()) {
        ASSERT_LT(timer.elapsed(), 20000) << "the logo did not come up";
        QThread::msleep(100);
    }
    const QString state = output({"xprop", "-id", window, "_NET_WM_STATE"}, env);
    EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << state.toStdString();
    EXPECT_FALSE(state.contains(QStringLiteral("SKIP_TASKBAR"))) << state.toStdString();
    EXPECT_TRUE(output({"xprop", "-root", "_NET_CLIENT_LIST"}, env)
                    .contains(QStringLiteral("0x%1").arg(window.toULongLong(), 0, 16)));
    const QString geometry = output({"xdotool", "getwindowgeometry", window}, env);
    EXPECT_TRUE(geometry.contains(QStringLiteral("Position: 262,209"))) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains(QStringLiteral("Geometry: 500x350"))) << geometry.toStdString();

    output({"xdotool", "mousemove", "--window", window, "250", "100", "click", "3"}, env);
    EXPECT_FALSE(logo.waitForFinished(500));
    output({"xdotool", "mousemove", "--window", window, "250", "100", "click", "1"}, env);
    ASSERT_TRUE(logo.waitForFinished(10000));
    EXPECT_EQ(logo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(logo.exitCode(), 0);
}
