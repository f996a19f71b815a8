// The program itself under a private X server with a window manager: its window, and what
// it writes when the session ends.
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/TempDrive.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

using qor::testing::PrivateXServer;
using qor::testing::StopProcess;

// Started with a folder, the window comes up as a normal window that can be minimised,
// titled with the folder; the session's end closes it through its close query, which
// writes brenvik.cfg, and the program ends.
TEST(BrenvikUnderWindowManager, StartsOnTheFolderAndSavesAtTheSessionsEnd)
{
    PrivateXServer x(PrivateXServer::WindowManager::Jwm);
    QOR_SKIP_WITHOUT_X_SERVER(x);
    for (const char* tool : {"xdotool", "xprop"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";

    qor::testing::TempDrive drive;
    drive.mkdir(QStringLiteral("qor/QORConf"));
    drive.mkdir(QStringLiteral("Work/Inner"));
    drive.write(QStringLiteral("Work/notes.txt"), "n");

    QProcessEnvironment env = x.Environment();
    env.insert(QStringLiteral("QOR_DRIVES"), qEnvironmentVariable("QOR_DRIVES"));
    env.insert(QStringLiteral("QOR_HOME"), QStringLiteral("C:\\qor"));
    QProcess brenvik;
    brenvik.setProcessEnvironment(env);
    brenvik.setProcessChannelMode(QProcess::ForwardedChannels);
    brenvik.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../brenvik"), {QStringLiteral("C:\\Work")});
    ASSERT_TRUE(brenvik.waitForStarted(5000));

    const QString window = x.WaitForWindow(QStringLiteral("^C:\\\\Work\\\\$"), 15000);
    EXPECT_FALSE(window.isEmpty()) << "the window did not come up";
    if (!window.isEmpty()) {
        const QString props =
            x.RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE"),
                                               QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
        EXPECT_TRUE(props.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL"))) << props.toStdString();
        EXPECT_TRUE(props.contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE"))) << props.toStdString();
    }
    QTest::qWait(300);
    ::kill(pid_t(brenvik.processId()), SIGTERM);
    EXPECT_TRUE(brenvik.waitForFinished(10000));
    EXPECT_EQ(brenvik.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(brenvik.exitCode(), 0);
    StopProcess(brenvik);
    EXPECT_TRUE(drive.read(QStringLiteral("qor/QORConf/brenvik.cfg")).contains("\r\nViewType=0\r\n"));
}
