#include "platform/os/Sessions.h"
#include "platform/testing/TempDrive.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

using qor::testing::TempDrive;

namespace {

// Whether a process catches a signal (its bit in the caught-signal mask).
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (signal - 1));
    }
    return false;
}

} // namespace

// Logout and power-off end the desktop with SIGTERM: it closes as the user would, and saves.
TEST(DesktopProgram, SigtermSavesTheDesktop)
{
    TempDrive drive;
    const QByteArray handEdited = "// my objects\r\n// as I like them\r\nAPP\r\nEditor\r\ne.ico\r\n7\r\n8\r\ne.exe\r\n\r\n\r\n0\r\n";
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), handEdited);
    drive.write(QStringLiteral("qor/QORConf/wex.cfg"), "desktopcolor=128\r\n");
    drive.write(QStringLiteral("qor/root/Home/quicknotes.txt"), "remember\r\n;-)\r\n");
    drive.write(QStringLiteral("qor/root/StartUp/ready"),
                "[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\nAPP\r\nready.exe\r\n\r\n\r\n");
    const QString program = drive.host(QStringLiteral("qor/wex"));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../wex"), program));

    QTemporaryDir logFolder;
    const QString log = logFolder.filePath(QStringLiteral("sessions.log"));
    QProcess wex;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QOR_SESSION_LOG"), log);
    wex.setProcessEnvironment(env);
    wex.setProcessChannelMode(QProcess::ForwardedChannels);
    wex.start(program, {});
    ASSERT_TRUE(wex.waitForStarted());
    // The start-up has run once the start-up folder's program was started.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !os2::ReadSessionLog(log).isEmpty() && catches(wex.processId(), SIGTERM); },
                                10000));
    kill(pid_t(wex.processId()), SIGTERM);
    ASSERT_TRUE(wex.waitForFinished(10000));
    EXPECT_EQ(wex.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(wex.exitCode(), 0);

    EXPECT_EQ(drive.read(QStringLiteral("qor/QORConf/desktop.progs")),
              "//Objects on the Desktop, format of record is:\r\n"
              "//type, caption, icon (full path or path from \\..\\qor\\), X, Y, filename, path, parameters"
              "\r\nAPP\r\nEditor\r\ne.ico\r\n7\r\n8\r\ne.exe\r\n\r\n\r\n0");
    EXPECT_TRUE(drive.read(QStringLiteral("qor/QORConf/wex.cfg")).contains("\r\ndesktopcolor=128\r\n"));
    EXPECT_EQ(drive.read(QStringLiteral("qor/root/Home/quicknotes.txt")), "remember\r\n;-)\r\n");
    const QVector<os2::SessionStart> starts = os2::ReadSessionLog(log);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].data.PgmName, QStringLiteral("ready.exe"));
}
