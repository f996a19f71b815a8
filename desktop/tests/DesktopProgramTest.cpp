#include "desktop/tests/DesktopProgsHeader.h"

#include "platform/os/Sessions.h"
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TempDrive.h"
#include "settings/PasswordFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

using qor::testing::TempDrive;

// The desktop as a program in its own process, with the files of the home folder `drive`,
// started and shown until its start-up folder's program has been started.
class RunningDesktop {
public:
    explicit RunningDesktop(TempDrive& drive)
    {
        drive.write(QStringLiteral("qor/root/StartUp/ready"),
                    "[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\nAPP\r\nready.exe\r\n\r\n\r\n");
        const QString program = drive.host(QStringLiteral("qor/wex"));
        EXPECT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../wex"), program));
        m_log = m_logFolder.filePath(QStringLiteral("sessions.log"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QOR_SESSION_LOG"), m_log);
        wex.setProcessEnvironment(env);
        wex.setProcessChannelMode(QProcess::ForwardedChannels);
        wex.start(program, {});
        EXPECT_TRUE(wex.waitForStarted());
        // The start-up has run once the start-up folder's program was started.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return !os2::ReadSessionLog(m_log).isEmpty() && qor::testing::CatchesSignal(wex.processId(), SIGTERM);
            },
            60000));
    }

    // Ends it as logout and power-off do; whether it closed by itself with status 0.
    bool Terminate()
    {
        // One that has ended has no process to signal (a process id of 0 would name the
        // test's own process group).
        if (wex.state() != QProcess::Running)
            return false;
        kill(pid_t(wex.processId()), SIGTERM);
        return wex.waitForFinished(60000) && wex.exitStatus() == QProcess::NormalExit && wex.exitCode() == 0;
    }

    QVector<os2::SessionStart> Starts() const { return os2::ReadSessionLog(m_log); }

    QProcess wex;

private:
    QTemporaryDir m_logFolder;
    QString m_log;
};

// Logout and power-off end the desktop with SIGTERM: it closes as the user would, and saves.
TEST(DesktopProgram, SigtermSavesTheDesktop)
{
    TempDrive drive;
    drive.write(wex::testing::TrashAddedFile, wex::testing::TrashAddedMark);
    const QByteArray handEdited = "// my objects\r\n// as I like them\r\nAPP\r\nEditor\r\ne.ico\r\n7\r\n8\r\ne.exe\r\n\r\n\r\n0\r\n";
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), handEdited);
    drive.write(QStringLiteral("qor/QORConf/wex.cfg"), "desktopcolor=128\r\n");
    drive.write(QStringLiteral("qor/root/Home/quicknotes.txt"), "remember\r\n;-)\r\n");
    RunningDesktop desktop(drive);
    EXPECT_TRUE(desktop.Terminate());

    EXPECT_EQ(drive.read(QStringLiteral("qor/QORConf/desktop.progs")),
              "//Objects on the Desktop, format of record is:\r\n"
              "//type, caption, icon (full path or path from \\..\\qor\\), X, Y, filename, path, parameters"
              "\r\nAPP\r\nEditor\r\ne.ico\r\n7\r\n8\r\ne.exe\r\n\r\n\r\n0");
    EXPECT_TRUE(drive.read(QStringLiteral("qor/QORConf/wex.cfg")).contains("\r\ndesktopcolor=128\r\n"));
    EXPECT_EQ(drive.read(QStringLiteral("qor/root/Home/quicknotes.txt")), "remember\r\n;-)\r\n");
    const QVector<os2::SessionStart> starts = desktop.Starts();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].data.PgmName, QStringLiteral("ready.exe"));
}

// Notes edited in another program while the desktop runs, and an object table written by
// another program, stay as they were made: the logout does not write the desktop's copies,
// read at its start, over them.
TEST(DesktopProgram, SigtermKeepsFilesChangedWhileItRan)
{
    TempDrive drive;
    drive.write(wex::testing::TrashAddedFile, wex::testing::TrashAddedMark);
    const QByteArray progs = "//Objects on the Desktop, format of record is:\r\n"
                             "//type, caption, icon (full path or path from \\..\\qor\\), X, Y, filename, path, "
                             "parameters\r\nAPP\r\nEditor\r\ne.ico\r\n7\r\n8\r\ne.exe\r\n\r\n\r\n0";
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), progs);
    drive.write(QStringLiteral("qor/root/Home/quicknotes.txt"), "remember\r\n");
    RunningDesktop desktop(drive);
    const QByteArray edited = "remember\r\nand this, typed in the editor\r\n";
    drive.write(QStringLiteral("qor/root/Home/quicknotes.txt"), edited);
    const QByteArray rewritten = progs + "\r\nAPP\r\nAdded elsewhere\r\na.ico\r\n1\r\n2\r\na.exe\r\n\r\n\r\n0";
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), rewritten);
    EXPECT_TRUE(desktop.Terminate());

    EXPECT_EQ(drive.read(QStringLiteral("qor/root/Home/quicknotes.txt")), edited);
    EXPECT_EQ(drive.read(QStringLiteral("qor/QORConf/desktop.progs")), rewritten);
    EXPECT_EQ(QDir(drive.host(QStringLiteral("qor/root/Home"))).entryList(QDir::Files),
              QStringList{QStringLiteral("quicknotes.txt")});
    EXPECT_FALSE(drive.exists(QStringLiteral("qor/QORConf/desktop.1.progs")));
}

