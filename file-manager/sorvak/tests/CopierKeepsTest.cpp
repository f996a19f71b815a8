// What a copy keeps of its source on a Linux file system: what `cp -a` keeps (owners,
// permission bits, ACLs and extended attributes, names of one file, times of files, folders
// and links), and holes; and what it says of a folder it may not read.
#include "file-manager/sorvak/CopierJob.h"
#include "file-manager/sorvak/tests/CopierTesting.h"
#include "platform/os/CopyEngine.h"
#include "platform/os/FileOps.h"

#include "platform/testing/TempDrive.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace sorvak;
using namespace sorvak::testing;
using qor::testing::AsUnprivilegedUser;
using qor::testing::TempDrive;

namespace {

void SetMode(const TempDrive& drive, const char* relative, mode_t mode)
{
    ASSERT_EQ(chmod(QFile::encodeName(drive.host(QString::fromLatin1(relative))).constData(), mode), 0) << relative;
}

void SetModified(const TempDrive& drive, const char* relative, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(drive.host(QString::fromLatin1(relative))).constData(), times, 0), 0)
        << relative;
}

constexpr off_t SparseBytes = 50 << 20;

} // namespace

// A 0700 folder stays 0700, a 0710 one 0710, a file of 0640 stays 0640; a folder open to all
// and a set-user-ID program of the user's own keep every bit, whatever the umask. Every file
// and folder keeps its modification time, and a sparse file its holes: copied, or moved
// between drives.
TEST(CopierKeeps, ModesTimesAndHoles)
{
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move);
        const mode_t mask = umask(022);
        TempDrive drive;
        drive.write(QStringLiteral("S/sub/notes.txt"), "notes");
        drive.write(QStringLiteral("S/open/tool"), "#!/bin/sh\n");
        drive.mkdir(QStringLiteral("Dest"));
        {
            QFile sparse(drive.host(QStringLiteral("S/sparse.bin")));
            ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
            ASSERT_TRUE(sparse.resize(SparseBytes));
            ASSERT_TRUE(sparse.seek(SparseBytes / 2));
            ASSERT_EQ(sparse.write(QByteArray(4096, 'd')), 4096);
        }
        SetMode(drive, "S/sub/notes.txt", 0640);
        SetMode(drive, "S/open/tool", 04755);
        SetModified(drive, "S/sub/notes.txt", 1000000000);
        SetModified(drive, "S/sparse.bin", 1000000100);
        SetModified(drive, "S/sub", 1000000200);
        SetModified(drive, "S/open", 1000000300);
        SetModified(drive, "S", 1000000400);
        SetMode(drive, "S/sub", 0710);
        SetMode(drive, "S/open", 0777);
        SetMode(drive, "S", 0700);

        TCopier copier(move ? TOperation::Move : TOperation::Copy, false,
                       ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\S")}));
        BetweenDrives(copier);
        EXPECT_EQ(RunAll(copier), std::vector<Failed>{});
        umask(mask);

        const struct {
            const char* path;
            mode_t mode;
            time_t modified;
        } kept[] = {
            {"Dest/S", 0700, 1000000400},
            {"Dest/S/sub", 0710, 1000000200},
            {"Dest/S/sub/notes.txt", 0640, 1000000000},
            {"Dest/S/open", 0777, 1000000300},
            {"Dest/S/open/tool", 04755, 0},
            {"Dest/S/sparse.bin", 0644, 1000000100},
        };
        for (const auto& k : kept) {
            const struct stat st = StatOf(drive, QString::fromLatin1(k.path));
            EXPECT_EQ(st.st_mode & 07777, k.mode) << k.path;
            if (k.modified) {
                EXPECT_EQ(st.st_mtim.tv_sec, k.modified) << k.path;
                EXPECT_EQ(st.st_mtim.tv_nsec, 123456789) << k.path;
            }
        }
        const struct stat sparse = StatOf(drive, QStringLiteral("Dest/S/sparse.bin"));
        EXPECT_EQ(sparse.st_size, SparseBytes);
        EXPECT_LT(sparse.st_blocks * 512, 1 << 20) << "the holes were filled";
        QFile copy(drive.host(QStringLiteral("Dest/S/sparse.bin")));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        ASSERT_TRUE(copy.seek(SparseBytes / 2 - 1));
        EXPECT_EQ(copy.read(4098), QByteArray(1, '\0') + QByteArray(4096, 'd') + QByteArray(1, '\0'));
        EXPECT_EQ(drive.exists(QStringLiteral("S")), !move);
    }
}

