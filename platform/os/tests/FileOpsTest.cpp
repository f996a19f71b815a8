/*
 * Tests the drive-letter file calls of os2 against a TempDrive whose C: is a host folder. Each
 * test builds its files through TempDrive or plain POSIX calls on host paths, runs the calls on
 * "C:\" paths, and checks both the returned APIRET and what is left on the host. Names are matched
 * whatever their case, and links are mostly copied or replaced as links rather than followed.
 * AsUnprivilegedUser makes the calls inside its scope run as a user to whom permission bits apply,
 * so refusals can be checked.
 */
#include "platform/os/FileOps.h"
#include "platform/os/Paths.h"
#include "platform/testing/FatStick.h"
#include "platform/testing/HostFileStatus.h"
#include "platform/testing/TempDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace os2;
using qor::testing::AsUnprivilegedUser;
using qor::testing::HostFileStatus;
using qor::testing::TempDrive;

TEST(FileOps, CreateAndDeleteFolders)
{
    TempDrive drive;
    // "file" lets a folder be asked for over a file, and "full/x" gives a folder that is not
    // empty.
    drive.write(QStringLiteral("file"), "");
    drive.write(QStringLiteral("full/x"), "");
    // The operation is a function pointer so creating and deleting share one table; the cases run
    // in order and lean on each other: "C:\NEW" fails because the first case made "New", and
    // "remove missing" fails because "remove empty" took it away as "c:\new".
    struct Case { const char* what; APIRET (*op)(const QString&); const char* path; APIRET rc; } cases[] = {
        {"new folder", DosCreateDir, "C:\\New", NO_ERROR},
        {"again, other case", DosCreateDir, "C:\\NEW", ERROR_ACCESS_DENIED},
        {"over a file", DosCreateDir, "C:\\file", ERROR_ACCESS_DENIED},
        {"missing parent", DosCreateDir, "C:\\no\\child", ERROR_PATH_NOT_FOUND},
        {"unmapped drive", DosCreateDir, "Q:\\x", ERROR_INVALID_DRIVE},
        {"remove empty", DosDeleteDir, "c:\\new", NO_ERROR},
        {"remove missing", DosDeleteDir, "C:\\new", ERROR_PATH_NOT_FOUND},
        {"remove non-empty", DosDeleteDir, "C:\\full", ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.op(QString::fromUtf8(c.path)), c.rc) << c.what;
    // Checks that the case-blind "c:\new" really removed the folder made as "New".
    EXPECT_FALSE(drive.exists(QStringLiteral("New")));

    // With C:\full current, the relative "x" is found there; once it is deleted the folder is
    // empty, so the only reason left for refusing its removal is that it is the current directory.
    ASSERT_EQ(DosSetCurrentDir(QStringLiteral("C:\\full")), NO_ERROR);
    EXPECT_EQ(DosDelete(QStringLiteral("x")), NO_ERROR);
    EXPECT_EQ(DosDeleteDir(QStringLiteral("C:\\full")), ERROR_CURRENT_DIRECTORY);
}

TEST(FileOps, DeleteFiles)
{
    TempDrive drive;
    drive.write(QStringLiteral("a.txt"), "a");
    drive.write(QStringLiteral("ro.txt"), "r");
    drive.mkdir(QStringLiteral("dir"));
    // The read-only mark is set through the call under test, so DosDelete's refusal comes from
    // that mark and not from host permissions; clearing it below lets the same file be deleted.
    ASSERT_EQ(DosSetReadOnly(QStringLiteral("C:\\ro.txt"), true), NO_ERROR);
    // The first case deletes a.txt by another spelling, so the second finds nothing; a folder is
    // refused as access denied rather than reported missing.
    struct Case { const char* path; APIRET rc; } cases[] = {
        {"C:\\A.TXT", NO_ERROR},
        {"C:\\a.txt", ERROR_FILE_NOT_FOUND},
        {"C:\\nodir\\a.txt", ERROR_PATH_NOT_FOUND},
        {"C:\\dir", ERROR_ACCESS_DENIED},
        {"C:\\ro.txt", ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosDelete(QString::fromUtf8(c.path)), c.rc) << c.path;
    ASSERT_EQ(DosSetReadOnly(QStringLiteral("C:\\ro.txt"), false), NO_ERROR);
    EXPECT_EQ(DosDelete(QStringLiteral("C:\\ro.txt")), NO_ERROR);
}

// The owner sets the nine permission bits of a file or a folder; the set-user, set-group and
// sticky bits stay; a link is never followed; another user may not change them; a FAT stick,
// which keeps no such bits, says so.
TEST(FileOps, PermissionBitsAreSetOnTheEntryItself)
{
    TempDrive drive;
    drive.write(QStringLiteral("run.sh"), "#!/bin/sh\n");
    drive.write(QStringLiteral("setuid"), "");
    drive.mkdir(QStringLiteral("shared"));
    drive.write(QStringLiteral("target"), "t");
    const auto host = [&](const char* name) { return QFile::encodeName(drive.host(QLatin1String(name))); };
    // Modes are set on the host directly, so each case starts from a known value: a plain 0644, a
    // set-user 04755, a sticky 01777 and the link's target at 0600.
    ASSERT_EQ(chmod(host("run.sh").constData(), 0644), 0);
    ASSERT_EQ(chmod(host("setuid").constData(), 04755), 0);
    ASSERT_EQ(chmod(host("shared").constData(), 01777), 0);
    ASSERT_EQ(chmod(host("target").constData(), 0600), 0);
    ASSERT_EQ(symlink("target", host("link").constData()), 0);
    const struct {
        const char* name;
        unsigned bits;
        APIRET rc;
        unsigned after;
    } cases[] = {
        {"run.sh", 0755, NO_ERROR, 0755},
        {"setuid", 0700, NO_ERROR, 04700},
        {"shared", 0755, NO_ERROR, 01755},
        {"link", 0777, ERROR_ACCESS_DENIED, 0600},
        {"missing", 0644, ERROR_FILE_NOT_FOUND, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("C:\\") + QLatin1String(c.name);
        EXPECT_EQ(SetPermissionBits(path, c.bits), c.rc);
        struct stat st;
        // stat follows links, so for "link" this reads the target's mode, which must still be 0600
        // after the refusal; for "missing" stat fails and no mode is checked.
        if (stat(host(c.name).constData(), &st) == 0) {
            EXPECT_EQ(st.st_mode & 07777, c.after);
        }
    }

    FilePermissions permissions;
    // The query reports the whole mode, set-user bit included, with owner and group names and
    // whether the caller may change it.
    ASSERT_EQ(QueryPermissions(QStringLiteral("C:\\setuid"), &permissions), NO_ERROR);
    EXPECT_EQ(permissions.mode, 04700u);
    EXPECT_FALSE(permissions.owner.isEmpty());
    EXPECT_FALSE(permissions.group.isEmpty());
    EXPECT_TRUE(permissions.mayChange);
    // A link is reported as unchangeable, in step with SetPermissionBits refusing it above.
    ASSERT_EQ(QueryPermissions(QStringLiteral("C:\\link"), &permissions), NO_ERROR);
    EXPECT_FALSE(permissions.mayChange);
    {
        // Only inside this scope is the caller someone other than the owner; run.sh must still
        // hold the 0755 set by the first case once the scope ends.
        AsUnprivilegedUser user;
        ASSERT_EQ(QueryPermissions(QStringLiteral("C:\\run.sh"), &permissions), NO_ERROR);
        EXPECT_FALSE(permissions.mayChange);
        EXPECT_EQ(SetPermissionBits(QStringLiteral("C:\\run.sh"), 0777), ERROR_ACCESS_DENIED);
    }
    struct stat st;
    ASSERT_EQ(stat(host("run.sh").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST(FileOps, AStickThatKeepsNoPermissionsSaysSo)
{
    TempDrive drive;
    const qor::testing::FatStick stick(drive.host(QStringLiteral("stick")));
    // The test is skipped, with the reason given, where no FAT stick can be made here.
    if (!stick.unavailable().isEmpty())
        GTEST_SKIP() << stick.unavailable().toStdString();
    drive.write(QStringLiteral("stick/run.sh"), "#!/bin/sh\n");
    struct stat before;
    ASSERT_EQ(stat(QFile::encodeName(drive.host(QStringLiteral("stick/run.sh"))).constData(), &before), 0);
    // XOR with 0111 flips the three execute bits of the current mode, so a real change is always
    // asked for: 0644 becomes 0755, 0755 becomes 0644.
    const unsigned other = (before.st_mode & 0777) ^ 0111;
    EXPECT_EQ(SetPermissionBits(QStringLiteral("C:\\stick\\run.sh"), other), ERROR_NOT_SUPPORTED);
}

TEST(FileOps, MoveNeverReplaces)
{
    TempDrive drive;
    drive.write(QStringLiteral("a"), "A");
    drive.write(QStringLiteral("b"), "B");
    drive.mkdir(QStringLiteral("sub"));
    // A target that exists under any case is refused, while a missing source and a missing source
    // folder are told apart; a later case reaches the folder renamed "Moved" as "moved".
    struct Case { const char* from; const char* to; APIRET rc; } cases[] = {
        {"C:\\a", "C:\\b", ERROR_ACCESS_DENIED},
        {"C:\\a", "C:\\B", ERROR_ACCESS_DENIED},
        {"C:\\missing", "C:\\c", ERROR_FILE_NOT_FOUND},
        {"C:\\nodir\\a", "C:\\c", ERROR_PATH_NOT_FOUND},
        {"C:\\a", "C:\\nodir\\a", ERROR_PATH_NOT_FOUND},
        {"C:\\a", "C:\\sub\\a2", NO_ERROR},
        {"C:\\sub", "C:\\Moved", NO_ERROR},
        {"C:\\moved\\a2", "C:\\moved\\A2", NO_ERROR}, // only the case changes
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosMove(QString::fromUtf8(c.from), QString::fromUtf8(c.to)), c.rc) << c.from << " -> " << c.to;
    EXPECT_EQ(drive.read(QStringLiteral("b")), QByteArray("B"));
    // The file keeps the data of "a" through both moves and ends under the spelling of the last
    // target.
    EXPECT_EQ(drive.read(QStringLiteral("Moved/A2")), QByteArray("A"));
}

// A new file is made only where nothing of that name is: no file, folder or link (a
// dangling one included) is replaced or followed, whatever the case of the name.
TEST(FileOps, CreateNewFileNeverTakesAnExistingName)
{
    TempDrive drive;
    drive.write(QStringLiteral("old.txt"), "old");
    drive.mkdir(QStringLiteral("folder"));
    // "dangling" points into the drive at "gone", which does not exist, so following it would
    // create "gone".
    ASSERT_EQ(symlink(QFile::encodeName(drive.host(QStringLiteral("gone"))).constData(),
                      QFile::encodeName(drive.host(QStringLiteral("dangling"))).constData()),
              0);
    struct Case { const char* path; APIRET rc; } cases[] = {
        {"C:\\new.txt", NO_ERROR},
        {"C:\\NEW.TXT", ERROR_ALREADY_EXISTS},
        {"C:\\old.txt", ERROR_ALREADY_EXISTS},
        {"C:\\Folder", ERROR_ALREADY_EXISTS},
        {"C:\\dangling", ERROR_ALREADY_EXISTS},
        {"C:\\nodir\\x", ERROR_PATH_NOT_FOUND},
        {"Q:\\x", ERROR_INVALID_DRIVE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreateNewFile(QString::fromUtf8(c.path), "text\r\n"), c.rc) << c.path;
    EXPECT_EQ(drive.read(QStringLiteral("new.txt")), QByteArray("text\r\n"));
    EXPECT_EQ(drive.read(QStringLiteral("old.txt")), QByteArray("old"));
    // Proves the dangling link was neither followed nor replaced.
    EXPECT_FALSE(drive.exists(QStringLiteral("gone")));
}

TEST(FileOps, CopyFilesAndFoldersReplacingFiles)
{
    TempDrive drive;
    drive.write(QStringLiteral("src/one.txt"), "1");
    drive.write(QStringLiteral("src/deep/two.txt"), "2");
    // A link back to "src" inside "src/deep": a copy that followed it would never end, so it must
    // come out as a link.
    ASSERT_EQ(symlink("..", QFile::encodeName(drive.host(QStringLiteral("src/deep/loop"))).constData()), 0);
    drive.write(QStringLiteral("dst.txt"), "old");

    EXPECT_EQ(DosCopy(QStringLiteral("C:\\src\\one.txt"), QStringLiteral("C:\\dst.txt")), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("dst.txt")), QByteArray("1"));
    EXPECT_EQ(DosCopy(QStringLiteral("C:\\src"), QStringLiteral("C:\\copy")), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("copy/deep/two.txt")), QByteArray("2"));
    EXPECT_TRUE(QFileInfo(drive.host(QStringLiteral("copy/deep/loop"))).isSymLink());
    // A folder copied into itself is refused before anything is made.
    EXPECT_EQ(DosCopy(QStringLiteral("C:\\src"), QStringLiteral("C:\\src\\inside")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosCopy(QStringLiteral("C:\\none"), QStringLiteral("C:\\x")), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosCopy(QStringLiteral("C:\\src\\one.txt"), QStringLiteral("C:\\no\\x")), ERROR_PATH_NOT_FOUND);
}

TEST(FileOps, PathInfoAndFileSystemInfo)
{
    TempDrive drive;
    drive.write(QStringLiteral("f"), "12345");
    FileStatus st;
    ASSERT_EQ(DosQueryPathInfo(QStringLiteral("C:\\F"), &st), NO_ERROR);
    EXPECT_EQ(st.size, 5);
    // A file just written carries only the archived attribute.
    EXPECT_EQ(st.attributes, FILE_ARCHIVED);
    EXPECT_EQ(DosQueryPathInfo(QStringLiteral("C:\\g"), &st), ERROR_FILE_NOT_FOUND);

    // The sizes alone answer as the whole information does.
    for (const auto query : {DosQueryFSInfo, QueryDriveSizes}) {
        FsInfo fs;
        ASSERT_EQ(query(3, &fs), NO_ERROR);
        EXPECT_GT(fs.totalBytes, 0u);
        EXPECT_LE(fs.freeBytes, fs.totalBytes);
        EXPECT_EQ(query(17, &fs), ERROR_INVALID_DRIVE);
        EXPECT_EQ(query(0, &fs), ERROR_INVALID_DRIVE);
    }
}

// A program here is a regular file with an execute permission, whatever its name.
TEST(FileOps, ExecutableFiles)
{
    TempDrive drive;
    drive.write(QStringLiteral("tool"), "#!/bin/sh\n");
    drive.write(QStringLiteral("notes"), "n");
    drive.mkdir(QStringLiteral("bin"));
    // plantSpecialFiles fills "odd" with special entries such as a FIFO and a link "to-zero" to
    // /dev/zero, as the copy test below lists them.
    drive.plantSpecialFiles(QStringLiteral("odd"));
    // Only "tool" gets execute bits; "notes" keeps the host default and is no program.
    chmod(QFile::encodeName(drive.host(QStringLiteral("tool"))).constData(), 0755);
    chmod(QFile::encodeName(drive.host(QStringLiteral("odd/fifo"))).constData(), 0777);
    symlink(QFile::encodeName(drive.host(QStringLiteral("tool"))).constData(),
            QFile::encodeName(drive.host(QStringLiteral("to-tool"))).constData());
    const struct {
        const char* path;
        bool program;
    } cases[] = {
        {"C:\\TOOL", true},       {"C:\\to-tool", true},         {"C:\\notes", false},
        {"C:\\bin", false},       {"C:\\odd\\fifo", false},      {"C:\\odd\\to-zero", false},
        {"C:\\missing", false},   {"Q:\\tool", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsExecutableFile(QLatin1String(c.path)), c.program) << c.path;
    // 0755 gives others execute too, so a user who does not own "tool" still sees it as a program.
    AsUnprivilegedUser user;
    EXPECT_TRUE(IsExecutableFile(QStringLiteral("C:\\tool")));
    EXPECT_FALSE(IsExecutableFile(QStringLiteral("C:\\notes")));
}

TEST(FileOps, PermissionsApplyToUnprivilegedUsers)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("locked"));
    // The folder gets no write bit for anyone, so a user to whom permissions apply may create
    // nothing in it.
    QFile::setPermissions(drive.host(QStringLiteral("locked")),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    AsUnprivilegedUser user;
    EXPECT_EQ(DosCreateDir(QStringLiteral("C:\\locked\\x")), ERROR_ACCESS_DENIED);
}

// A FIFO or a device is made anew, as `cp -a` makes it, and never opened: a read of a FIFO
// would wait for a writer, one of /dev/zero would never end.
TEST(FileOps, CopyMakesSpecialFilesAnewAndNeverOpensThem)
{
    TempDrive drive;
    drive.write(QStringLiteral("src/a.txt"), "a");
    drive.plantSpecialFiles(QStringLiteral("src"));
    qor::testing::FailIfStuck guard;
    // lstat reports a link as a link rather than what it points to; a missing entry gives 0, which
    // matches no kind.
    const auto kindOf = [&](const char* name) {
        struct stat st;
        return lstat(QFile::encodeName(drive.host(QString::fromLatin1(name))).constData(), &st) == 0 ? st.st_mode & S_IFMT
                                                                                                     : mode_t(0);
    };

    EXPECT_EQ(DosCopy(QStringLiteral("C:\\src\\fifo"), QStringLiteral("C:\\x")), NO_ERROR);
    EXPECT_EQ(kindOf("x"), mode_t(S_IFIFO));
    // The device copy is tried only when running as root.
    if (geteuid() == 0) {
        EXPECT_EQ(DosCopy(QStringLiteral("Z:\\dev\\zero"), QStringLiteral("C:\\z")), NO_ERROR);
        EXPECT_EQ(kindOf("z"), mode_t(S_IFCHR));
    }
    // Another user may make no device: told as not supported, nothing left.
    drive.mkdir(QStringLiteral("open"));
    // 0x7777 sets every read, write and execute flag of owner, user, group and other, so the
    // unprivileged user may write here and the device alone is what gets refused.
    ASSERT_TRUE(QFile::setPermissions(drive.host(QStringLiteral("open")), QFileDevice::Permissions(0x7777)));
    {
        AsUnprivilegedUser user;
        EXPECT_EQ(DosCopy(QStringLiteral("Z:\\dev\\zero"), QStringLiteral("C:\\open\\z")), ERROR_NOT_SUPPORTED);
    }
    // A refused device copy leaves no half-made entry behind.
    EXPECT_FALSE(drive.exists(QStringLiteral("open/z")));

    // In a folder everything is copied, links as links.
    EXPECT_EQ(DosCopy(QStringLiteral("C:\\src"), QStringLiteral("C:\\copy")), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("copy/a.txt")), QByteArray("a"));
    EXPECT_TRUE(QFileInfo(drive.host(QStringLiteral("copy/folder"))).isDir());
    EXPECT_EQ(kindOf("copy/fifo"), mode_t(S_IFIFO));
    for (const char* link : {"copy/to-fifo", "copy/to-folder", "copy/to-zero"})
        EXPECT_TRUE(QFileInfo(drive.host(QString::fromLatin1(link))).isSymLink()) << link;
    // The link to the device keeps its target as written, so copying it never opens the device.
    EXPECT_EQ(QFileInfo(drive.host(QStringLiteral("copy/to-zero"))).symLinkTarget(), QStringLiteral("/dev/zero"));
}

TEST(FileOps, CopyNeverOntoTheSourceUnderAnotherName)
{
    TempDrive drive;
    drive.write(QStringLiteral("a"), "data");
    drive.write(QStringLiteral("dir/f"), "f");
    const QByteArray a = QFile::encodeName(drive.host(QStringLiteral("a")));
    ASSERT_EQ(link(a.constData(), QFile::encodeName(drive.host(QStringLiteral("hard"))).constData()), 0);
    ASSERT_EQ(symlink("a", QFile::encodeName(drive.host(QStringLiteral("soft"))).constData()), 0);
    ASSERT_EQ(symlink("dir", QFile::encodeName(drive.host(QStringLiteral("dirlink"))).constData()), 0);
    // Each target names the source itself, by a hard link, a symbolic link, other letters, or
    // through a link to the folder.
    struct Case { const char* from; const char* to; } cases[] = {
        {"C:\\a", "C:\\hard"},            // a hard link: both names would lose the data
        {"C:\\a", "C:\\soft"},            // a link to the source
        {"C:\\a", "C:\\A"},               // the same name spelt otherwise
        {"C:\\dir", "C:\\dirlink"},       // a folder onto itself
        {"C:\\dir", "C:\\dirlink\\sub"},  // a folder into itself, through a link
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosCopy(QString::fromUtf8(c.from), QString::fromUtf8(c.to)), ERROR_ACCESS_DENIED) << c.to;
    // Both names of the hard-linked file still hold the data, and nothing was made inside the
    // folder through its link.
    EXPECT_EQ(drive.read(QStringLiteral("a")), QByteArray("data"));
    EXPECT_EQ(drive.read(QStringLiteral("hard")), QByteArray("data"));
    EXPECT_FALSE(drive.exists(QStringLiteral("dir/sub")));
}

// A path inside a folder however either is spelt: through links, in other letters, or
// not there yet.
TEST(FileOps, WithinAFolderHoweverSpelt)
{
    TempDrive drive;
    drive.write(QStringLiteral("Top/Sub/f"), "f");
    drive.mkdir(QStringLiteral("Other"));
    drive.mkdir(QStringLiteral("Topper"));
    // "to-sub" reaches Top/Sub from the root, and "Other/to-top" reaches Top by a relative target.
    ASSERT_EQ(symlink("Top/Sub", QFile::encodeName(drive.host(QStringLiteral("to-sub"))).constData()), 0);
    ASSERT_EQ(symlink("../Top", QFile::encodeName(drive.host(QStringLiteral("Other/to-top"))).constData()), 0);
    const struct {
        const char* path;
        const char* folder;
        bool within;
    } cases[] = {
        {"C:\\Top", "C:\\Top", true},
        {"C:\\top\\sub\\new\\deeper", "C:\\TOP", true},
        {"C:\\to-sub\\x", "C:\\Top", true},
        {"C:\\Other\\to-top\\Sub", "C:\\Top\\Sub", true},
        {"C:\\Top\\Sub", "C:\\to-sub", true},
        {"C:\\Topper\\x", "C:\\Top", false},
        {"C:\\Other\\x", "C:\\Top", false},
        {"C:\\Top", "C:\\Top\\Sub", false},
        {"C:\\Top\\x", "C:\\missing", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWithinFolder(QString::fromUtf8(c.path), QString::fromUtf8(c.folder)), c.within)
            << c.path << " in " << c.folder;
    }
}

TEST(FileOps, CopyReplacesAFileThroughANewOne)
{
    TempDrive drive;
    drive.write(QStringLiteral("src"), "new");
    drive.write(QStringLiteral("dst"), "old");
    drive.write(QStringLiteral("real"), "old");
    // The target's 0640 must pass to the file that replaces it.
    chmod(QFile::encodeName(drive.host(QStringLiteral("dst"))).constData(), 0640);
    // Another name of the target shows whether the target's own data was ever touched.
    ASSERT_EQ(link(QFile::encodeName(drive.host(QStringLiteral("dst"))).constData(),
                   QFile::encodeName(drive.host(QStringLiteral("dst-other-name"))).constData()), 0);
    ASSERT_EQ(symlink("real", QFile::encodeName(drive.host(QStringLiteral("to-real"))).constData()), 0);
    // The inode before the copy shows whether the file was written in place or replaced by a new
    // one.
    const ino_t before = HostFileStatus(drive.host(QStringLiteral("dst"))).st_ino;

    ASSERT_EQ(DosCopy(QStringLiteral("C:\\src"), QStringLiteral("C:\\dst")), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("dst")), QByteArray("new"));
    // A new inode with the old mode means a new file took the name; the hard link still reading
    // "old" proves the old data was never written over.
    EXPECT_NE(HostFileStatus(drive.host(QStringLiteral("dst"))).st_ino, before);
    EXPECT_EQ(HostFileStatus(drive.host(QStringLiteral("dst"))).st_mode & 07777, 0640u);
    EXPECT_EQ(drive.read(QStringLiteral("dst-other-name")), QByteArray("old"));

    // A link there is replaced itself, never followed: the file it leads to stays as it was.
    ASSERT_EQ(DosCopy(QStringLiteral("C:\\src"), QStringLiteral("C:\\to-real")), NO_ERROR);
    // The link itself is replaced by a regular file holding the new data, while its target keeps
    // "old".
    EXPECT_FALSE(QFileInfo(drive.host(QStringLiteral("to-real"))).isSymLink());
    EXPECT_EQ(drive.read(QStringLiteral("to-real")), QByteArray("new"));
    EXPECT_EQ(drive.read(QStringLiteral("real")), QByteArray("old"));
    // Nothing is left beside the files.
    EXPECT_EQ(QDir(drive.root()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".qor")),
              QStringList());
}

TEST(FileOps, CopyDoesNotReplaceAFileTheUserMayNotWrite)
{
    TempDrive drive;
    drive.write(QStringLiteral("src"), "new");
    drive.write(QStringLiteral("ro"), "old");
    // 0444 leaves the file unwritable for anyone other than a privileged user.
    chmod(QFile::encodeName(drive.host(QStringLiteral("ro"))).constData(), 0444);
    ASSERT_EQ(symlink("src", QFile::encodeName(drive.host(QStringLiteral("link"))).constData()), 0);
    AsUnprivilegedUser user;
    EXPECT_EQ(DosCopy(QStringLiteral("C:\\src"), QStringLiteral("C:\\ro")), ERROR_ACCESS_DENIED);
    // A link copied there makes the same check.
    EXPECT_EQ(DosCopy(QStringLiteral("C:\\link"), QStringLiteral("C:\\ro")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(drive.read(QStringLiteral("ro")), QByteArray("old"));
    // The target is still the same regular file with its old data.
    EXPECT_FALSE(QFileInfo(drive.host(QStringLiteral("ro"))).isSymLink());
}
