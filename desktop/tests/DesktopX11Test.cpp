#include "platform/testing/PrivateXServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

using qor::testing::StopProcess;

// Under a private X server with a small window manager the desktop window is of the desktop
// type, fills the screen and stays below a normal window.
TEST(DesktopX11, TheDesktopWindowUnderAWindowManager)
{
    qor::testing::PrivateXServer x(qor::testing::PrivateXServer::WindowManager::Jwm);
    if (!x.SkipReason().isEmpty())
        GTEST_SKIP() << x.SkipReason().toStdString();
    ASSERT_TRUE(x.Error().isEmpty()) << x.Error().toStdString();

    QProcess probe;
    probe.setProcessEnvironment(x.Environment());
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qor_desktop_probe"));
    const bool finished = probe.waitForFinished(60000);
    const QString output = QString::fromUtf8(probe.readAll());
    StopProcess(probe);
    ASSERT_TRUE(finished) << output.toStdString();
    for (const char* name : {"window manager", "started", "type desktop", "full screen", "below a normal window"})
        EXPECT_TRUE(output.contains(QStringLiteral("PASS ") + QLatin1String(name) + u'\n')) << name << "\n"
                                                                                          << output.toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << output.toStdString();
}