// A folder the user may not read is reported as such, as an entry of the case and inside
// one; the rest is done.
TEST(CopierKeeps, AFolderThatMayNotBeRead)
{
    TempDrive drive;
    drive.write(QStringLiteral("S/a.txt"), "a");
    drive.write(QStringLiteral("S/locked/inside.txt"), "inside");
    drive.write(QStringLiteral("Locked/inside.txt"), "inside");
    drive.mkdir(QStringLiteral("Dest"));
    SetMode(drive, "Dest", 0777);
    SetMode(drive, "S/locked", 0);
    SetMode(drive, "Locked", 0);
    AsUnprivilegedUser user;
    brenvik::TJobList list;
    ASSERT_TRUE(brenvik::ParseJobList(
        "5\r\nC:\\Dest\\\r\nb C:\\S\r\nf a.txt\r\nd locked\r\nf locked\\inside.txt\r\nb C:\\Locked\r\n", &list));
    EXPECT_EQ(RunAll(TOperation::Copy, false, list),
              (std::vector<Failed>{{QStringLiteral("C:\\S\\locked"), TFailure::NotReadable},
                                   {QStringLiteral("C:\\Locked"), TFailure::NotReadable}}));
    EXPECT_EQ(drive.read(QStringLiteral("Dest/S/a.txt")), "a");
}

namespace {

QByteArray HostPath(const TempDrive& drive, const QString& relative)
{
    return QFile::encodeName(drive.host(relative));
}

// An ACL as its extended attribute carries it: the owner rw-, the user 65534 r--, the group
// r--, the mask r--, others r--.
QByteArray AclGivingNobodyRead()
{
    const auto entry = [](uint16_t tag, uint16_t perm, uint32_t id) {
        QByteArray e(8, '\0');
        std::memcpy(e.data(), &tag, 2);
        std::memcpy(e.data() + 2, &perm, 2);
        std::memcpy(e.data() + 4, &id, 4);
        return e;
    };
    const uint32_t version = 2;
    return QByteArray(reinterpret_cast<const char*>(&version), 4) + entry(0x01, 6, ~0u) + entry(0x02, 4, 65534)
           + entry(0x04, 4, ~0u) + entry(0x10, 4, ~0u) + entry(0x20, 4, ~0u);
}

// What `cp -a` keeps of each entry below a host folder, one line an entry: its kind, every
// permission bit, owner, group, modification time, content, link or device number, extended
// attributes, and which names are names of one file (by the first of them). A FIFO or a
// device is never opened.
QChar KindLetter(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFDIR: return u'd';
    case S_IFLNK: return u'l';
    case S_IFIFO: return u'p';
    case S_IFSOCK: return u's';
    case S_IFCHR: return u'c';
    case S_IFBLK: return u'b';
    default: return u'f';
    }
}

