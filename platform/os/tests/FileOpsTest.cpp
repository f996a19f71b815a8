#include "platform/os/FileOps.h"
#include "platform/os/Paths.h"
#include "platform/testing/TempDrive.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace os2;
using qor::testing::AsUnprivilegedUser;
using qor::testing::TempDrive;

TEST(FileOps, CreateAndDeleteFolders)
{
    TempDrive drive;
    drive.write(QStringLiteral("file"), "");
    drive.write(QStringLiteral("full/x"), "");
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
    EXPECT_FALSE(drive.exists(QStringLiteral("New")));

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
    ASSERT_EQ(DosSetReadOnly(QStringLiteral("C:\\ro.txt"), true), NO_ERROR);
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

TEST(FileOps, MoveNeverReplaces)
{
    TempDrive drive;
    drive.write(QStringLiteral("a"), "A");
    drive.write(QStringLiteral("b"), "B");
    drive.mkdir(QStringLiteral("sub"));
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
    EXPECT_EQ(drive.read(QStringLiteral("Moved/A2")), QByteArray("A"));
}

TEST(FileOps, CopyFilesAndFoldersReplacingFiles)
{
    TempDrive drive;
    drive.write(QStringLiteral("src/one.txt"), "1");
    drive.write(QStringLiteral("src/deep/two.txt"), "2");
    ASSERT_EQ(symlink("..", QFile::encodeName(drive.host(QStringLiteral("src/deep/loop"))).constData()), 0);
    drive.write(QStringLiteral("dst.txt"), "old");

    EXPECT_EQ(DosCopy(QStringLiteral("C:\\src\\one.txt"), QStringLiteral("C:\\dst.txt")), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("dst.txt")), QByteArray("1"));
    EXPECT_EQ(DosCopy(QStringLiteral("C:\\src"), QStringLiteral("C:\\copy")), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("copy/deep/two.txt")), QByteArray("2"));
    EXPECT_TRUE(QFileInfo(drive.host(QStringLiteral("copy/deep/loop"))).isSymLink());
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
    EXPECT_EQ(st.attributes, FILE_ARCHIVED);
    EXPECT_EQ(DosQueryPathInfo(QStringLiteral("C:\\g"), &st), ERROR_FILE_NOT_FOUND);

    FsInfo fs;
    ASSERT_EQ(DosQueryFSInfo(3, &fs), NO_ERROR);
    EXPECT_GT(fs.totalBytes, 0u);
    EXPECT_LE(fs.freeBytes, fs.totalBytes);
    EXPECT_EQ(DosQueryFSInfo(17, &fs), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosQueryFSInfo(0, &fs), ERROR_INVALID_DRIVE);
}

TEST(FileOps, PermissionsApplyToUnprivilegedUsers)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("locked"));
    QFile::setPermissions(drive.host(QStringLiteral("locked")),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    AsUnprivilegedUser user;
    EXPECT_EQ(DosCreateDir(QStringLiteral("C:\\locked\\x")), ERROR_ACCESS_DENIED);
}
