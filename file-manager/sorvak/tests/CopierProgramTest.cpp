// The copier as the file manager starts it: its command line, the private job list it
// claims and deletes, its report and its exit status, offscreen.
#include "file-manager/JobList.h"

#include "file-manager/sorvak/tests/CopierTesting.h"
#include "platform/os/HostNames.h"
#include "platform/os/PrivateTempFiles.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using qor::testing::TempDrive;

namespace {

struct Outcome {
    int exitCode = -1;
    QString errors;
};

// The test's environment, offscreen.
QProcessEnvironment OffscreenEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Writes the list as a new private file (as the file manager does) and starts the copier.
void StartCopier(QProcess* copier, const QStringList& arguments, const QByteArray& list, QString* listName = nullptr,
                 QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                 QProcessEnvironment env = OffscreenEnvironment(), const QString& program = QString())
{
    os2::PrivateTempFile file;
    EXPECT_EQ(os2::CreatePrivateTempFile(QStringLiteral("sorvak-XXXXXX.lst"), &file), os2::NO_ERROR);
    file.file.write(list);
    file.file.setPermissions(permissions);
    file.file.close();
    const QString name = file.hostPath.mid(file.hostPath.lastIndexOf(u'/') + 1);
    if (listName)
        *listName = name;

    env.insert(QLatin1String(brenvik::JobListVariable), name);
    copier->setProcessEnvironment(env);
    copier->start(program.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../sorvak") : program,
                  arguments);
}

// The copier run to its end.
Outcome RunCopier(const QStringList& arguments, const QByteArray& list, QString* listName = nullptr,
                  QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                  const QProcessEnvironment& env = OffscreenEnvironment(), const QString& program = QString())
{
    QProcess copier;
    StartCopier(&copier, arguments, list, listName, permissions, env, program);
    EXPECT_TRUE(copier.waitForFinished(30000));
    return {copier.exitStatus() == QProcess::NormalExit ? copier.exitCode() : -1,
            QString::fromLocal8Bit(copier.readAllStandardError())};
}

QStringList PrivateFiles()
{
    QString host;
    os2::QueryPrivateTempFolder(nullptr, &host);
    return QDir(host).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// Exit status 0 when all was done, 1 when anything was not (and the report names it), 2
// when there was no job to do; a list taken is deleted whatever became of the job.
TEST(CopierProgram, ExitStatusReportAndTheListClaimed)
{
    TempDrive drive;
    drive.write(QStringLiteral("S/a.txt"), "new");
    drive.write(QStringLiteral("Dest/a.txt"), "old");
    const QByteArray copyA = "1\r\nC:\\Dest\\\r\nf C:\\S\\a.txt\r\n";
    const struct {
        QStringList arguments;
        QByteArray list;
        int exitCode;
        QByteArray target;
        QString reported;
    } cases[] = {
        {{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Copying"), QStringLiteral("files")}, copyA, 1,
         "old", QStringLiteral("C:\\Dest\\a.txt")},
        {{QStringLiteral("0"), QStringLiteral("yes"), QStringLiteral("Copying")}, copyA, 1, "old",
         QStringLiteral("C:\\Dest\\a.txt")},
        {{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("Copying")}, copyA, 0, "new", QString()},
        {{QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("Deleting")}, "1\r\n\r\nf C:\\gone.txt\r\n", 1,
         "new", QStringLiteral("C:\\gone.txt")},
        {{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("Copying")}, "2\r\nC:\\Dest\\\r\nf C:\\S\\a.txt\r\n", 2,
         "new", QStringLiteral("1")},
        {{QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("Copying")}, copyA, 2, "new", QStringLiteral("7 1")},
        {{QStringLiteral("0")}, copyA, 2, "new", QString()},
    };
    const QStringList before = PrivateFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Outcome outcome = RunCopier(c.arguments, c.list);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.errors.toStdString();
        EXPECT_EQ(drive.read(QStringLiteral("Dest/a.txt")), c.target);
        EXPECT_EQ(drive.read(QStringLiteral("S/a.txt")), "new");
        EXPECT_TRUE(outcome.errors.contains(c.reported)) << outcome.errors.toStdString();
        EXPECT_EQ(outcome.errors.contains(QStringLiteral("sorvak: ")), c.exitCode != 0) << outcome.errors.toStdString();
        EXPECT_EQ(PrivateFiles(), before);
    }
}

// A job done within a moment makes no window: it needs no screen. Here the only screen the
// copier could use cannot be reached, which would end it at once; the moment is lengthened
// for a slow build.
TEST(CopierProgram, AJobOfAMomentNeedsNoScreen)
{
    TempDrive drive;
    drive.write(QStringLiteral("S/a.txt"), "a");
    drive.mkdir(QStringLiteral("Dest"));
    QProcessEnvironment noScreen = OffscreenEnvironment();
    noScreen.insert(QStringLiteral("QOR_COPIER_WINDOW_AFTER_MS"), QString::number(qor::testing::kWaitLimitMs));
    noScreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    noScreen.remove(QStringLiteral("DISPLAY"));
    noScreen.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const QStringList before = PrivateFiles();
    const Outcome outcome = RunCopier({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Moving")},
                                      "1\r\nC:\\Dest\\\r\nf C:\\S\\a.txt\r\n", nullptr,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner, noScreen);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
    EXPECT_EQ(drive.read(QStringLiteral("Dest/a.txt")), "a");
    EXPECT_FALSE(drive.exists(QStringLiteral("S/a.txt")));
    EXPECT_EQ(PrivateFiles(), before);
}

// A copier started on a copy of one large file, frozen (SIGSTOP) while the file is in hand:
// once its copy has a name in Dest, and `alsoWhen` holds (asked again at each change of Dest
// or of the private folder). No window is made in the meantime.
struct FrozenInAFile {
    FrozenInAFile(TempDrive& drive, const std::function<bool()>& alsoWhen)
        : drive(drive)
    {
        // Written and checked a block at a time: a buffer of the whole file in a sanitized
        // test costs seconds of filling, allocating and comparing.
        QFile file(drive.host(QStringLiteral("large.bin")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (qint64 at = 0; at < kLargeSize; at += block.size())
            EXPECT_EQ(file.write(block), block.size());
        file.close();
        drive.mkdir(QStringLiteral("Dest"));
        QString privateFolder;
        os2::QueryPrivateTempFolder(nullptr, &privateFolder);
        QFileSystemWatcher watched({drive.host(QStringLiteral("Dest")), privateFolder});
        const auto freeze = [&] {
            if (!frozen && copier.processId() > 0 && !InDest().isEmpty() && alsoWhen())
                frozen = ::kill(pid_t(copier.processId()), SIGSTOP) == 0;
        };
        QObject::connect(&watched, &QFileSystemWatcher::directoryChanged, freeze);
        QProcessEnvironment env = OffscreenEnvironment();
        env.insert(QStringLiteral("QOR_COPIER_WINDOW_AFTER_MS"), QString::number(qor::testing::kWaitLimitMs));
        StartCopier(&copier, {brenvik::JobCopy, QStringLiteral("0"), QStringLiteral("Copying")},
                    "1\r\nC:\\Dest\\\r\nf C:\\large.bin\r\n", nullptr,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner, env);
        EXPECT_TRUE(copier.waitForStarted(qor::testing::kWaitLimitMs));
        EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return frozen || copier.state() != QProcess::Running; }));
        inHand = InDest();
    }
    QStringList InDest() const
    {
        return QDir(drive.host(QStringLiteral("Dest")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // The large file as it was written, every byte; "" when so, else where it is not.
    std::string LargeChanged() const
    {
        QFile file(drive.host(QStringLiteral("large.bin")));
        if (!file.open(QIODevice::ReadOnly))
            return "large.bin cannot be read";
        if (file.size() != kLargeSize)
            return "large.bin has " + std::to_string(file.size()) + " bytes";
        QByteArray read(block.size(), '\0');
        for (qint64 at = 0; at < kLargeSize; at += block.size()) {
            if (file.read(read.data(), read.size()) != read.size() || read != block)
                return "large.bin differs in the block at " + std::to_string(at);
        }
        return std::string();
    }
    // Frozen inside the file: what Dest held then is the copy's temporary name alone.
    bool InTheFile() const { return frozen && inHand.size() == 1 && inHand.at(0).startsWith(QStringLiteral(".qor-copy-")); }

    static constexpr qint64 kLargeSize = 256 << 20;
    const QByteArray block = QByteArray(1 << 20, 'L'); // the file's every block
    TempDrive& drive;
    QProcess copier;
    bool frozen = false;
    QStringList inHand;
};

// The session's end (SIGTERM) that comes before the copier has a window stops the job inside
// the file in hand, as the window's close would: the part copied is removed, the source kept,
// the report tells it, and the list is deleted.
TEST(CopierProgram, TheSessionsEndBeforeAWindowStopsTheJob)
{
    TempDrive drive;
    const QStringList before = PrivateFiles();
    FrozenInAFile run(drive, [] { return true; });
    ASSERT_TRUE(run.InTheFile()) << "the copy was not caught in hand: " << run.inHand.join(u' ').toStdString() << ' '
                                 << run.copier.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(run.copier.processId()), SIGTERM), 0);
    ::kill(pid_t(run.copier.processId()), SIGCONT);
    ASSERT_TRUE(run.copier.waitForFinished(qor::testing::kWaitLimitMs));
    const QString errors = QString::fromLocal8Bit(run.copier.readAllStandardError());
    EXPECT_EQ(run.copier.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.copier.exitCode(), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("sorvak: C:\\large.bin: "))) << errors.toStdString();
    EXPECT_EQ(run.InDest(), QStringList());
    EXPECT_EQ(run.LargeChanged(), "");
    EXPECT_EQ(PrivateFiles(), before);
}

// A job at its work without a window has loaded none of the window libraries, nor D-Bus: the
// copier starts, works and ends as a program of Qt Core, and loads its windows when it shows
// one.
TEST(CopierProgram, AJobWithoutAWindowLoadsNoWindowLibraries)
{
    TempDrive drive;
    FrozenInAFile run(drive, [] { return true; });
    ASSERT_TRUE(run.InTheFile()) << "the copy was not caught in hand: " << run.inHand.join(u' ').toStdString();
    QFile maps(QStringLiteral("/proc/%1/maps").arg(run.copier.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libQt6Core.so")) << mapped.toStdString();
    for (const char* library :
         {"libQt6Gui.so", "libQt6Widgets.so", "libqor_platform.so", "sorvak-windows.so", "libQt6DBus.so", "libqor_bus.so"})
        EXPECT_FALSE(mapped.contains(library)) << library;
    ::kill(pid_t(run.copier.processId()), SIGKILL);
    ASSERT_TRUE(run.copier.waitForFinished(qor::testing::kWaitLimitMs));
}

// A copier whose windows' module cannot be loaded says so, and still carries out its job and
// reports on the standard error.
TEST(CopierProgram, WithoutItsWindowsTheJobIsDoneAndReported)
{
    TempDrive drive;
    drive.write(QStringLiteral("S/a.txt"), "new");
    drive.write(QStringLiteral("S/b.txt"), "b");
    drive.write(QStringLiteral("Dest/a.txt"), "old");
    QTemporaryDir alone;
    ASSERT_TRUE(alone.isValid());
    const QString program = alone.filePath(QStringLiteral("sorvak"));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../sorvak"), program));
    const Outcome outcome = RunCopier({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Copying")},
                                      "2\r\nC:\\Dest\\\r\nf C:\\S\\a.txt\r\nf C:\\S\\b.txt\r\n", nullptr,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner, OffscreenEnvironment(), program);
    EXPECT_EQ(outcome.exitCode, 1) << outcome.errors.toStdString();
    EXPECT_TRUE(outcome.errors.contains(QStringLiteral("sorvak-windows.so"))) << outcome.errors.toStdString();
    EXPECT_TRUE(outcome.errors.contains(QStringLiteral("sorvak: C:\\Dest\\a.txt"))) << outcome.errors.toStdString();
    EXPECT_EQ(drive.read(QStringLiteral("Dest/a.txt")), "old");
    EXPECT_EQ(drive.read(QStringLiteral("Dest/b.txt")), "b");
}

// The list is gone once the copier has read it and begun: a copier killed at its work leaves
// none behind in the private folder.
TEST(CopierProgram, AKilledCopierLeavesNoList)
{
    TempDrive drive;
    const QStringList before = PrivateFiles();
    FrozenInAFile run(drive, [&] { return PrivateFiles() == before; });
    ASSERT_TRUE(run.InTheFile()) << "the list was there while the file was in hand, until "
                                 << run.inHand.join(u' ').toStdString() << "; now "
                                 << PrivateFiles().join(u' ').toStdString();
    ASSERT_EQ(::kill(pid_t(run.copier.processId()), SIGKILL), 0);
    ASSERT_TRUE(run.copier.waitForFinished(qor::testing::kWaitLimitMs));
    EXPECT_EQ(run.copier.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(PrivateFiles(), before);
    EXPECT_EQ(run.LargeChanged(), "");
}

// Names that are not UTF-8, beside the name their old decoding gave them: a job list as
// the file manager writes it names each entry byte for byte, and the copier acts on that
// entry only.
TEST(CopierProgram, NamesThatAreNotUtf8)
{
    const QByteArray raw("bad\xff"), lookAlike("bad\xef\xbf\xbd");
    const QMap<QByteArray, QByteArray> both{{raw, "A"}, {lookAlike, "B"}};
    const auto prepare = [&](const TempDrive& drive) {
        drive.mkdir(QStringLiteral("S"));
        drive.mkdir(QStringLiteral("D"));
        for (auto it = both.cbegin(); it != both.cend(); ++it)
            drive.writeRaw("S/" + it.key(), it.value());
    };
    const auto run = [](const QString& op, const QString& entry) {
        const brenvik::TJobLines lines = brenvik::GatherJobLines({entry});
        EXPECT_TRUE(lines.Complete());
        const QString destination = op == brenvik::JobDelete ? QString() : QStringLiteral("C:\\D\\");
        const Outcome outcome = RunCopier({op, QStringLiteral("0"), QStringLiteral("Job")},
                                          brenvik::JobListBytes(destination, lines.Lines));
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
    };
    for (const QByteArray& name : {raw, lookAlike}) {
        SCOPED_TRACE(name.toHex().constData());
        QMap<QByteArray, QByteArray> rest = both;
        rest.remove(name);
        const QMap<QByteArray, QByteArray> alone{{name, both.value(name)}};
        const struct {
            QString op;
            QMap<QByteArray, QByteArray> source, target;
        } cases[] = {
            {brenvik::JobCopy, both, alone},
            {brenvik::JobMove, rest, alone},
            {brenvik::JobDelete, rest, {}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.op.toStdString());
            TempDrive drive;
            prepare(drive);
            run(c.op, QStringLiteral("C:\\S\\") + os2::HostNameFromBytes(name));
            EXPECT_EQ(drive.filesIn("S"), c.source);
            EXPECT_EQ(drive.filesIn("D"), c.target);
        }
    }
    // A folder's content goes by relative names, byte for byte too.
    TempDrive drive;
    prepare(drive);
    run(brenvik::JobCopy, QStringLiteral("C:\\S"));
    EXPECT_EQ(drive.filesIn("D/S"), both);
    EXPECT_EQ(drive.filesIn("S"), both);
}

// Only the user's own private file of mode 0600 is taken: a list someone could have
// written to, or none at all, is no job; it is left where it is.
TEST(CopierProgram, AListItMayNotTrust)
{
    TempDrive drive;
    drive.write(QStringLiteral("S/a.txt"), "a");
    drive.mkdir(QStringLiteral("Dest"));
    QString name;
    const Outcome outcome = RunCopier({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Copying")},
                                      "1\r\nC:\\Dest\\\r\nf C:\\S\\a.txt\r\n", &name,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_TRUE(outcome.errors.contains(name)) << outcome.errors.toStdString();
    EXPECT_FALSE(drive.exists(QStringLiteral("Dest/a.txt")));
    EXPECT_TRUE(PrivateFiles().contains(name));
    os2::DeletePrivateTempFile(name);

    QProcessEnvironment env = OffscreenEnvironment();
    env.insert(QLatin1String(brenvik::JobListVariable), QStringLiteral("sorvak-none.lst"));
    QProcess copier;
    copier.setProcessEnvironment(env);
    copier.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../sorvak"),
                 {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Copying")});
    ASSERT_TRUE(copier.waitForFinished(30000));
    EXPECT_EQ(copier.exitCode(), 2);
}

// A move between drives killed at points along the way loses nothing: every file is whole
// at its source or under its own name at the target (or both, where its source was not yet
// deleted), never only in part; the same move run again then finishes it, and what the
// killed copier left is removed.
TEST(CopierProgram, AMoveBetweenDrivesKilledLosesNothing)
{
    // One move cut once that many files have arrived; false when it ended before the cut
    // came (a loaded machine may let it finish between two looks), all checked either way.
    const auto cutAndCheck = [](int cutAfter) {
        TempDrive drive;
        sorvak::testing::SecondDrive other(drive);
        if (!other.SkipReason().empty())
            return true;
        QMap<QString, QByteArray> files;
        files.insert(QStringLiteral("S/large.bin"), QByteArray(3 << 20, 'L'));
        for (int d = 0; d < 3; ++d) {
            for (int i = 0; i < 100; ++i)
                files.insert(QStringLiteral("S/d%1/f%2.txt").arg(d).arg(i), QByteArray::number(d * 1000 + i).repeated(50));
        }
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            drive.write(it.key(), it.value());
        const brenvik::TJobLines lines = brenvik::GatherJobLines({QStringLiteral("C:\\S")});
        if (!lines.Complete()) {
            ADD_FAILURE() << "the source could not be listed";
            return true;
        }
        const QByteArray list = brenvik::JobListBytes(QStringLiteral("D:\\"), lines.Lines);
        const auto arrived = [&] {
            int count = 0;
            for (int d = 0; d < 3; ++d)
                count += int(QDir(other.host(QStringLiteral("S/d%1").arg(d))).entryList(QDir::Files).size());
            return count;
        };

        QProcess copier;
        StartCopier(&copier, {brenvik::JobMove, QStringLiteral("1"), QStringLiteral("Moving")}, list);
        if (!copier.waitForStarted(30000)) {
            ADD_FAILURE() << "the copier did not start";
            return true;
        }
        // Looked at as each folder of the target changes, the folders it makes watched as they
        // come, rather than in a loop that would take a processor from the copier.
        QFileSystemWatcher watched({other.host(QString())});
        bool killed = false;
        const auto look = [&] {
            for (const QString& folder : {QStringLiteral("S"), QStringLiteral("S/d0"), QStringLiteral("S/d1"),
                                          QStringLiteral("S/d2")}) {
                if (!watched.directories().contains(other.host(folder)) && QFileInfo(other.host(folder)).isDir())
                    watched.addPath(other.host(folder));
            }
            // A copier that has ended has no process to signal (a process id of 0 would name
            // the test's own process group).
            if (!killed && copier.state() == QProcess::Running && arrived() >= cutAfter)
                killed = ::kill(pid_t(copier.processId()), SIGKILL) == 0;
        };
        QObject::connect(&watched, &QFileSystemWatcher::directoryChanged, look);
        look();
        EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return copier.state() != QProcess::Running; }));
        copier.waitForFinished(30000);
        const bool cut = copier.exitStatus() == QProcess::CrashExit;

        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QByteArray source = drive.read(it.key());
            QFile target(other.host(it.key()));
            const QByteArray copy = target.open(QIODevice::ReadOnly) ? target.readAll() : QByteArray();
            EXPECT_TRUE(source == it.value() || copy == it.value()) << it.key().toStdString() << " is lost";
            EXPECT_TRUE(!target.exists() || copy == it.value()) << it.key().toStdString() << " arrived in part";
        }

        // What is left, as the file manager would list it now.
        if (drive.exists(QStringLiteral("S"))) {
            const brenvik::TJobLines left = brenvik::GatherJobLines({QStringLiteral("C:\\S")});
            EXPECT_TRUE(left.Complete());
            const Outcome again = RunCopier({brenvik::JobMove, QStringLiteral("1"), QStringLiteral("Moving")},
                                            brenvik::JobListBytes(QStringLiteral("D:\\"), left.Lines));
            EXPECT_EQ(again.exitCode, 0) << again.errors.toStdString();
        }
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QFile target(other.host(it.key()));
            EXPECT_TRUE(target.open(QIODevice::ReadOnly)) << it.key().toStdString();
            EXPECT_EQ(target.readAll(), it.value()) << it.key().toStdString();
        }
        EXPECT_FALSE(drive.exists(QStringLiteral("S")));
        EXPECT_EQ(QDir(other.host(QStringLiteral("S"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("large.bin")});
        return cut;
    };
    {
        TempDrive drive;
        sorvak::testing::SecondDrive other(drive);
        if (!other.SkipReason().empty())
            GTEST_SKIP() << other.SkipReason();
    }
    for (const int cutAfter : {1, 60, 200}) {
        SCOPED_TRACE(cutAfter);
        bool cut = false;
        for (int attempt = 0; attempt < 5 && !cut && !::testing::Test::HasFailure(); ++attempt)
            cut = cutAndCheck(cutAfter);
        EXPECT_TRUE(cut) << "the move ended before each cut";
    }
}
