#include "platform/testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each test process gets a runtime folder of its own in the temporary folder, and takes it
// away when it ends: hundreds of test processes per run leave nothing behind.
TEST(TestEnvironment, PrivateRuntimeFolderGoesWithTheProcess)
{
    const QFileInfo own(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    EXPECT_TRUE(own.isDir()) << own.filePath().toStdString();
    EXPECT_TRUE(own.fileName().startsWith(QStringLiteral("qor-test-runtime-"))) << own.filePath().toStdString();
    EXPECT_EQ(own.absolutePath(), QDir(QDir::tempPath()).absolutePath());

    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    // The same program again, running no test.
    QProcess again;
    again.setProcessEnvironment(env);
    again.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=None.None")});
    ASSERT_TRUE(again.waitForFinished(60000));
    EXPECT_EQ(again.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}
