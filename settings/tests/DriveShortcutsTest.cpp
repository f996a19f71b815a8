// The drives folder gets a shortcut file for each drive in use that none there names.
#include "settings/DriveShortcuts.h"

#include "platform/testing/TempDrive.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qor;
using qor::testing::ScopedEnv;
using qor::testing::TempDrive;

namespace {

QByteArray DriveShortcut(const char* type, const char* root)
{
    return QByteArray("[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\n") + type + "\r\n" + root
        + "\r\n\r\n\r\n";
}

} // namespace

TEST(DriveShortcuts, EachDriveInUseGetsOneAndNoFileIsReplaced)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("cd"));
    ScopedEnv drives("QOR_DRIVES", QFile::encodeName(QStringLiteral("C=%1;D=%1/cd:cdrom;Z=/").arg(drive.root())));
    // C is named already (in lower case, under another name); a plain file has D's name.
    drive.write(QStringLiteral("Drives/System"), DriveShortcut("HDD", "c:\\"));
    drive.write(QStringLiteral("Drives/Drive D"), "my notes");
    drive.write(QStringLiteral("Drives/Docs"), DriveShortcut("FOLDER", "D:\\"));

    EXPECT_EQ(AddMissingDriveShortcuts(QStringLiteral("C:\\Drives\\"), QStringLiteral("Drive")), 2);
    EXPECT_EQ(drive.read(QStringLiteral("Drives/Drive D")), QByteArray("my notes"));
    EXPECT_EQ(drive.read(QStringLiteral("Drives/Drive D (2)")), DriveShortcut("CD-ROM", "D:\\"));
    EXPECT_EQ(drive.read(QStringLiteral("Drives/Drive Z")), DriveShortcut("HDD", "Z:\\"));
    EXPECT_FALSE(drive.exists(QStringLiteral("Drives/Drive C")));
    EXPECT_EQ(QDir(drive.host(QStringLiteral("Drives"))).entryList(QDir::Files).size(), 5);

    // Once there, never again; a folder that is not there gets nothing.
    EXPECT_EQ(AddMissingDriveShortcuts(QStringLiteral("C:\\Drives\\"), QStringLiteral("Drive")), 0);
    EXPECT_EQ(AddMissingDriveShortcuts(QStringLiteral("C:\\Missing\\"), QStringLiteral("Drive")), 0);
    EXPECT_FALSE(drive.exists(QStringLiteral("Missing")));
}
