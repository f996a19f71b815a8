// Folders copied with everything in them: what stands at a name since it was looked at is
// never entered or followed, and what is new keeps what `cp -a` keeps.
#include "platform/os/TreeCopy.h"

#include "platform/os/FileOps.h"
#include "platform/testing/HostFileStatus.h"
#include "platform/testing/TempDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace os2;
using qor::testing::HostFileStatus;
using qor::testing::TempDrive;

namespace {

QByteArray HostPath(const TempDrive& drive, const char* relative)
{
    return QFile::encodeName(drive.host(QString::fromLatin1(relative)));
}

// The tree every case copies: S with a file and a folder holding another.
void PlantSource(const TempDrive& drive)
{
    drive.write(QStringLiteral("S/a.txt"), "a");
    drive.write(QStringLiteral("S/sub/b.txt"), "b");
    drive.mkdir(QStringLiteral("Elsewhere"));
}

} // namespace

// A duplicate's name is free when it is looked at; what someone puts there before the copy
// makes it (a folder of theirs, full or empty, a link to a folder, a file) is never entered,
// followed or replaced, with or without permission to replace files.
TEST(TreeCopy, ANameTakenAfterItsLookIsNeverEntered)
{
    const struct {
        const char* what;
        void (*plant)(const TempDrive& drive);
    } takers[] = {
        {"another user's empty folder",
         [](const TempDrive& drive) {
             drive.mkdir(QStringLiteral("Copy"));
             ASSERT_EQ(chown(HostPath(drive, "Copy"), 65534, 65534), 0);
         }},
        {"a folder with a file", [](const TempDrive& drive) { drive.write(QStringLiteral("Copy/theirs.txt"), "t"); }},
        {"a link to a folder",
         [](const TempDrive& drive) { ASSERT_EQ(symlink("Elsewhere", HostPath(drive, "Copy")), 0); }},
        {"a file", [](const TempDrive& drive) { drive.write(QStringLiteral("Copy"), "file"); }},
    };
    for (const auto& taker : takers) {
        for (const ULONG options : {ULONG(0), ULONG(DCPY_EXISTING)}) {
            SCOPED_TRACE(std::string(taker.what) + (options ? ", replacing files" : ""));
            TempDrive drive;
            PlantSource(drive);
            HeldFolder root;
            ASSERT_EQ(root.Open(QStringLiteral("C:\\"), false), NO_ERROR);
            const HeldEntry source = root.Look(QStringLiteral("S"));
            const HeldEntry target = root.Look(QStringLiteral("Copy"));
            ASSERT_FALSE(target.present);
            taker.plant(drive);
            const struct stat before = HostFileStatus(drive.host(QStringLiteral("Copy")));

            EXPECT_EQ(CopyTree(root, source, root, target, options), ERROR_ALREADY_EXISTS);
            const struct stat after = HostFileStatus(drive.host(QStringLiteral("Copy")));
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_FALSE(drive.exists(QStringLiteral("Copy/a.txt")));
            EXPECT_FALSE(drive.exists(QStringLiteral("Elsewhere/a.txt")));
        }
    }
    // Through DosCopy the name taken counts as one taken before.
    TempDrive drive;
    PlantSource(drive);
    drive.write(QStringLiteral("Copy/theirs.txt"), "t");
    EXPECT_EQ(DosCopy(QStringLiteral("C:\\S"), QStringLiteral("C:\\Copy"), 0), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(drive.exists(QStringLiteral("Copy/a.txt")));
}

// A folder looked at and then swapped for a link to another folder leads nowhere: nothing
// of what the link leads to is copied, and nothing is written into it.
TEST(TreeCopy, AFolderSwappedForALinkIsNotFollowed)
{
    for (const bool swapSource : {true, false}) {
        SCOPED_TRACE(swapSource ? "the source" : "the folder copied into");
        TempDrive drive;
        PlantSource(drive);
        drive.write(QStringLiteral("Secret/key"), "secret");
        drive.mkdir(QStringLiteral("Copy"));
        HeldFolder root;
        ASSERT_EQ(root.Open(QStringLiteral("C:\\"), false), NO_ERROR);
        const HeldEntry source = root.Look(QStringLiteral("S"));
        const HeldEntry target = root.Look(QString::fromLatin1(swapSource ? "Fresh" : "Copy"));
        const char* swapped = swapSource ? "S" : "Copy";
        ASSERT_EQ(rename(HostPath(drive, swapped), HostPath(drive, "Moved")), 0);
        ASSERT_EQ(symlink(swapSource ? "Secret" : "Elsewhere", HostPath(drive, swapped)), 0);

        EXPECT_NE(CopyTree(root, source, root, target, DCPY_EXISTING), NO_ERROR);
        EXPECT_FALSE(drive.exists(QStringLiteral("Fresh")));
        EXPECT_FALSE(drive.exists(QStringLiteral("Elsewhere/a.txt")));
        EXPECT_TRUE(QFileInfo(drive.host(QString::fromLatin1(swapped))).isSymLink());
    }
}

// A folder copied into itself, however it comes to be inside (a copy started below the
// source), ends at the folder the copy made instead of copying its own copy without end.
TEST(TreeCopy, NeverIntoAFolderItMade)
{
    TempDrive drive;
    PlantSource(drive);
    HeldFolder root;
    HeldFolder s;
    ASSERT_EQ(root.Open(QStringLiteral("C:\\"), false), NO_ERROR);
    ASSERT_EQ(root.OpenChild(QStringLiteral("S"), &s), NO_ERROR);
    EXPECT_EQ(CopyTree(root, root.Look(QStringLiteral("S")), s, s.Look(QStringLiteral("inside")), 0),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(drive.read(QStringLiteral("S/inside/sub/b.txt")), "b");
    EXPECT_FALSE(drive.exists(QStringLiteral("S/inside/inside/a.txt")));
}

// What is new keeps what `cp -a` keeps: a folder's permission bits as they are (not the
// owner's rwx added), its times and extended attributes, a file's mode whatever the
// umask, and names of one file as names of one copy.
TEST(TreeCopy, KeepsWhatCpAKeeps)
{
    TempDrive drive;
    const mode_t mask = umask(077);
    drive.write(QStringLiteral("S/locked/inside.txt"), "inside");
    drive.write(QStringLiteral("S/one"), "one file");
    ASSERT_EQ(link(HostPath(drive, "S/one"), HostPath(drive, "S/locked/two")), 0);
    const bool attributes = setxattr(HostPath(drive, "S/locked"), "user.note", "kept", 4, 0) == 0;
    ASSERT_TRUE(attributes || errno == ENOTSUP) << strerror(errno);
    ASSERT_EQ(chmod(HostPath(drive, "S/one"), 0664), 0);
    const struct {
        const char* path;
        mode_t mode;
        time_t modified;
    } kept[] = {{"S/locked", 0550, 1000000100}, {"S", 0751, 1000000200}, {"S/one", 0664, 1000000300}};
    for (const auto& k : kept) {
        const timespec times[2] = {{k.modified, 0}, {k.modified, 5}};
        ASSERT_EQ(utimensat(AT_FDCWD, HostPath(drive, k.path), times, 0), 0);
        ASSERT_EQ(chmod(HostPath(drive, k.path), k.mode), 0);
    }

    EXPECT_EQ(DosCopy(QStringLiteral("C:\\S"), QStringLiteral("C:\\Copy"), 0), NO_ERROR);
    umask(mask);
    for (const auto& k : kept) {
        const QString copy = QStringLiteral("Copy") + QString::fromLatin1(k.path).mid(1);
        const struct stat st = HostFileStatus(drive.host(copy));
        EXPECT_EQ(st.st_mode & 07777, k.mode) << k.path;
        EXPECT_EQ(st.st_mtim.tv_sec, k.modified) << k.path;
        EXPECT_EQ(st.st_mtim.tv_nsec, 5) << k.path;
    }
    EXPECT_EQ(HostFileStatus(drive.host(QStringLiteral("Copy/one"))).st_ino,
              HostFileStatus(drive.host(QStringLiteral("Copy/locked/two"))).st_ino);
    EXPECT_NE(HostFileStatus(drive.host(QStringLiteral("Copy/one"))).st_ino,
              HostFileStatus(drive.host(QStringLiteral("S/one"))).st_ino);
    if (attributes) {
        char value[8] = {};
        EXPECT_EQ(getxattr(HostPath(drive, "Copy/locked"), "user.note", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
    chmod(HostPath(drive, "S/locked"), 0750);
    chmod(HostPath(drive, "Copy/locked"), 0750);
}

namespace {

// The soft limit of open descriptors, lowered while it lives, as a user's session sets it.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_NOFILE, &m_old);
        struct rlimit lowered = m_old;
        lowered.rlim_cur = std::min(limit, m_old.rlim_max);
        m_set = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &m_old); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;
    bool set() const { return m_set; }

private:
    struct rlimit m_old {};
    bool m_set = false;
};

// The limit under which exactly `spare` more descriptors can be opened. The limit bounds
// descriptor numbers, not their count, and a test may inherit descriptors with high numbers
// from whatever started it: the free numbers are counted from the lowest up.
rlim_t LimitLeavingFree(int spare)
{
    for (int fd = 0, free = 0;; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF && ++free == spare)
            return rlim_t(fd + 1);
    }
}

} // namespace

// A tree of 1,200 folders, each holding a file with two names, and one more name of the
// first folder's file in the last folder, is copied whole under the usual limit of 1,024
// open descriptors: names of one file are names of one copy, also across folders. Where the
// descriptors run out all the same, that is what the copy tells.
TEST(TreeCopy, ManyFilesWithSeveralNamesWithinTheDescriptorLimit)
{
    TempDrive drive;
    constexpr int folders = 1200;
    const auto folderName = [](int i) { return QStringLiteral("S/d%1").arg(i, 4, 10, QLatin1Char('0')); };
    for (int i = 0; i < folders; ++i) {
        drive.write(folderName(i) + QStringLiteral("/a"), QByteArray::number(i));
        ASSERT_EQ(link(QFile::encodeName(drive.host(folderName(i) + QStringLiteral("/a"))).constData(),
                       QFile::encodeName(drive.host(folderName(i) + QStringLiteral("/b"))).constData()),
                  0);
    }
    ASSERT_EQ(link(QFile::encodeName(drive.host(folderName(0) + QStringLiteral("/a"))).constData(),
                   QFile::encodeName(drive.host(folderName(folders - 1) + QStringLiteral("/far"))).constData()),
              0);
    {
        DescriptorLimit limit(1024);
        ASSERT_TRUE(limit.set());
        ASSERT_EQ(DosCopy(QStringLiteral("C:\\S"), QStringLiteral("C:\\Copy")), NO_ERROR);
    }
    for (int i = 0; i < folders; ++i) {
        const QString copy = folderName(i).replace(QStringLiteral("S/"), QStringLiteral("Copy/"));
        const struct stat a = HostFileStatus(drive.host(copy + QStringLiteral("/a")));
        const struct stat b = HostFileStatus(drive.host(copy + QStringLiteral("/b")));
        ASSERT_TRUE(S_ISREG(a.st_mode)) << copy.toStdString();
        EXPECT_EQ(a.st_ino, b.st_ino) << copy.toStdString();
        EXPECT_EQ(drive.read(copy + QStringLiteral("/b")), QByteArray::number(i));
    }
    EXPECT_EQ(HostFileStatus(drive.host(QStringLiteral("Copy/d0000/a"))).st_ino,
              HostFileStatus(drive.host(QStringLiteral("Copy/d1199/far"))).st_ino);

    // With hardly a descriptor to spare, the copy fails as one with too many files open.
    drive.write(QStringLiteral("Deep/1/2/3/4/5/6/file"), "deep");
    DescriptorLimit limit(LimitLeavingFree(6));
    ASSERT_TRUE(limit.set());
    EXPECT_EQ(DosCopy(QStringLiteral("C:\\Deep"), QStringLiteral("C:\\DeepCopy")), ERROR_TOO_MANY_OPEN_FILES);
}