QStringList Kept(const QByteArray& folder)
{
    QStringList lines;
    QMap<QPair<quint64, quint64>, QByteArray> firstName;
    std::function<void(const QByteArray&)> walk = [&](const QByteArray& below) {
        const QByteArray path = below.isEmpty() ? folder : folder + '/' + below;
        DIR* dir = opendir(path.constData());
        QList<QByteArray> names;
        while (const dirent* e = dir ? readdir(dir) : nullptr) {
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                names.append(e->d_name);
        }
        if (dir)
            closedir(dir);
        std::sort(names.begin(), names.end());
        for (const QByteArray& name : names) {
            const QByteArray relative = below.isEmpty() ? name : below + '/' + name;
            const QByteArray full = folder + '/' + relative;
            struct stat st {};
            lstat(full.constData(), &st);
            QString line = QString::fromUtf8(relative)
                           + QStringLiteral(" %1 %2 %3:%4 %5.%6")
                                 .arg(KindLetter(st.st_mode))
                                 .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                                 .arg(st.st_uid)
                                 .arg(st.st_gid)
                                 .arg(st.st_mtim.tv_sec)
                                 .arg(st.st_mtim.tv_nsec);
            if (S_ISLNK(st.st_mode)) {
                char target[256] = {};
                readlink(full.constData(), target, sizeof target - 1);
                line += QStringLiteral(" -> ") + QString::fromUtf8(target);
            } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
                line += QStringLiteral(" device %1,%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev));
            } else if (S_ISREG(st.st_mode)) {
                QFile file(QString::fromUtf8(full));
                file.open(QIODevice::ReadOnly);
                line += u' ' + QString::fromLatin1(file.readAll().toHex());
                const QByteArray first = firstName.value({st.st_dev, st.st_ino}, relative);
                firstName.insert({st.st_dev, st.st_ino}, first);
                if (st.st_nlink > 1)
                    line += QStringLiteral(" one file with ") + QString::fromUtf8(first);
            }
            if (!S_ISLNK(st.st_mode)) {
                char list[1024] = {};
                const ssize_t n = llistxattr(full.constData(), list, sizeof list);
                QList<QByteArray> attributes = QByteArray(list, int(std::max<ssize_t>(n, 0))).split('\0');
                std::sort(attributes.begin(), attributes.end());
                for (const QByteArray& attribute : attributes) {
                    if (attribute.isEmpty())
                        continue;
                    char value[256] = {};
                    const ssize_t v = lgetxattr(full.constData(), attribute.constData(), value, sizeof value);
                    line += u' ' + QString::fromLatin1(attribute) + u'=' + QString::fromLatin1(QByteArray(value, int(std::max<ssize_t>(v, 0))).toHex());
                }
            }
            lines.append(line);
            if (S_ISDIR(st.st_mode))
                walk(relative);
        }
    };
    walk(QByteArray());
    return lines;
}

} // namespace

