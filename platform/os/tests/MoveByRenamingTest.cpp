#include "platform/os/MoveByRenaming.h"
#include "platform/os/HostNames.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TmpfsMount.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace os2;
using qor::testing::PrivateTmpfsMount;
using qor::testing::TempDrive;

namespace {

ino_t InodeOf(const QByteArray& host)
{
    struct stat st;
    return lstat(host.constData(), &st) == 0 ? st.st_ino : 0;
}

QByteArray Host(const TempDrive& drive, const QByteArray& relative)
{
    return QFile::encodeName(drive.root()) + '/' + relative;
}

// What takes a name in the destination: a file where the name has an extension, else a
// folder holding one.
QString KeptAt(const char* taken)
{
    const QString name = QStringLiteral("To/") + QLatin1String(taken);
    return name.contains(u'.') ? name : name + QStringLiteral("/kept");
}

} // namespace

// Files, folders and links, with names no job list can carry (a line break, bytes that are no
// UTF-8, a "%"), are renamed as they are: the same files under the same names' bytes.
TEST(MoveByRenaming, RenamesEachEntryAsItIs)
{
    TempDrive drive;
    const QList<QByteArray> names = {"plain.txt", "line\nbreak", "bad\xff\xfe", "100%25 sure", "Folder"};
    drive.mkdir(QStringLiteral("From/Folder"));
    for (const QByteArray& name : names) {
        if (name == "Folder")
            drive.write(QStringLiteral("From/Folder/inner.txt"), "inner");
        else
            drive.writeRaw("From/" + name, name);
    }
    ASSERT_EQ(symlink("plain.txt", Host(drive, "From/link").constData()), 0) << Host(drive, "From/link").toStdString() << strerror(errno);
    drive.mkdir(QStringLiteral("To"));
    QStringList entries;
    QList<ino_t> inodes;
    for (const QByteArray& name : names + QList<QByteArray>{"link"}) {
        entries.append(QStringLiteral("C:\\From\\") + HostNameFromBytes(name));
        inodes.append(InodeOf(Host(drive, "From/" + name)));
    }
    EXPECT_EQ(MoveByRenaming(entries, QStringLiteral("C:\\To\\")), entries.size());
    int i = 0;
    for (const QByteArray& name : names + QList<QByteArray>{"link"}) {
        EXPECT_EQ(InodeOf(Host(drive, "To/" + name)), inodes.at(i++)) << name.toStdString();
        EXPECT_EQ(InodeOf(Host(drive, "From/" + name)), ino_t(0)) << name.toStdString();
    }
    EXPECT_EQ(drive.read(QStringLiteral("To/Folder/inner.txt")), "inner");
    char target[32] = {};
    EXPECT_EQ(readlink(Host(drive, "To/link").constData(), target, sizeof target - 1), 9);
    EXPECT_STREQ(target, "plain.txt");
}

