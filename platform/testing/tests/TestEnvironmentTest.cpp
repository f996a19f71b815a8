#include "platform/testing/TestEnvironment.h"

#include "platform/testing/TempDrive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include <fcntl.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Each test process gets a runtime folder of its own in the temporary folder, and takes it
// away when it ends: hundreds of test processes per run leave nothing behind.
TEST(TestEnvironment, EachProcessHasARuntimeFolderOfItsOwn)
{
    const QFileInfo own(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    EXPECT_TRUE(own.isDir()) << own.filePath().toStdString();
    EXPECT_TRUE(own.fileName().startsWith(QStringLiteral("qor-test-runtime-"))) << own.filePath().toStdString();
    EXPECT_EQ(own.absolutePath(), QDir(QDir::tempPath()).absolutePath());
}

// The user's settings, data and applications are the process's own, beside the machine's
// MIME database and icon themes; the session bus address leads nowhere, so that nothing a
// test starts reaches the session it runs in or starts a bus of its own.
TEST(TestEnvironment, SettingsApplicationsAndBusAreTheProcesssOwn)
{
    const QString own = qEnvironmentVariable("XDG_RUNTIME_DIR");
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"})
        EXPECT_TRUE(qEnvironmentVariable(variable).startsWith(own + u'/')) << variable;
    EXPECT_TRUE(QFileInfo(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications")).isDir());
    EXPECT_FALSE(QFileInfo::exists(qEnvironmentVariable("XDG_DATA_DIRS") + QStringLiteral("/applications")));
    if (QFileInfo(QStringLiteral("/usr/share/mime")).isDir()) {
        EXPECT_TRUE(QFileInfo(qEnvironmentVariable("XDG_DATA_DIRS") + QStringLiteral("/mime")).isDir());
    }
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + QFile::encodeName(own) + "/no-session-bus");
    EXPECT_FALSE(QFileInfo::exists(own + QStringLiteral("/no-session-bus")));
}

// A death test's child, started anew and ended without its destructors, works in its
// parent's runtime folder instead of leaving one of its own behind.
TEST(TestEnvironment, ADeathTestsChildWorksInItsParentsFolder)
{
    const QByteArray parents = qgetenv("XDG_RUNTIME_DIR");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(qgetenv("XDG_RUNTIME_DIR") == parents ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// A private drive made in a death test's child, whose destructors never run, lies in that
// folder too, and goes with it.
TEST(TestEnvironment, ADeathTestsChildMakesItsDrivesInItsParentsFolder)
{
    const QString parents = qEnvironmentVariable("XDG_RUNTIME_DIR");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const qor::testing::TempDrive drive;
            std::_Exit(drive.root().startsWith(parents + u'/') ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    const qor::testing::TempDrive drive;
    EXPECT_FALSE(drive.root().startsWith(parents + u'/'));
}

TEST(TestEnvironment, PrivateRuntimeFolderGoesWithTheProcess)
{
    // The same program again, running one of the cases above in a temporary folder of its own.
    for (const char* filter : {"TestEnvironment.EachProcessHasARuntimeFolderOfItsOwn",
                               "TestEnvironment.ADeathTestsChildWorksInItsParentsFolder"}) {
        SCOPED_TRACE(filter);
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        QProcess again;
        again.setProcessEnvironment(env);
        again.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(filter)});
        ASSERT_TRUE(again.waitForFinished(60000));
        EXPECT_EQ(again.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(again.exitCode(), 0);
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

// As root, a block that runs as an unprivileged user meets permissions as that user does, also
// where the change of user keeps root's powers (SECBIT_NO_SETUID_FIXUP); after it, root has
// them again.
TEST(TestEnvironment, AnUnprivilegedBlockMeetsPermissions)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as another user";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    ASSERT_EQ(chmod(QFile::encodeName(temp.path()).constData(), 0555), 0);
    const QByteArray folder = QFile::encodeName(temp.path());
    for (const bool keepPowers : {false, true}) {
        SCOPED_TRACE(keepPowers ? "powers kept" : "powers go");
        // In a child, whose secure bits go with it.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (keepPowers && prctl(PR_SET_SECUREBITS, SECBIT_NO_SETUID_FIXUP) != 0)
                _exit(3);
            bool written = false;
            {
                qor::testing::AsUnprivilegedUser user;
                written = faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) == 0;
            }
            _exit(written ? 1 : faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) == 0 ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the block could write; 2: root could not after it; 3: no secure bits";
    }
}
