// The display managers' entry to the suite, as `./qor install-session` writes it, and the
// launcher it names, which finds each user's qor-session.
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/Waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Both strings stay empty and exitCode stays at -1 when the program did not finish in time or did
// not exit normally.
struct ProcessRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the program ends or qor::testing::kWaitLimitMs passes, then reads everything the
// program wrote. The output is only read after the program has finished, so it is read whole
// rather than in pieces.
ProcessRun runProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    ProcessRun r;
    // On timeout the run is given up without reading any output, so the caller sees exitCode -1
    // and empty strings.
    if (!process.waitForFinished(qor::testing::kWaitLimitMs))
        return r;
    // An exit code means nothing after a crash or a signal, so that case is folded into the same
    // -1 as a timeout.
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(process.readAllStandardError());
    return r;
}

// Installs the entry below a folder standing in for the system's root.
ProcessRun installSession(const QString& root)
{
    const QString qor = qor::testing::sourceDir() + QStringLiteral("/qor");
    return runProcess(QStringLiteral("bash"), {qor, QStringLiteral("install-session"), root},
                      QProcessEnvironment::systemEnvironment());
}

// Takes the first line as the group header and every later line of the form key=value as an entry.
// A later duplicate key replaces the earlier one. If the file cannot be opened, the map is empty
// and *group is left as it was. group must not be null.
QMap<QString, QString> readEntry(const QString& path, QString* group)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    *group = QString::fromUtf8(file.readLine()).trimmed();
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A value of eq above zero skips lines without '=' (-1) and lines with an empty key (0).
        // The value keeps any further '=' signs, since only the first one splits the line.
        if (eq > 0)
            keys.insert(line.left(eq), line.mid(eq + 1));
    }
    return keys;
}

} // namespace

TEST(SessionEntry, NamesTheLauncherOfEachUsersSession)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const ProcessRun installed = installSession(root.path());
    ASSERT_EQ(installed.exitCode, 0) << installed.err.toStdString();

    QString group;
    const QMap<QString, QString> keys =
        readEntry(root.filePath(QStringLiteral("usr/share/xsessions/qor.desktop")), &group);
    EXPECT_EQ(group, "[Desktop Entry]");
    const QMap<QString, QString> expected{
        {QStringLiteral("Type"), QStringLiteral("Application")},
        {QStringLiteral("Name"), QStringLiteral("QOR")},
        {QStringLiteral("Exec"), QStringLiteral("/usr/local/libexec/qor-xsession")},
        {QStringLiteral("TryExec"), QStringLiteral("/usr/local/libexec/qor-xsession")},
        {QStringLiteral("DesktopNames"), QStringLiteral("QOR")},
    };
    // value() gives an empty string for a missing key, so a missing key fails here too, and the
    // message names the key.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(keys.value(it.key()), it.value()) << it.key().toStdString();
    // Only checks that a Comment is present, not what it says.
    EXPECT_FALSE(keys.value(QStringLiteral("Comment")).isEmpty());

    // The display manager runs Exec as one path, with no shell to expand anything.
    const QFileInfo launcher(root.filePath(QStringLiteral("usr/local/libexec/qor-xsession")));
    EXPECT_TRUE(launcher.isFile());
    // Executable by others as well, not only by the owner who installed it.
    EXPECT_TRUE(launcher.permission(QFile::ExeOther));

    // Installing again replaces both.
    EXPECT_EQ(installSession(root.path()).exitCode, 0);
}

TEST(SessionEntry, TheLauncherRunsTheUsersQorSession)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString launcher = root.filePath(QStringLiteral("usr/local/libexec/qor-xsession"));
    const QString userHome = root.filePath(QStringLiteral("home/ann"));

    struct Case {
        const char* qorHome;  // null: unset; "@" stands for the temporary folder
        const char* scriptIn; // where qor-session lies, below the temporary folder; null: nowhere
        int exitCode;
        const char* runs;     // the script that ran, below the temporary folder
    } cases[] = {
        {nullptr, "home/ann/qor", 0, "home/ann/qor/qor-session"},
        {"@/opt/suite", "opt/suite", 0, "opt/suite/qor-session"},
        // The default c:\qor is ~/qor; a drive path cannot be resolved before the suite runs.
        {"c:\\qor", "home/ann/qor", 0, "home/ann/qor/qor-session"},
        {nullptr, nullptr, 1, nullptr},
    };
    for (const Case& c : cases) {
        // Each case starts from an emptied root, so a qor-session planted by an earlier case
        // cannot be found.
        QDir(root.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(userHome));
        ASSERT_EQ(installSession(root.path()).exitCode, 0);
        if (c.scriptIn) {
            const QString folder = root.filePath(QString::fromLatin1(c.scriptIn));
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile script(folder + QStringLiteral("/qor-session"));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // The script prints $0, the path it was run by, which is then compared with runs.
            script.write("#!/bin/sh\necho \"$0\"\n");
            script.close();
            script.setPermissions(script.permissions() | QFile::ExeOwner);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), userHome);
        if (c.qorHome)
            env.insert(QStringLiteral("QOR_HOME"),
                       QString::fromLatin1(c.qorHome).replace(QLatin1Char('@'), root.path()));
        else
            env.remove(QStringLiteral("QOR_HOME"));

        const ProcessRun r = runProcess(launcher, {}, env);
        EXPECT_EQ(r.exitCode, c.exitCode) << (c.qorHome ? c.qorHome : "(unset)") << " " << r.err.toStdString();
        if (c.runs)
            EXPECT_EQ(r.out.trimmed(), root.filePath(QString::fromLatin1(c.runs)));
        else
            EXPECT_TRUE(r.err.contains(QStringLiteral("qor-session is missing"))) << r.err.toStdString();
    }
}
