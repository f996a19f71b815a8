#include "platform/os/MountedDrives.h"

#include "platform/os/DriveTable.h"
#include "platform/os/FileOps.h"
#include "platform/os/MountWatcher.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/TmpfsMount.h"
#include "platform/testing/Waiting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace os2;

namespace {

const QString kStick = QStringLiteral("stick");

QVector<Drive> fixedDrives(const char* text)
{
    return DriveTable::parse(QString::fromLatin1(text)).drives();
}

MountEntry mountAt(const char* point, const char* root = "/")
{
    MountEntry m;
    m.point = QString::fromUtf8(point);
    m.root = root;
    m.fsType = "vfat";
    m.source = QStringLiteral("/dev/null-device");
    return m;
}

} // namespace

// The user's media folders: named by USER, else LOGNAME, else the password database, as a
// session started without a login (a service, `env -i`, some display managers) has neither.
TEST(MountedDrives, MediaRootsNameTheUserHoweverTheSessionStarted)
{
    const struct passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    const QString own = QString::fromLocal8Bit(entry->pw_name);
    struct Case {
        const char* name;
        QByteArray user, logName; // a null value: unset
        QString named;
    };
    const Case cases[] = {
        {"USER", "ann", "bob", QStringLiteral("ann")},
        {"LOGNAME when USER is unset", QByteArray(), "bob", QStringLiteral("bob")},
        {"LOGNAME when USER is empty", "", "bob", QStringLiteral("bob")},
        {"the password database when both are unset", QByteArray(), QByteArray(), own},
        {"the password database when both are empty", "", "", own},
    };
    const qor::testing::ScopedEnv noRoots("QOR_MEDIA_ROOTS", QByteArray());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qor::testing::ScopedEnv user("USER", c.user);
        const qor::testing::ScopedEnv logName("LOGNAME", c.logName);
        EXPECT_EQ(MediaRoots(), (QStringList{QStringLiteral("/media/") + c.named, QStringLiteral("/run/media/") + c.named,
                                             QStringLiteral("/media")}));
    }
}

TEST(MountedDrives, ParsesMountInfoLines)
{
    const QByteArray text =
        "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
        "41 22 8:17 / /media/ann/MY\\040STICK rw,nosuid shared:30 - vfat /dev/sdb1 rw,uid=1000\n"
        "42 22 8:33 / /run/media/ann/Disk rw master:3 shared:5 - ext4 /dev/sdc1 rw\n"
        "43 22 8:2 /home/ann/data /media/bound rw - ext4 /dev/sda2 rw\n"
        "44 22 0:40 / /tmp/a\\134b\\011c rw - tmpfs none rw\n"
        "malformed line\n";
    const QVector<MountEntry> m = ParseMountInfo(text);
    ASSERT_EQ(m.size(), 5);
    EXPECT_EQ(m[1].point, QStringLiteral("/media/ann/MY STICK"));
    EXPECT_EQ(m[1].fsType, "vfat");
    EXPECT_EQ(m[1].source, QStringLiteral("/dev/sdb1"));
    EXPECT_EQ(m[1].device, "8:17");
    // Optional fields before the separator, any number of them.
    EXPECT_EQ(m[2].point, QStringLiteral("/run/media/ann/Disk"));
    EXPECT_EQ(m[2].fsType, "ext4");
    EXPECT_EQ(m[3].root, "/home/ann/data");
    EXPECT_EQ(m[4].point, QStringLiteral("/tmp/a\\b\tc"));
}

TEST(MountedDrives, WhichMountsAreDrives)
{
    const QStringList roots{QStringLiteral("/media/ann"), QStringLiteral("/run/media/ann"), QStringLiteral("/media")};
    const QVector<Drive> fixed = fixedDrives("C=/home/ann;D=/media/ann/fixed;E=/media/ann/tree;Z=/");
    const struct {
        const char* point;
        const char* root;
        bool drive;
    } cases[] = {
        {"/media/ann/stick", "/", true},
        {"/media/ann/MY STICK", "/", true},
        {"/run/media/ann/X", "/", true},
        {"/media/cdrom", "/", true},
        {"/media/ann/stick/inner", "/", false},   // two levels down
        {"/media/ann/bound", "/home/ann/data", false}, // a folder bound, not a file system
        {"/media/ann/fixed", "/", false},          // a drive of the table already
        {"/mnt/usb", "/", false},
        {"/home/ann/media", "/", false},
        {"/run/media/bob/Y", "/", false},           // another user's
    };
    for (const auto& c : cases) {
        const QVector<MountEntry> added = AddedMounts({mountAt(c.point, c.root)}, roots, fixed);
        EXPECT_EQ(added.size() == 1, c.drive) << c.point;
    }
    // Inside a drive's root: the mount shows there already.
    const QVector<MountEntry> inTree =
        AddedMounts({mountAt("/srv/media/x")}, {QStringLiteral("/srv/media")}, fixedDrives("C=/srv;Z=/"));
    EXPECT_TRUE(inTree.isEmpty());
    // Mounted over: one drive, for the last mount.
    MountEntry over = mountAt("/media/ann/stick");
    over.fsType = "iso9660";
    const QVector<MountEntry> twice = AddedMounts({mountAt("/media/ann/stick"), over}, roots, fixed);
    ASSERT_EQ(twice.size(), 1);
    EXPECT_EQ(twice[0].fsType, "iso9660");
}

