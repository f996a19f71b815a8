// The program itself under a private X server with a window manager: where its windows
// come up, and what it writes when the session ends.
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TestEnvironment.h"

#include "small-programs/mereth/tests/MerethTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using qor::testing::CatchesSignal;
using qor::testing::PrivateXServer;
using qor::testing::StopProcess;
using qor::testing::WaitForEnd;
using qor::testing::WaitUntil;

// The bar and the full window come up where mereth.cfg puts them, and the session's end,
// with either showing, writes the same place and mode back: nothing creeps by the frame.
TEST(MerethUnderWindowManager, PlaceAndModeSurviveTheEndOfTheSession)
{
    PrivateXServer x(PrivateXServer::WindowManager::Jwm);
    if (!x.SkipReason().isEmpty())
        GTEST_SKIP() << x.SkipReason().toStdString();
    ASSERT_TRUE(x.Error().isEmpty()) << x.Error().toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";

    // The program reads its files beside itself.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("mereth"));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../mereth"), program));
    QFile words(folder.filePath(QStringLiteral("en2rus.txt")));
    ASSERT_TRUE(words.open(QIODevice::WriteOnly));
    words.write(mereth_testing::Fixture("en2rus.txt"));
    words.close();

    const struct {
        const char* name;
        QByteArray settings;
        QString title;
    } cases[] = {
        {"compact bar", "40\r\n60\r\n1\r\n1\r\n", QStringLiteral("^Англо-Русский словарь КОР$")},
        {"full window", "40\r\n60\r\n0\r\n0\r\n", QStringLiteral("Mereth")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile cfg(folder.filePath(QStringLiteral("mereth.cfg")));
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cfg.write(c.settings);
        cfg.close();

        QProcess mereth;
        mereth.setProcessEnvironment(x.Environment());
        mereth.setProcessChannelMode(QProcess::ForwardedChannels);
        mereth.start(program, {});
        ASSERT_TRUE(mereth.waitForStarted(qor::testing::kWaitLimitMs));
        const QString window = x.WaitForWindow(c.title);
        EXPECT_FALSE(window.isEmpty()) << "no window titled " << c.title.toStdString();
        if (!window.isEmpty()) {
            EXPECT_TRUE(x.WaitForManaged(window));
        }
        if (c.settings.endsWith("1\r\n") && !window.isEmpty()) {
            // The bar has no frame: its own edges are where the file says.
            const QString place = QStringLiteral("Position: %1,%2").arg(1024 - 40 - 255).arg(768 - 60 - 75);
            const QString size = QStringLiteral("Geometry: 255x75");
            QString geometry;
            EXPECT_TRUE(WaitUntil([&] {
                geometry = x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window});
                return geometry.contains(place) && geometry.contains(size);
            })) << "waited for " << place.toStdString() << ", " << size.toStdString() << ": " << geometry.toStdString();
        }
        // The session's end as soon as the program takes it as its close.
        ASSERT_TRUE(WaitUntil([&] { return CatchesSignal(mereth.processId(), SIGTERM); }))
            << "mereth never caught SIGTERM";
        ::kill(pid_t(mereth.processId()), SIGTERM);
        EXPECT_TRUE(WaitForEnd(mereth));
        EXPECT_EQ(mereth.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(mereth.exitCode(), 0);
        StopProcess(mereth);

        ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
        EXPECT_EQ(cfg.readAll(), c.settings);
        cfg.close();
    }
}
