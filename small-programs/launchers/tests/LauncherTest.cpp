// Kelmo and Verrin as processes: bound to the library's export by ordinal, refused when the
// export or the library is missing.
#include "dialogs-library/Qordlgs.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString buildDir()
{
    return QCoreApplication::applicationDirPath();
}

struct LauncherRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a launcher copied into a folder of its own, beside the stand-in library or alone.
LauncherRun runLauncher(const QString& name, bool withLibrary)
{
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString program = dir.filePath(name);
    EXPECT_TRUE(QFile::copy(buildDir() + QStringLiteral("/../") + name, program));
    // The platform's shared libraries lie beside the programs, as in the home folder.
    for (const QString& library :
         {QStringLiteral("libqor_os.so"), QStringLiteral("libqor_bus.so"), QStringLiteral("libqor_platform.so")})
        EXPECT_TRUE(QFile::copy(buildDir() + QStringLiteral("/../../../platform/") + library, dir.filePath(library)));
    if (withLibrary) {
        EXPECT_TRUE(QFile::copy(buildDir() + QStringLiteral("/stub/libqordlgs.so"),
                                dir.filePath(QStringLiteral("libqordlgs.so"))));
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), dir.path());
    process.setProcessEnvironment(env);
    process.start(program, {});
    EXPECT_TRUE(process.waitForFinished(60000));
    LauncherRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace

TEST(Launchers, TheLibraryCarriesTheirExports)
{
    EXPECT_NE(qordlgs::FindExport(qordlgs::ordSHOWSAPER), nullptr);
    EXPECT_NE(qordlgs::FindExport(qordlgs::ordQORAUTHORIZATIONMANAGER), nullptr);
}

TEST(Launchers, StartWithTheLibraryAndRefuseWithoutIt)
{
    struct Case {
        const char* program;
        bool withLibrary;
        int exitCode;
        const char* out;
        const char* err;
    } cases[] = {
        // The stand-in carries the mine game: Kelmo calls it and ends with 0.
        {"kelmo", true, 0, "SHOWSAPER\n", ""},
        // It lacks the password manager: Verrin says so and shows nothing.
        {"verrin", true, 1, "", "ordinal 12 is missing"},
        // Without the library the system loader refuses both.
        {"kelmo", false, 127, "", "libqordlgs.so"},
        {"verrin", false, 127, "", "libqordlgs.so"},
    };
    for (const Case& c : cases) {
        const LauncherRun run = runLauncher(QString::fromLatin1(c.program), c.withLibrary);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.program << " " << run.err.toStdString();
        EXPECT_EQ(run.out, QString::fromLatin1(c.out)) << c.program;
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.err))) << c.program << " " << run.err.toStdString();
    }
}