// What `cp -a` keeps, the copier and Duplicate's copy keep, as root and as another user,
// compared with `cp -a` of the same tree by the same user: names of one file stay names of one copy, a sticky
// folder open to all, a set-group-ID folder, a file with an ACL and another extended
// attribute, a set-user-ID program, a file the group may write, a link with an old time of
// its own, a FIFO and a socket with old times (made anew, never opened), a device (as root:
// another user may make none), and a sticky file of a group the other user is not in, whose
// group cannot be kept: its bits are as `cp -a` leaves them, and the report says so, as the
// user's own group may now read it.
TEST(CopierKeeps, WhatCpAKeeps)
{
    for (const bool root : {true, false}) {
        SCOPED_TRACE(root ? "as root" : "as another user");
        if (geteuid() != 0)
            GTEST_SKIP() << "the tree is planted with owners only root can give";
        TempDrive drive;
        const mode_t mask = umask(022);
        drive.write(QStringLiteral("S/links/one"), "one file");
        drive.write(QStringLiteral("S/links/solo"), "solo");
        drive.mkdir(QStringLiteral("S/links/sub"));
        ASSERT_EQ(link(HostPath(drive, QStringLiteral("S/links/one")), HostPath(drive, QStringLiteral("S/links/two"))), 0);
        ASSERT_EQ(link(HostPath(drive, QStringLiteral("S/links/one")), HostPath(drive, QStringLiteral("S/links/sub/three"))), 0);
        drive.mkdir(QStringLiteral("S/sticky"));
        drive.write(QStringLiteral("S/sgid/inside"), "inside");
        drive.write(QStringLiteral("S/acl.txt"), "acl");
        drive.write(QStringLiteral("S/tool"), "#!/bin/sh\n");
        drive.write(QStringLiteral("S/shared.txt"), "shared");
        ASSERT_EQ(symlink("acl.txt", HostPath(drive, QStringLiteral("S/old-link"))), 0);
        const QByteArray acl = AclGivingNobodyRead();
        ASSERT_EQ(setxattr(HostPath(drive, QStringLiteral("S/acl.txt")), "system.posix_acl_access", acl.constData(),
                           size_t(acl.size()), 0), 0);
        ASSERT_EQ(setxattr(HostPath(drive, QStringLiteral("S/acl.txt")), "user.note", "kept", 4, 0), 0);
        ASSERT_EQ(setxattr(HostPath(drive, QStringLiteral("S/sgid")), "user.note", "folder", 6, 0), 0);
        SetMode(drive, "S/sticky", 01777);
        SetMode(drive, "S/sgid", 02775);
        SetMode(drive, "S/tool", 04755);
        SetMode(drive, "S/shared.txt", 0664);
        ASSERT_EQ(chown(HostPath(drive, QStringLiteral("S/shared.txt")), 65534, 65534), 0);
        ASSERT_EQ(lchown(HostPath(drive, QStringLiteral("S/old-link")), 65534, 65534), 0);
        const timespec old[2] = {{1000000000, 1}, {1000000000, 2}};
        ASSERT_EQ(utimensat(AT_FDCWD, HostPath(drive, QStringLiteral("S/old-link")), old, AT_SYMLINK_NOFOLLOW), 0);
        ASSERT_EQ(mkfifo(HostPath(drive, QStringLiteral("S/pipe")), 0644), 0);
        ASSERT_EQ(mknod(HostPath(drive, QStringLiteral("S/socket")), S_IFSOCK | 0600, 0), 0);
        if (root) {
            ASSERT_EQ(mknod(HostPath(drive, QStringLiteral("S/null")), S_IFCHR | 0644, makedev(1, 3)), 0);
        }
        drive.write(QStringLiteral("S/group.txt"), "group");
        ASSERT_EQ(chown(HostPath(drive, QStringLiteral("S/group.txt")), 65534, 1), 0);
        SetMode(drive, "S/group.txt", 01640);
        for (const char* entry : {"S/pipe", "S/socket", "S/links/sub", "S/links", "S/sticky", "S/sgid", "S"})
            SetModified(drive, entry, 1000000500);
        drive.mkdir(QStringLiteral("Dest"));
        drive.mkdir(QStringLiteral("ByCp"));
        drive.mkdir(QStringLiteral("Duplicated"));
        SetMode(drive, "Dest", 0777);
        SetMode(drive, "ByCp", 0777);
        SetMode(drive, "Duplicated", 0777);

        std::vector<Failed> failures;
        os2::APIRET duplicated = os2::NO_ERROR;
        {
            const qor::testing::FailIfStuck guard(60);
            std::optional<AsUnprivilegedUser> user;
            if (!root)
                user.emplace();
            QProcess cp;
            cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), drive.host(QStringLiteral("S")), drive.host(QStringLiteral("ByCp/"))});
            ASSERT_TRUE(cp.waitForFinished(30000));
            ASSERT_EQ(cp.exitCode(), 0) << cp.readAllStandardError().toStdString();
            failures = RunAll(TOperation::Copy, false, ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\S")}));
            // The file manager's Duplicate copies a tree through the same engine.
            duplicated = os2::DosCopy(QStringLiteral("C:\\S"), QStringLiteral("C:\\Duplicated\\S"), 0);
        }
        umask(mask);
        // The group's write bit on the root's folder, where the other user is not in the root's
        // group, and the group's read bit on the file.
        std::vector<Failed> told;
        if (!root) {
            told.push_back({QStringLiteral("C:\\Dest\\S\\group.txt"), TFailure::NotKeptOwnerOrMode});
            if (StatOf(drive, QStringLiteral("Dest/S/sgid")).st_gid != 0)
                told.push_back({QStringLiteral("C:\\Dest\\S\\sgid"), TFailure::NotKeptOwnerOrMode});
        }
        EXPECT_EQ(failures, told);
        EXPECT_EQ(duplicated, os2::NO_ERROR);
        const QStringList copied = Kept(HostPath(drive, QStringLiteral("Dest/S")));
        EXPECT_EQ(copied, Kept(HostPath(drive, QStringLiteral("ByCp/S"))));
        EXPECT_EQ(Kept(HostPath(drive, QStringLiteral("Duplicated/S"))), Kept(HostPath(drive, QStringLiteral("ByCp/S"))));
        // What the table is about is there to be compared.
        EXPECT_TRUE(copied.filter(QStringLiteral("one file with links/one")).size() == 3) << copied.join(u'\n').toStdString();
        EXPECT_TRUE(copied.filter(QStringLiteral("system.posix_acl_access")).size() == 1) << copied.join(u'\n').toStdString();
        EXPECT_TRUE(copied.filter(QStringLiteral("sticky d 1777")).size() == 1) << copied.join(u'\n').toStdString();
        EXPECT_TRUE(copied.filter(QStringLiteral("old-link l 0777 %1:%1 1000000000.2").arg(root ? 65534 : 65534)).size() == 1)
            << copied.join(u'\n').toStdString();
        const QString kinds = QStringLiteral("pipe p 0644 .* 1000000500\\.123456789|socket s 0600 .* 1000000500\\.123456789"
                                             "|null c 0644 0:0 .* device 1,3|group\\.txt f %1")
                                  .arg(root ? QStringLiteral("1640 65534:1") : QStringLiteral("0640 65534:65534"));
        EXPECT_EQ(copied.filter(QRegularExpression(QStringLiteral("^(%1)").arg(kinds))).size(), root ? 4 : 3)
            << copied.join(u'\n').toStdString();
    }
}