// A move that is not renames alone moves nothing, every entry left where it was for the
// copier: a name taken (by a file, a folder or a link that leads nowhere, never replaced or
// followed), the entry's own folder, a folder into itself, a missing entry.
TEST(MoveByRenaming, WhatIsNoRenameMovesNothing)
{
    const struct {
        const char* why;
        QStringList entries;
        const char* destination;
        const char* taken; // made in the destination first (a link when it starts with "@")
    } cases[] = {
        {"a file's name taken", {"C:\\From\\a.txt", "C:\\From\\b.txt"}, "C:\\To\\", "b.txt"},
        {"a folder's name taken", {"C:\\From\\a.txt", "C:\\From\\Sub"}, "C:\\To\\", "Sub"},
        {"taken by a link to nothing", {"C:\\From\\a.txt"}, "C:\\To\\", "@a.txt"},
        {"into its own folder", {"C:\\From\\a.txt"}, "C:\\From\\", nullptr},
        {"a folder into itself", {"C:\\From\\Sub"}, "C:\\From\\Sub\\Deep\\", nullptr},
        {"a missing entry", {"C:\\From\\a.txt", "C:\\From\\gone.txt"}, "C:\\To\\", nullptr},
        {"no destination", {"C:\\From\\a.txt"}, "C:\\Nowhere\\", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDrive drive;
        drive.write(QStringLiteral("From/a.txt"), "a");
        drive.write(QStringLiteral("From/b.txt"), "b");
        drive.write(QStringLiteral("From/Sub/Deep/x.txt"), "x");
        drive.mkdir(QStringLiteral("To"));
        if (c.taken && c.taken[0] == '@')
            ASSERT_EQ(symlink("nowhere", Host(drive, QByteArray("To/") + (c.taken + 1)).constData()), 0);
        else if (c.taken)
            drive.write(KeptAt(c.taken), "kept");
        EXPECT_EQ(MoveByRenaming(c.entries, QString::fromUtf8(c.destination)), 0);
        EXPECT_EQ(drive.read(QStringLiteral("From/a.txt")), "a");
        EXPECT_EQ(drive.read(QStringLiteral("From/b.txt")), "b");
        EXPECT_EQ(drive.read(QStringLiteral("From/Sub/Deep/x.txt")), "x");
        if (c.taken && c.taken[0] != '@') {
            EXPECT_EQ(drive.read(KeptAt(c.taken)), "kept");
        } else if (c.taken) {
            EXPECT_EQ(InodeOf(Host(drive, "To/nowhere")), ino_t(0));
        }
    }
}

// Onto another file system a move needs copies: nothing is renamed.
TEST(MoveByRenaming, AnotherFileSystemMovesNothing)
{
    TempDrive drive;
    drive.write(QStringLiteral("From/a.txt"), "a");
    PrivateTmpfsMount other(Host(drive, "Other"));
    if (!other.unavailable().isEmpty())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << other.unavailable().toStdString();
    EXPECT_EQ(MoveByRenaming({QStringLiteral("C:\\From\\a.txt")}, QStringLiteral("C:\\Other\\")), 0);
    EXPECT_EQ(drive.read(QStringLiteral("From/a.txt")), "a");
    EXPECT_FALSE(drive.exists(QStringLiteral("Other/a.txt")));
}

// Every entry is moved once, and no more folders are held than the entries come from: the
// same entry given twice (spelt alike, or through a link to its folder) is moved with its
// first, and the files of one folder are moved together under a low limit of descriptors.
TEST(MoveByRenaming, MovesEachEntryOnce)
{
    const struct {
        const char* why;
        QStringList entries;
        int files; // f0..f(files - 1) in From, given after the entries
        rlim_t descriptors; // the limit while it moves (0: as it is)
    } cases[] = {
        {"the same entry twice", {"C:\\From\\a.txt", "C:\\From\\a.txt"}, 0, 0},
        {"through a link to its folder", {"C:\\From\\a.txt", "C:\\Alias\\a.txt"}, 0, 0},
        {"1,500 files under 1,024 descriptors", {"C:\\From\\a.txt"}, 1500, 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDrive drive;
        drive.write(QStringLiteral("From/a.txt"), "a");
        drive.mkdir(QStringLiteral("To"));
        ASSERT_EQ(symlink("From", Host(drive, "Alias").constData()), 0);
        QStringList entries = c.entries;
        for (int i = 0; i < c.files; ++i) {
            drive.write(QStringLiteral("From/f%1").arg(i), "f");
            entries.append(QStringLiteral("C:\\From\\f%1").arg(i));
        }
        struct rlimit before;
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
        struct rlimit during = before;
        if (c.descriptors)
            during.rlim_cur = std::min(before.rlim_cur, c.descriptors);
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &during), 0);
        const qsizetype moved = MoveByRenaming(entries, QStringLiteral("C:\\To\\"));
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
        EXPECT_EQ(moved, entries.size());
        EXPECT_EQ(drive.read(QStringLiteral("To/a.txt")), "a");
        EXPECT_FALSE(drive.exists(QStringLiteral("From/a.txt")));
        for (int i = 0; i < c.files; ++i)
            EXPECT_TRUE(drive.exists(QStringLiteral("To/f%1").arg(i))) << i;
    }
}
