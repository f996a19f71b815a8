/*
 * Checks a writer under test against a table of files that carry more than their text. Each row
 * plants a file in its own folder of a fresh TempDrive, with a chosen owner, mode, ACL, extended
 * attributes, hard link or symbolic link, and records its state. It then calls the save, as root
 * or inside an AsUnprivilegedUser scope. Afterwards it compares owner, group, mode bits, every
 * extended attribute, link count and folder listing, and for rows marked so, the inode. Failures
 * go to gtest as they are found; the returned string only says why the table could not run at all.
 */
#include "platform/testing/SavesKeepFiles.h"

#include "platform/testing/TempDrive.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace qor::testing {

namespace {

constexpr uid_t kSaver = 65534;    // the user AsUnprivilegedUser runs as, and its group
constexpr uid_t kColleague = 1000; // another member's files in a group folder
constexpr uid_t kNamed = 1;        // the user an ACL names

// An ACL as its extended attribute carries it, from (tag, permissions, id) entries in order.
QByteArray Acl(std::initializer_list<std::array<uint32_t, 3>> entries)
{
    // Layout built here: a 4-byte version, then 8 bytes per entry (2 for tag, 2 for permissions, 4
    // for id), each in the host's byte order; three entries make 4 + 3 × 8 = 28 bytes.
    const uint32_t version = 2;
    QByteArray acl(reinterpret_cast<const char*>(&version), 4);
    for (const auto& [tag, perm, id] : entries) {
        const uint16_t t = uint16_t(tag);
        const uint16_t p = uint16_t(perm);
        acl += QByteArray(reinterpret_cast<const char*>(&t), 2) + QByteArray(reinterpret_cast<const char*>(&p), 2)
               + QByteArray(reinterpret_cast<const char*>(&id), 4);
    }
    return acl;
}

// All bits set; fills the id field of every entry below except the named-user ones, which carry
// kNamed.
constexpr uint32_t kAny = ~0u;
// user::rw- user:1:rw- group::r-- mask::rw- other::r--: the owning group may only read,
// though the mode's group bits (the mask) say rw-.
const QByteArray& FileAcl()
{
    // Built once on first call and shared by the probe and every row that sets it; five entries,
    // so 44 bytes.
    static const QByteArray acl = Acl({{0x01, 6, kAny}, {0x02, 6, kNamed}, {0x04, 4, kAny}, {0x10, 6, kAny}, {0x20, 4, kAny}});
    return acl;
}
// What a folder gives new files: user:1 may write them too.
const QByteArray& DefaultAcl()
{
    // Same layout as FileAcl with execute bits added; set on a folder as its default, so files
    // created in it inherit from it.
    static const QByteArray acl = Acl({{0x01, 7, kAny}, {0x02, 7, kNamed}, {0x04, 5, kAny}, {0x10, 7, kAny}, {0x20, 5, kAny}});
    return acl;
}

QByteArray Encoded(const QString& hostPath)
{
    return QFile::encodeName(hostPath);
}

// Every extended attribute of a file (through links), by name.
QMap<QByteArray, QByteArray> Attributes(const QString& hostPath)
{
    QMap<QByteArray, QByteArray> attributes;
    const QByteArray path = Encoded(hostPath);
    char names[4096];
    // listxattr and getxattr follow symbolic links, so a link's target is read; a failed listing
    // (n < 0, for example a list longer than the 4096-byte buffer) yields an empty map.
    const ssize_t n = listxattr(path.constData(), names, sizeof names);
    // The list is NUL-separated and NUL-terminated: "user.tag\0system.posix_acl_access\0" splits
    // into the two names and a final empty piece, which is skipped.
    for (const QByteArray& name : QByteArray(names, int(std::max<ssize_t>(n, 0))).split('\0')) {
        if (name.isEmpty())
            continue;
        char value[4096];
        const ssize_t v = getxattr(path.constData(), name.constData(), value, sizeof value);
        // A value that cannot be read is recorded as "?", so the before/after comparison still
        // sees the name.
        attributes.insert(name, v < 0 ? QByteArray("?") : QByteArray(value, int(v)));
    }
    return attributes;
}

QStringList NamesIn(const QString& folder)
{
    // Sorted by name and including hidden and system entries, so a leftover temporary or backup
    // file in the folder changes the list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

struct Before {
    struct stat st {};
    QMap<QByteArray, QByteArray> attributes;
    QByteArray text;
    QStringList names;
};

} // namespace

QString ExpectSavesKeepWhatFilesHad(const SaveUnderTest& save)
{
    // Planting files owned by kSaver and kColleague takes lchown to other users, which needs root;
    // returning a reason instead of failing lets the caller skip.
    if (geteuid() != 0)
        return QStringLiteral("the files are planted with owners only root can give");
    TempDrive drive;
    drive.write(QStringLiteral("probe"), "x");
    const QByteArray probe = Encoded(drive.host(QStringLiteral("probe")));
    // Probes both a user attribute and an access ACL on a scratch file; the || stops at the first
    // failure, so errno reports that call.
    if (setxattr(probe.constData(), "user.probe", "x", 1, 0) != 0
        || setxattr(probe.constData(), "system.posix_acl_access", FileAcl().constData(), size_t(FileAcl().size()), 0) != 0)
        return QStringLiteral("no extended attributes or ACLs on this file system: ") + QString::fromLocal8Bit(std::strerror(errno));

    // ASSERT_* in a lambda returns only from the lambda, leaving a fatal failure behind; the loop
    // checks HasFatalFailure after each plant.
    const auto chownPath = [&](const QString& relative, uid_t user, gid_t group) {
        ASSERT_EQ(lchown(Encoded(drive.host(relative)).constData(), user, group), 0) << relative.toStdString();
    };
    const auto chmodPath = [&](const QString& relative, mode_t mode) {
        ASSERT_EQ(chmod(Encoded(drive.host(relative)).constData(), mode), 0) << relative.toStdString();
    };
    const auto setAttribute = [&](const QString& relative, const char* name, const QByteArray& value) {
        ASSERT_EQ(setxattr(Encoded(drive.host(relative)).constData(), name, value.constData(), size_t(value.size()), 0), 0)
            << relative.toStdString() << " " << name;
    };
    // The text every save must change; after the save the kept file's text is expected to differ
    // from it.
    const QByteArray old = "the old text\r\n";
    // kept differs from file only in the link row, where the save goes through link.txt but the
    // state is read from its target.
    const struct Row {
        const char* what;
        bool byOtherUser;  // saved by the unprivileged user
        bool sameFile;     // a peer keeps the very file (in place)
        QString file;      // the name saved, below the row's folder
        QString kept;      // the file whose state is compared (a link's target)
        // Receives the row's folder relative to the drive, for example "row3", and builds the file
        // inside it.
        std::function<void(const QString& folder)> plant;
    } rows[] = {
        {"an ACL and an attribute, saved by root", false, false, "file.txt", "file.txt",
         [&](const QString& f) {
             drive.write(f + "/file.txt", old);
             setAttribute(f + "/file.txt", "system.posix_acl_access", FileAcl());
             setAttribute(f + "/file.txt", "user.tag", "kept");
         }},
        {"an ACL and an attribute, saved by the owner", true, false, "file.txt", "file.txt",
         [&](const QString& f) {
             drive.write(f + "/file.txt", old);
             setAttribute(f + "/file.txt", "system.posix_acl_access", FileAcl());
             setAttribute(f + "/file.txt", "user.tag", "kept");
             // Both folder and file go to the saver, so the unprivileged user may also replace the
             // file with a new one in that folder.
             chownPath(f, kSaver, kSaver);
             chownPath(f + "/file.txt", kSaver, kSaver);
         }},
        {"another user's file in a shared group folder", true, true, "file.txt", "file.txt",
         [&](const QString& f) {
             drive.write(f + "/file.txt", old);
             // The folder belongs to root with group kSaver and mode 02775, so group members may
             // write there and the set-group-ID bit gives new files the folder's group; the file
             // belongs to kColleague, so a save that replaced it would change its owner.
             chownPath(f, 0, kSaver);
             chmodPath(f, 02775);
             chownPath(f + "/file.txt", kColleague, kSaver);
             chmodPath(f + "/file.txt", 0664);
         }},
        {"a writable file in a folder the saver may not write", true, true, "file.txt", "file.txt",
         [&](const QString& f) {
             drive.write(f + "/file.txt", old);
             // The folder keeps mode 0755 and is not given to the saver, so it can only write the
             // existing file, which it owns with mode 0640.
             chmodPath(f, 0755);
             chownPath(f + "/file.txt", kSaver, kSaver);
             chmodPath(f + "/file.txt", 0640);
         }},
        {"a file with two names", false, true, "file.txt", "file.txt",
         [&](const QString& f) {
             drive.write(f + "/file.txt", old);
             chmodPath(f + "/file.txt", 0640);
             // other.txt becomes a second name of the same inode, so st_nlink is 2 before the save
             // and must stay 2.
             ASSERT_EQ(link(Encoded(drive.host(f + "/file.txt")).constData(), Encoded(drive.host(f + "/other.txt")).constData()), 0);
         }},
        {"a link to a file with an ACL", false, false, "link.txt", "file.txt",
         [&](const QString& f) {
             drive.write(f + "/file.txt", old);
             setAttribute(f + "/file.txt", "system.posix_acl_access", FileAcl());
             // A relative link, resolved within the folder; stat and Attributes follow it to
             // file.txt.
             ASSERT_EQ(symlink("file.txt", Encoded(drive.host(f + "/link.txt")).constData()), 0);
         }},
        {"a file without an ACL in a folder with a default one", false, false, "file.txt", "file.txt",
         [&](const QString& f) {
             // The default ACL goes on first so the file written next inherits an access ACL; that
             // ACL is then stripped and the mode set to 0644, leaving a file with no ACL in a
             // folder that would give a newly created file one.
             setAttribute(f, "system.posix_acl_default", DefaultAcl());
             drive.write(f + "/file.txt", old);
             ASSERT_EQ(removexattr(Encoded(drive.host(f + "/file.txt")).constData(), "system.posix_acl_access"), 0);
             chmodPath(f + "/file.txt", 0644);
         }},
    };
    // Gives each row its own folder, row1, row2 and so on, since ++n yields 1 for the first row.
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString folder = QStringLiteral("row%1").arg(++n);
        drive.mkdir(folder);
        chmodPath(folder, 0755);
        row.plant(folder);
        // A failed ASSERT in plant leaves the row half-built; the table stops and returns empty,
        // with the failure already recorded.
        if (::testing::Test::HasFatalFailure())
            return QString();
        const QString kept = drive.host(folder + QLatin1Char('/') + row.kept);
        Before before;
        if (stat(Encoded(kept).constData(), &before.st) != 0) {
            ADD_FAILURE() << "not planted";
            continue;
        }
        before.attributes = Attributes(kept);
        before.text = drive.read(folder + QLatin1Char('/') + row.kept);
        before.names = NamesIn(drive.host(folder));

        // The drive-C path for the save, for example "C:\row6\link.txt" for the link row; host
        // names the same file on the host.
        const QString os2Path = QStringLiteral("C:\\%1\\%2").arg(folder, row.file);
        const QString host = drive.host(folder + QLatin1Char('/') + row.file);
        os2::APIRET rc;
        if (row.byOtherUser) {
            // The save runs while this object lives, as the user kSaver names.
            AsUnprivilegedUser user;
            rc = save(os2Path, host);
        } else {
            rc = save(os2Path, host);
        }
        EXPECT_EQ(rc, os2::NO_ERROR);
        struct stat after {};
        if (stat(Encoded(kept).constData(), &after) != 0) {
            ADD_FAILURE() << "the file is gone";
            continue;
        }
        EXPECT_NE(drive.read(folder + QLatin1Char('/') + row.kept), before.text) << "the new text is there";
        EXPECT_EQ(after.st_uid, before.st.st_uid);
        EXPECT_EQ(after.st_gid, before.st.st_gid);
        // The 07777 mask keeps the permission bits together with set-user-ID, set-group-ID and
        // sticky, and drops the file-type bits.
        EXPECT_EQ(after.st_mode & 07777, before.st.st_mode & 07777);
        EXPECT_EQ(Attributes(kept), before.attributes);
        // Only in-place rows must keep the inode; other rows may replace the file as long as
        // owner, mode and attributes come out the same.
        if (row.sameFile) {
            EXPECT_EQ(after.st_ino, before.st.st_ino);
        }
        EXPECT_EQ(after.st_nlink, before.st.st_nlink);
        // The same sorted names: nothing left behind and nothing removed.
        EXPECT_EQ(NamesIn(drive.host(folder)), before.names);
        // Only the two-names row plants other.txt; its text must match the kept file's, showing
        // both names still reach one file.
        if (QFile::exists(drive.host(folder + QStringLiteral("/other.txt")))) {
            EXPECT_EQ(drive.read(folder + QStringLiteral("/other.txt")), drive.read(folder + QLatin1Char('/') + row.kept));
        }
        // True only for the link row; a save that replaced link.txt with a regular file fails
        // here.
        if (row.file != row.kept) {
            EXPECT_TRUE(QFileInfo(host).isSymLink()) << "the link stays a link";
        }
    }
    // Empty means the table ran; any failures are in gtest's results.
    return QString();
}

} // namespace qor::testing