TEST(MountedDrives, LettersAreFreeOnesAndStayWhileMounted)
{
    QHash<QString, QChar> kept;
    const QVector<Drive> cz = fixedDrives("C=/home/ann;E=/data;Z=/");
    const auto letters = [](const QVector<Drive>& drives) {
        QString s;
        for (const Drive& d : drives)
            s += d.letter;
        return s;
    };
    const MountEntry a = mountAt("/media/ann/a"), b = mountAt("/media/ann/b"), c = mountAt("/media/ann/c");
    const QVector<Drive> first = AssignLetters(cz, {a, b}, &kept);
    EXPECT_EQ(letters(first), QStringLiteral("DF"));
    EXPECT_EQ(first[0].root, a.point);
    EXPECT_EQ(first[0].label, QStringLiteral("a"));
    EXPECT_TRUE(first[0].added);
    // a unmounted, c mounted: b keeps F, c takes the letter a left.
    EXPECT_EQ(letters(AssignLetters(cz, {c, b}, &kept)), QStringLiteral("DF"));
    EXPECT_EQ(kept.value(c.point), u'D');
    EXPECT_EQ(kept.value(b.point), u'F');
    EXPECT_FALSE(kept.contains(a.point));
    // A fixed drive taking a mount's letter moves the mount.
    EXPECT_EQ(letters(AssignLetters(fixedDrives("C=/;D=/x;Z=/"), {c, b}, &kept)), QStringLiteral("EF"));
    // No letter left: no drive.
    QHash<QString, QChar> none;
    QString all;
    for (char l = 'A'; l <= 'Z'; ++l)
        all += QStringLiteral("%1=/x%1;").arg(QChar(l));
    EXPECT_TRUE(AssignLetters(DriveTable::parse(all).drives(), {a}, &none).isEmpty());
}

TEST(MountedDrives, LabelFromTheLabelLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString device = dir.filePath(QStringLiteral("sdb1"));
    QFile(device).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("by-label"))));
    ASSERT_TRUE(QFile::link(device, dir.filePath(QStringLiteral("by-label/MY\\x20STICK"))));
    MountEntry m = mountAt("/media/ann/sdb1");
    m.source = device;
    EXPECT_EQ(MountLabel(m, dir.filePath(QStringLiteral("by-label"))), QStringLiteral("MY STICK"));
    m.source = dir.filePath(QStringLiteral("sdc1"));
    EXPECT_EQ(MountLabel(m, dir.filePath(QStringLiteral("by-label"))), QStringLiteral("sdb1"));
}

// A tmpfs mounted below a media root comes as a drive of its own size, and goes when unmounted.
TEST(MountedDrives, MountedFileSystemComesAndGoes)
{
    QTemporaryDir media;
    ASSERT_TRUE(media.isValid());
    const QString point = media.filePath(kStick);
    ASSERT_TRUE(QDir().mkdir(point));
    qor::testing::ScopedEnv roots("QOR_MEDIA_ROOTS", QFile::encodeName(media.path()));
    MountWatcher* watcher = MountWatcher::instance();
    ASSERT_NE(watcher, nullptr);
    int changes = 0;
    QVector<Drive> gone;
    const QObject listener;
    QObject::connect(watcher, &MountWatcher::DrivesChanged, &listener, [&](const QVector<Drive>& g) {
        ++changes;
        gone = g;
    });
    DriveTable::RefreshMounts();

    qor::testing::TmpfsMount stick(point, 4);
    if (!stick.unavailable().isEmpty())
        GTEST_SKIP() << stick.unavailable().toStdString();
    const auto drive = [&]() -> const Drive* {
        for (const Drive& d : DriveTable::current().drives())
            if (d.root == point)
                return &d;
        return nullptr;
    };
    ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return drive() != nullptr; }));
    EXPECT_GE(changes, 1);
    const Drive added = *drive();
    EXPECT_EQ(DriveTable::label(added), kStick);
    FsInfo info;
    ASSERT_EQ(DosQueryFSInfo(ULONG(added.letter.unicode() - 'A' + 1), &info), NO_ERROR);
    EXPECT_EQ(info.totalBytes, 4u << 20);

    ASSERT_TRUE(stick.unmount());
    EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return drive() == nullptr; }));
    ASSERT_EQ(gone.size(), 1);
    EXPECT_EQ(gone[0].letter, added.letter);
    EXPECT_EQ(DosQueryFSInfo(ULONG(added.letter.unicode() - 'A' + 1), &info), ERROR_INVALID_DRIVE);
}