// A device another user may not make is told as such, in either language, never as access
// denied; the rest of its folder is copied, a FIFO too, and a move between drives keeps the
// device alone, in the folder it could not empty.
TEST(CopierKeeps, ADeviceTheUserMayNotMakeIsToldAndKept)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can plant a device for another user to copy";
    const struct {
        TOperation op;
        std::vector<Failed> told;
    } cases[] = {
        {TOperation::Copy, {{QStringLiteral("C:\\S\\null"), TFailure::DeviceNotCopied}}},
        {TOperation::Move,
         {{QStringLiteral("C:\\S\\null"), TFailure::DeviceNotCopied}, {QStringLiteral("C:\\S"), TFailure::NotEmptied}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.op));
        TempDrive drive;
        drive.write(QStringLiteral("S/a.txt"), "a");
        ASSERT_EQ(mkfifo(HostPath(drive, QStringLiteral("S/pipe")), 0644), 0);
        ASSERT_EQ(mknod(HostPath(drive, QStringLiteral("S/null")), S_IFCHR | 0666, makedev(1, 3)), 0);
        for (const char* mine : {"S/a.txt", "S/pipe"})
            ASSERT_EQ(chown(HostPath(drive, QString::fromLatin1(mine)), 65534, 65534), 0);
        drive.mkdir(QStringLiteral("Dest"));
        SetMode(drive, "S", 0777);
        SetMode(drive, "Dest", 0777);
        QVector<TFailure> failures;
        {
            const qor::testing::FailIfStuck guard(60);
            AsUnprivilegedUser user;
            if (mknod(HostPath(drive, QStringLiteral("Dest/probe")), S_IFCHR | 0600, makedev(1, 3)) == 0)
                GTEST_SKIP() << "the test's other user may make devices here";
            TCopier copier(c.op, false, ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\S")}));
            BetweenDrives(copier);
            EXPECT_EQ(RunAll(copier), c.told);
            failures = copier.Failures();
        }
        const bool move = c.op == TOperation::Move;
        EXPECT_EQ(drive.read(QStringLiteral("Dest/S/a.txt")), "a");
        EXPECT_TRUE(S_ISFIFO(StatOf(drive, QStringLiteral("Dest/S/pipe")).st_mode));
        EXPECT_FALSE(drive.exists(QStringLiteral("Dest/S/null")));
        EXPECT_TRUE(S_ISCHR(StatOf(drive, QStringLiteral("S/null")).st_mode));
        EXPECT_EQ(drive.exists(QStringLiteral("S/a.txt")), !move);
        EXPECT_EQ(drive.exists(QStringLiteral("S/pipe")), !move);
        ASSERT_FALSE(failures.isEmpty());
        EXPECT_EQ(ToldIn(drive, QStringLiteral("en_en"), failures.at(0)), QStringLiteral("C:\\S\\null: a device file; not copied"));
        EXPECT_EQ(ToldIn(drive, QStringLiteral("ru_ru"), failures.at(0)),
                  QStringLiteral("C:\\S\\null: файл устройства; не скопирован"));
    }
}

