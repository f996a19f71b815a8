#include "platform/testing/TestEnvironment.h"
#include "platform/testing/WindowManagerSession.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

// Under a private X server with a small window manager: the desktop window stays below a
// normal window, a panel's strut shrinks the work area, and the rest of the window calls act.
TEST(X11EndToEnd, DesktopPanelAndWindowsUnderWindowManager)
{
    const qor::testing::WindowManagerSession session;
    if (!session.IsRunning())
        GTEST_SKIP() << session.Reason().toStdString();

    QProcess probe;
    probe.setProcessEnvironment(session.Environment());
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qor_x11_probe"));
    const bool finished = probe.waitForFinished(30000);
    const QString output = QString::fromUtf8(probe.readAll());
    qor::testing::StopProcess(probe);
    ASSERT_TRUE(finished) << output.toStdString();

    for (const char* name : {"window manager", "work area before", "make desktop", "make panel", "reserve edge",
                             "all mapped", "desktop fills the screen", "desktop stays below", "strut shrinks work area",
                             "topmost on", "style word shows it", "topmost off", "listed", "hide",
                             "minimised after hide", "hide again keeps it", "show", "restored after show",
                             "beep"})
        EXPECT_TRUE(output.contains(QStringLiteral("PASS ") + QLatin1String(name) + u'\n')) << name << "\n" << output.toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << output.toStdString();
}
