#include "platform/testing/PrivateXServer.h"
#include "platform/testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

using qor::testing::StopProcess;

// Under a private X server with a small window manager: the desktop window stays below a
// normal window, a panel's strut shrinks the work area, and the rest of the window calls act.
TEST(X11EndToEnd, DesktopPanelAndWindowsUnderWindowManager)
{
    qor::testing::PrivateXServer x(qor::testing::PrivateXServer::WindowManager::Jwm);
    if (!x.SkipReason().isEmpty())
        GTEST_SKIP() << x.SkipReason().toStdString();
    ASSERT_TRUE(x.Error().isEmpty()) << x.Error().toStdString();

    QProcess probe;
    probe.setProcessEnvironment(x.Environment());
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qor_x11_probe"));
    const bool finished = probe.waitForFinished(30000);
    const QString output = QString::fromUtf8(probe.readAll());
    StopProcess(probe);
    ASSERT_TRUE(finished) << output.toStdString();

    for (const char* name : {"window manager", "work area before", "make desktop", "make panel", "reserve edge",
                             "all mapped", "desktop fills the screen", "desktop stays below", "strut shrinks work area",
                             "topmost on", "style word shows it", "topmost off", "listed", "hide",
                             "minimised after hide", "hide again keeps it", "show", "restored after show",
                             "beep"})
        EXPECT_TRUE(output.contains(QStringLiteral("PASS ") + QLatin1String(name) + u'\n')) << name << "\n" << output.toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << output.toStdString();
}