// What a copy could not keep is a warning beside a copy that is made: each file's own, and a
// drive that keeps no extended attributes told once a job, however many files it refused.
TEST(CopierKeeps, WhatWasNotKeptIsAWarningNeverALoss)
{
    TempDrive drive;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        drive.write(QStringLiteral("S/") + QLatin1String(name), name);
    drive.mkdir(QStringLiteral("Dest"));
    TCopier copier(TOperation::Copy, false, ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\S")}));
    const auto real = copier.Copy;
    copier.Copy = [&, real](const os2::HeldFolder& from, const os2::HeldEntry& source, const os2::HeldFolder& to,
                            const os2::HeldEntry& target, os2::ULONG options, const os2::CopyProgress* progress) {
        const os2::APIRET rc = real(from, source, to, target, options, progress);
        unsigned notKept = os2::NO_ATTRIBUTES_THERE;
        if (source.name == QStringLiteral("b.txt"))
            notKept |= os2::NOT_KEPT_TIMES | os2::NOT_KEPT_OWNER_OR_MODE;
        progress->notKept(notKept);
        return rc;
    };
    const std::vector<Failed> failures = RunAll(copier);
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(std::count_if(failures.begin(), failures.end(),
                            [](const Failed& f) { return f.reason == TFailure::NoAttributesThere; }),
              1);
    EXPECT_NE(std::find(failures.begin(), failures.end(), Failed{QStringLiteral("C:\\Dest\\S\\b.txt"), TFailure::NotKeptTimes}),
              failures.end());
    EXPECT_NE(std::find(failures.begin(), failures.end(),
                        Failed{QStringLiteral("C:\\Dest\\S\\b.txt"), TFailure::NotKeptOwnerOrMode}),
              failures.end());
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_EQ(drive.read(QStringLiteral("Dest/S/") + QLatin1String(name)), name);
    const QString told = FailureText(*std::find_if(copier.Failures().begin(), copier.Failures().end(),
                                                   [](const TFailure& f) { return f.Reason == TFailure::NoAttributesThere; }),
                                     FailureReasonTexts());
    EXPECT_TRUE(told.contains(QStringLiteral("C:"))) << told.toStdString();
}

// Extended attributes are read whole: names past the first read's 1 KiB and values of some
// size come with every value. (A list or a value that grows between its size and its read,
// as another program may make it, is read again.)
TEST(CopierKeeps, ManyAttributesAndLargeValuesAreReadWhole)
{
    TempDrive drive;
    drive.write(QStringLiteral("S/a.txt"), "a");
    const QByteArray path = QFile::encodeName(drive.host(QStringLiteral("S/a.txt")));
    // 25 names of 43 bytes make a list of 1,075 bytes; all of them fit an ext4 file's 4 KiB.
    QMap<QByteArray, QByteArray> planted{{"user.large", QByteArray(1000, 'l')}};
    for (int i = 10; i < 35; ++i)
        planted["user.a-rather-long-name-of-an-attribute-" + QByteArray::number(i)] = QByteArray::number(i);
    for (auto it = planted.cbegin(); it != planted.cend(); ++it) {
        if (setxattr(path.constData(), it.key().constData(), it.value().constData(), size_t(it.value().size()), 0) == 0)
            continue;
        if (errno == ENOTSUP)
            GTEST_SKIP() << "the test drive keeps no extended attributes";
        FAIL() << it.key().toStdString() << ": " << strerror(errno);
    }
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    bool whole = false;
    const os2::ExtendedAttributes attributes = os2::ReadExtendedAttributes(fd, &whole);
    close(fd);
    EXPECT_TRUE(whole);
    QMap<QByteArray, QByteArray> got;
    for (const auto& [name, value] : attributes)
        got[name] = value;
    for (const auto& name : got.keys()) {
        if (!name.startsWith("user."))
            got.remove(name); // what the system adds (an ACL, a security label)
    }
    EXPECT_EQ(got, planted);
}