// A read failing with EIO tells a stick pulled out only when its block device has gone.
TEST(MountedDrives, BlockDeviceGoneByTheDeviceList)
{
    QTemporaryDir sys;
    ASSERT_TRUE(sys.isValid());
    QFile file(sys.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    struct stat st;
    ASSERT_EQ(fstat(file.handle(), &st), 0);
    if (major(st.st_dev) == 0)
        GTEST_SKIP() << "the temporary folder is on a file system of no block device";
    const QString own = QStringLiteral("%1:%2").arg(major(st.st_dev)).arg(minor(st.st_dev));
    EXPECT_TRUE(BlockDeviceGone(file.handle(), sys.path())); // not listed
    ASSERT_TRUE(QDir().mkdir(sys.filePath(own)));
    EXPECT_FALSE(BlockDeviceGone(file.handle(), sys.path()));
    // A tmpfs or another file system of no block device.
    QFile proc(QStringLiteral("/proc/self/mountinfo"));
    ASSERT_TRUE(proc.open(QIODevice::ReadOnly));
    EXPECT_FALSE(BlockDeviceGone(proc.handle(), sys.path()));
}

namespace {

// Exit statuses of KeptDescriptorChecks: every check held, one failed, no mount possible here.
enum { kChecksHeld = 0, kCheckFailed = 1, kCannotMount = 77 };

// In a mount namespace of its own, so that mounts other programs make meanwhile are not seen:
// the descriptor a reading of the mount table keeps open tells a later mount of this process,
// once, and its unmount. Tells a failed check on stderr; returns the exit status, its folder
// removed.
int KeptDescriptorCheckStatus()
{
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return kCannotMount;
    QTemporaryDir dir;
    const QString point = dir.filePath(kStick);
    if (!dir.isValid() || !QDir().mkdir(point))
        return kCannotMount;
    const MountInfoReading reading = ReadMountInfoKeepingOpen();
    const auto changed = [&] {
        pollfd p{reading.fd, POLLPRI, 0};
        return poll(&p, 1, 0) > 0 && (p.revents & POLLPRI) != 0;
    };
    bool held = true;
    const auto check = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what);
            held = false;
        }
    };
    check(reading.fd >= 0, "the table is kept open");
    check(!changed(), "no change before a mount");
    check(reading.text.contains(" / / "), "the root file system is in the table read");
    {
        qor::testing::TmpfsMount stick(point, 1);
        if (!stick.unavailable().isEmpty())
            return kCannotMount;
        check(!reading.text.contains(QFile::encodeName(point)), "the mount is not in the table read before it");
        check(changed(), "the mount is told");
        check(!changed(), "a change is told once");
    }
    check(changed(), "the unmount is told");
    return held ? kChecksHeld : kCheckFailed;
}

// The checks in the death test's process, which ends without running its destructors: its
// temporary folder is gone before that.
[[noreturn]] void KeptDescriptorChecks()
{
    std::_Exit(KeptDescriptorCheckStatus());
}

} // namespace

TEST(MountedDrives, KeptDescriptorTellsLaterMounts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The checks' process makes its folder in one of the test's, and leaves nothing there.
    // That process runs the test again up to the checks: only the test's own makes the folder.
    const bool checksProcess = !GTEST_FLAG_GET(internal_run_death_test).empty();
    std::optional<QTemporaryDir> temp;
    std::optional<qor::testing::ScopedEnv> tempFolder;
    if (!checksProcess) {
        temp.emplace();
        ASSERT_TRUE(temp->isValid());
        tempFolder.emplace("TMPDIR", QFile::encodeName(temp->path()));
    }
    int status = -1;
    EXPECT_EXIT(KeptDescriptorChecks(),
                [&](int exitStatus) {
                    status = WIFEXITED(exitStatus) ? WEXITSTATUS(exitStatus) : -1;
                    return status == kChecksHeld || status == kCannotMount;
                },
                "");
    EXPECT_EQ(QDir(temp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList());
    if (status == kCannotMount)
        GTEST_SKIP() << "cannot mount a tmpfs in a mount namespace of its own here (needs root)";
}