// However many objects a user's file holds, the desktop starts, keeps running and writes
// every record back at its close. (In this process, the window's test paints many objects
// and counts its widgets; the benchmark times 100,000.)
TEST(DesktopProgram, TenThousandObjects)
{
    TempDrive drive;
    drive.write(wex::testing::TrashAddedFile, wex::testing::TrashAddedMark);
    QByteArray progs = "//Objects on the Desktop, format of record is:\r\n"
                       "//type, caption, icon (full path or path from \\..\\qor\\), X, Y, filename, path, parameters";
    // Piled up in a few places and spread over the screen and beyond it, under one icon file
    // and under many.
    for (int i = 0; i < 10000; ++i) {
        const int x = i % 3 == 0 ? 100 : (i * 37) % 1400 - 100;
        const int y = i % 3 == 0 ? 100 : (i * 53) % 900 - 50;
        progs += "\r\nAPP\r\nObject " + QByteArray::number(i) + "\r\nicon" + QByteArray::number(i % 50) + ".ico\r\n"
                 + QByteArray::number(x) + "\r\n" + QByteArray::number(y) + "\r\nprogram" + QByteArray::number(i)
                 + ".exe\r\n\r\n-n " + QByteArray::number(i) + "\r\n" + QByteArray::number(i % 5);
    }
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), progs);
    drive.mkdir(QStringLiteral("qor/root/Home")); // where the quick notes go, as installed
    // Its start-up has run to its end: the start-up folder's program was started.
    RunningDesktop desktop(drive);
    EXPECT_TRUE(qor::testing::ProcessRuns(desktop.wex.processId()));
    EXPECT_TRUE(desktop.Terminate());
    EXPECT_EQ(drive.read(QStringLiteral("qor/QORConf/desktop.progs")), progs);
}

// A logout while the logon dialog waits ends the desktop at once: the dialog goes with it,
// nothing is written and nothing of the start-up folder starts.
TEST(DesktopProgram, SigtermAtTheLogonEndsTheDesktop)
{
    TempDrive drive; // before the server: its environment names the drive
    qor::testing::PrivateXServer server;
    QOR_SKIP_WITHOUT_X_SERVER(server);
    drive.mkdir(QStringLiteral("qor/QORConf"));
    ASSERT_EQ(qor::WritePasswordFile(QStringLiteral("ann"), QStringLiteral("Secret 1"), 1000), os2::NO_ERROR);
    drive.write(QStringLiteral("qor/root/StartUp/ready"),
                "[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\nAPP\r\nready.exe\r\n\r\n\r\n");
    const QString program = drive.host(QStringLiteral("qor/wex"));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../wex"), program));
    QTemporaryDir logFolder;
    const QString log = logFolder.filePath(QStringLiteral("sessions.log"));
    QProcessEnvironment env = server.Environment();
    env.insert(QStringLiteral("QOR_SESSION_LOG"), log);
    QProcess wex;
    wex.setProcessEnvironment(env);
    wex.setProcessChannelMode(QProcess::ForwardedChannels);
    wex.start(program, {});
    ASSERT_TRUE(wex.waitForStarted(qor::testing::kWaitLimitMs));

    ASSERT_FALSE(server.WaitForWindow(QStringLiteral("^Login$")).isEmpty()) << "no logon dialog";
    kill(pid_t(wex.processId()), SIGTERM);
    ASSERT_TRUE(qor::testing::WaitForEnd(wex)) << "the desktop went on at its logon dialog";
    EXPECT_EQ(wex.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(wex.exitCode(), 0);
    EXPECT_FALSE(drive.exists(QStringLiteral("qor/QORConf/wex.cfg")));
    EXPECT_FALSE(drive.exists(QStringLiteral("qor/QORConf/desktop.progs")));
    EXPECT_TRUE(os2::ReadSessionLog(log).isEmpty());
}
