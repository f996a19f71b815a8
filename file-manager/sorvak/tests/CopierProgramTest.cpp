// The copier as the file manager starts it: its command line, the private job list it
// claims and deletes, its report and its exit status, offscreen.
#include "file-manager/JobList.h"

#include "file-manager/sorvak/tests/CopierTesting.h"
#include "platform/os/HostNames.h"
#include "platform/os/PrivateTempFiles.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/syscall.h>
#include <unistd.h>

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
                 QProcessEnvironment env = OffscreenEnvironment())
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
    copier->start(QCoreApplication::applicationDirPath() + QStringLiteral("/../sorvak"), arguments);
}

// The copier run to its end.
Outcome RunCopier(const QStringList& arguments, const QByteArray& list, QString* listName = nullptr,
                  QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                  const QProcessEnvironment& env = OffscreenEnvironment())
{
    QProcess copier;
    StartCopier(&copier, arguments, list, listName, permissions, env);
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

// Holds every read of a file until it is let go (the kernel's permission events on it).
class HeldReads {
public:
    explicit HeldReads(const QString& hostPath)
    {
        m_fd = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
        if (m_fd < 0 || fanotify_mark(m_fd, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, QFile::encodeName(hostPath).constData()) != 0)
            m_refused = std::strerror(errno);
    }
    ~HeldReads()
    {
        LetGo();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Why reads cannot be held here ("" when they can).
    const char* Refused() const { return m_refused; }
    // Waits until a process reads the file; its read waits for LetGo. Its process id, or
    // -1 when none came.
    qint64 NextRead()
    {
        pollfd ready{m_fd, POLLIN, 0};
        if (::poll(&ready, 1, qor::testing::kWaitLimitMs) != 1)
            return -1;
        fanotify_event_metadata event{};
        if (::read(m_fd, &event, sizeof event) < qsizetype(sizeof event))
            return -1;
        m_held = event.fd;
        return event.pid;
    }
    // The read held goes on, and every later read is not held.
    void LetGo()
    {
        if (m_held >= 0) {
            const fanotify_response allow{m_held, FAN_ALLOW};
            [[maybe_unused]] const ssize_t written = ::write(m_fd, &allow, sizeof allow);
            ::close(m_held);
            m_held = -1;
        }
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    int m_held = -1;
    const char* m_refused = nullptr;
};

// Whether a signal sent to the process waits for it to take it.
bool SignalWaits(qint64 pid, int signal)
{
    for (const QString& line : qor::testing::ReadSmallFile(QStringLiteral("/proc/%1/status").arg(pid)).split(u'\n')) {
        if (line.startsWith(QLatin1String("ShdPnd:")))
            return line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (signal - 1));
    }
    return false;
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

// The session's end (SIGTERM) that comes before the copier has a window stops the job inside
// the file in hand, as the window's close would: the part copied is removed, the source kept,
// the report tells it, and the list is deleted. The copier's first read of the file is held
// until it has taken the signal and waits for its job, so that the signal comes while the
// file is in hand.
TEST(CopierProgram, TheSessionsEndBeforeAWindowStopsTheJob)
{
    TempDrive drive;
    // Parts of 8 MiB are copied between two looks at a stop.
    const QByteArray large(32 << 20, 'L');
    drive.write(QStringLiteral("large.bin"), large);
    drive.mkdir(QStringLiteral("Dest"));
    HeldReads reads(drive.host(QStringLiteral("large.bin")));
    if (reads.Refused()) {
        GTEST_SKIP() << "the reads of a file cannot be held here: " << reads.Refused();
    }
    const QStringList before = PrivateFiles();
    const auto inDest = [&] {
        return QDir(drive.host(QStringLiteral("Dest"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    QProcess copier;
    QProcessEnvironment env = OffscreenEnvironment();
    env.insert(QStringLiteral("QOR_COPIER_WINDOW_AFTER_MS"), QString::number(qor::testing::kWaitLimitMs));
    StartCopier(&copier, {brenvik::JobCopy, QStringLiteral("0"), QStringLiteral("Copying")},
                "1\r\nC:\\Dest\\\r\nf C:\\large.bin\r\n", nullptr,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner, env);
    ASSERT_TRUE(copier.waitForStarted(qor::testing::kWaitLimitMs));
    const qint64 pid = copier.processId();
    ASSERT_EQ(reads.NextRead(), pid) << copier.readAllStandardError().toStdString();
    const QStringList inHand = inDest();
    ASSERT_TRUE(inHand.size() == 1 && inHand.at(0).startsWith(QStringLiteral(".qor-copy-")))
        << "no copy in hand as the file is read: " << inHand.join(u' ').toStdString();
    ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0);
    // Taken, and the copier's first thread waits (on a futex) for its job to stop.
    const QString waitsForTheJob = QString::number(SYS_futex) + u' ';
    EXPECT_TRUE(qor::testing::WaitUntil([&] {
        return !SignalWaits(pid, SIGTERM)
            && qor::testing::ReadSmallFile(QStringLiteral("/proc/%1/syscall").arg(pid)).startsWith(waitsForTheJob);
    }));
    reads.LetGo();
    ASSERT_TRUE(copier.waitForFinished(qor::testing::kWaitLimitMs));
    const QString errors = QString::fromLocal8Bit(copier.readAllStandardError());
    EXPECT_EQ(copier.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copier.exitCode(), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("sorvak: C:\\large.bin: "))) << errors.toStdString();
    EXPECT_EQ(inDest(), QStringList());
    EXPECT_EQ(drive.read(QStringLiteral("large.bin")), large);
    EXPECT_EQ(PrivateFiles(), before);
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
    for (const int cutAfter : {1, 60, 200}) {
        SCOPED_TRACE(cutAfter);
        TempDrive drive;
        sorvak::testing::SecondDrive other(drive);
        if (!other.SkipReason().empty())
            GTEST_SKIP() << other.SkipReason();
        QMap<QString, QByteArray> files;
        files.insert(QStringLiteral("S/large.bin"), QByteArray(3 << 20, 'L'));
        for (int d = 0; d < 3; ++d) {
            for (int i = 0; i < 100; ++i)
                files.insert(QStringLiteral("S/d%1/f%2.txt").arg(d).arg(i), QByteArray::number(d * 1000 + i).repeated(50));
        }
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            drive.write(it.key(), it.value());
        const brenvik::TJobLines lines = brenvik::GatherJobLines({QStringLiteral("C:\\S")});
        ASSERT_TRUE(lines.Complete());
        const QByteArray list = brenvik::JobListBytes(QStringLiteral("D:\\"), lines.Lines);
        const auto arrived = [&] {
            int count = 0;
            for (int d = 0; d < 3; ++d)
                count += int(QDir(other.host(QStringLiteral("S/d%1").arg(d))).entryList(QDir::Files).size());
            return count;
        };

        QProcess copier;
        StartCopier(&copier, {brenvik::JobMove, QStringLiteral("1"), QStringLiteral("Moving")}, list);
        ASSERT_TRUE(copier.waitForStarted(30000));
        // Cut once that many files have arrived (or it ended before).
        while (copier.state() == QProcess::Running && arrived() < cutAfter)
            copier.waitForFinished(0);
        ::kill(pid_t(copier.processId()), SIGKILL);
        copier.waitForFinished(30000);
        EXPECT_EQ(copier.exitStatus(), QProcess::CrashExit) << "the move ended before the cut, after " << arrived();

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
            ASSERT_TRUE(left.Complete());
            const Outcome again = RunCopier({brenvik::JobMove, QStringLiteral("1"), QStringLiteral("Moving")},
                                            brenvik::JobListBytes(QStringLiteral("D:\\"), left.Lines));
            EXPECT_EQ(again.exitCode, 0) << again.errors.toStdString();
        }
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QFile target(other.host(it.key()));
            ASSERT_TRUE(target.open(QIODevice::ReadOnly)) << it.key().toStdString();
            EXPECT_EQ(target.readAll(), it.value()) << it.key().toStdString();
        }
        EXPECT_FALSE(drive.exists(QStringLiteral("S")));
        EXPECT_EQ(QDir(other.host(QStringLiteral("S"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("large.bin")});
    }
}
