#include "platform/os/DriveTable.h"
#include "platform/os/HostNames.h"
#include "platform/os/NumberedNames.h"
#include "platform/os/Paths.h"
#include "platform/testing/TempDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace os2;
using qor::testing::TempDrive;

TEST(DriveTable, ParsesLettersTypesAndDefaults)
{
    const DriveTable t = DriveTable::parse(QStringLiteral("c=/home/ann;Z=/;D=/media/cd:cdrom;x=relative;E=/mnt/e:remote"));
    ASSERT_EQ(t.drives().size(), 4);
    ASSERT_NE(t.find(u'c'), nullptr);
    EXPECT_EQ(t.find(u'C')->root, QStringLiteral("/home/ann"));
    EXPECT_EQ(t.find(u'D')->root, QStringLiteral("/media/cd"));
    EXPECT_EQ(t.find(u'D')->type, DriveType::CdRom);
    EXPECT_EQ(t.find(u'E')->type, DriveType::Remote);
    EXPECT_EQ(t.find(u'X'), nullptr);
    EXPECT_EQ(t.logicalMap(), (1u << 2) | (1u << 3) | (1u << 4) | (1u << 25));
}

TEST(DriveTable, LongestRootWins)
{
    const DriveTable t = DriveTable::parse(QStringLiteral("C=/home/ann;D=/home/ann/data;Z=/"));
    EXPECT_EQ(t.driveOfHostPath(QStringLiteral("/home/ann/data/x"))->letter, u'D');
    EXPECT_EQ(t.driveOfHostPath(QStringLiteral("/home/ann/database"))->letter, u'C');
    EXPECT_EQ(t.driveOfHostPath(QStringLiteral("/home/ann"))->letter, u'C');
    EXPECT_EQ(t.driveOfHostPath(QStringLiteral("/etc"))->letter, u'Z');
}

// A drive without a type of its own takes the type of the file system that holds its root:
// the longest mount point covering it, a later line winning a tie.
TEST(DriveTable, TypeFromTheMountTable)
{
    const QByteArray mounts = "overlay / overlay rw,relatime 0 0\n"
                              "server:/export /mnt/net nfs4 rw 0 0\n"
                              "/dev/sr0 /media/My\\040Disc iso9660 ro 0 0\n"
                              "/dev/sdb1 /mnt/net/local ext4 rw 0 0\n"
                              "//host/share /mnt/share cifs rw 0 0\n"
                              "tmpfs /mnt/share tmpfs rw 0 0\n"
                              "short line\n"
                              "/dev/sr2 /media/tab\\011and\\134slash iso9660 ro 0 0\n"
                              "/dev/sr3 /media/bad\xff iso9660 ro 0 0\n"
                              "/dev/sr1 /media/udf udf ro 0 0";
    const struct {
        const char* root;
        DriveType type;
    } cases[] = {
        {"/", DriveType::HardDisk},
        {"/mnt/net", DriveType::Remote},
        {"/mnt/net/docs", DriveType::Remote},
        {"/mnt/network", DriveType::HardDisk},    // a name that only begins like the mount point
        {"/mnt/net/local/x", DriveType::HardDisk}, // the longer mount point inside it
        {"/media/My Disc", DriveType::CdRom},
        {"/media/My Disc/sub", DriveType::CdRom},
        {"/media/My\\040Disc", DriveType::HardDisk},
        {"/mnt/share", DriveType::HardDisk},       // mounted over: the later line
        {"/media/udf", DriveType::CdRom},          // the last line, without a line end
        {"/media/tab\tand\\slash", DriveType::CdRom},
        {"/media/bad\xff", DriveType::CdRom},      // a name that is no UTF-8, by its bytes
        {"/media/bad\xef\xbf\xbd", DriveType::HardDisk},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriveTable::typeInMountTable(HostNameFromBytes(c.root), mounts), c.type) << c.root;
    EXPECT_EQ(DriveTable::typeInMountTable(QStringLiteral("/mnt/net"), QByteArray()), DriveType::HardDisk);
}

TEST(Paths, FullPathTable)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("Work/Src"));
    ASSERT_EQ(DosSetCurrentDir(QStringLiteral("C:\\Work")), NO_ERROR);
    ASSERT_EQ(DosSetCurrentDir(QStringLiteral("Z:\\")), NO_ERROR);
    struct Case { const char* in; const char* out; } cases[] = {
        {"C:\\", "C:\\"},
        {"c:\\qor\\QORConf\\general.cfg", "C:\\qor\\QORConf\\general.cfg"},
        {"C:\\a\\b\\", "C:\\a\\b"},
        {"C:/a/b", "C:\\a\\b"},
        {"C:\\a\\..\\b\\.\\c", "C:\\b\\c"},
        {"C:\\..\\..", "C:\\"},
        {"Src", "C:\\Work\\Src"},
        {"..\\x", "C:\\x"},
        {"\\top", "C:\\top"},
        {"C:rel", "C:\\Work\\rel"},
        {"z:etc", "Z:\\etc"},
        {"1:\\x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FullPath(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Parts of a stored path, by text alone: the folder keeps its "\" or ":", the drive counts
// only as the second character.
TEST(Paths, FolderAndNamePartsOfAStoredPath)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        bool absolute;
    };
    const Case cases[] = {
        {"C:\\Pics\\sea.bmp", "C:\\Pics\\", "sea.bmp", true},
        {"c:x.exe", "c:", "x.exe", true},
        {"C:\\Work\\a:b", "C:\\Work\\", "a:b", true}, // past the drive, ":" is part of a name
        {"C:\\Work\\x:", "C:\\Work\\", "x:", true},
        {"Utils\\qorlogo.exe", "Utils\\", "qorlogo.exe", false},
        {"\\apps\\", "\\apps\\", "", false},
        {"x.exe", "", "x.exe", false},
        {"tools", "", "tools", false},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderPartOf(QLatin1String(c.path)), QLatin1String(c.folder)) << c.path;
        EXPECT_EQ(NamePartOf(QLatin1String(c.path)), QLatin1String(c.name)) << c.path;
        EXPECT_EQ(IsAbsolutePath(QLatin1String(c.path)), c.absolute) << c.path;
    }
}

// The spelling ToHostPath tries first, told without a look-up: a path in the full form on a
// mapped drive; where an entry is there under it, ToHostPath gives that entry.
TEST(Paths, SpeltHostPathIsTheFirstSpellingTried)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("Data/Sub"));
    struct Case { const char* path; const char* spelt; } cases[] = {
        {"C:\\Data\\Sub", "/Data/Sub"},
        {"c:\\Data\\Sub", "/Data/Sub"},
        {"C:\\data\\sub", "/data/sub"}, // the host spells it otherwise: not there
        {"C:\\Data\\new.txt", "/Data/new.txt"},
        {"C:\\", ""},
        {"C:\\Data\\", ""},
        {"C:\\Data\\.\\Sub", ""},
        {"C:\\Data\\..\\Data", ""},
        {"C:\\Data/Sub", ""},
        {"C:Data", ""},
        {"Data\\Sub", ""},
        {"Q:\\Data", ""},
        {"1:\\Data", ""},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        const QString spelt = *c.spelt ? drive.root() + QString::fromUtf8(c.spelt) : QString();
        EXPECT_EQ(SpeltHostPath(path), spelt) << c.path;
        if (!spelt.isEmpty() && QFileInfo::exists(spelt)) {
            EXPECT_EQ(ToHostPath(path), spelt) << c.path;
        }
    }
    EXPECT_EQ(ToHostPath(QStringLiteral("C:\\data\\sub")), drive.root() + QStringLiteral("/Data/Sub"));
}

TEST(Paths, HostTranslationBothWays)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("Docs/Letters"));
    drive.write(QStringLiteral("Docs/Letters/Ann.TXT"), "x");
    struct Case { const char* os2; const char* hostRel; } cases[] = {
        {"C:\\", ""},
        {"C:\\Docs", "/Docs"},
        {"c:\\docs\\letters\\ann.txt", "/Docs/Letters/Ann.TXT"},
        {"C:\\DOCS\\missing\\new.txt", "/Docs/missing/new.txt"},
        {"C:\\Docs\\..\\Docs\\LETTERS", "/Docs/Letters"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToHostPath(QString::fromUtf8(c.os2)), drive.root() + QString::fromUtf8(c.hostRel)) << c.os2;

    EXPECT_EQ(ToHostPath(QStringLiteral("Q:\\x")), QString());
    EXPECT_EQ(ToHostPath(QStringLiteral("Z:\\etc")), QStringLiteral("/etc"));
    EXPECT_EQ(FromHostPath(drive.host(QStringLiteral("Docs/Letters"))), QStringLiteral("C:\\Docs\\Letters"));
    EXPECT_EQ(FromHostPath(drive.root()), QStringLiteral("C:\\"));
    EXPECT_EQ(FromHostPath(QStringLiteral("/etc/hosts")), QStringLiteral("Z:\\etc\\hosts"));
    EXPECT_EQ(FromHostPath(QStringLiteral("/tmp/a\\b")), QString());
    EXPECT_EQ(FromHostPath(QStringLiteral("relative")), QString());
}

TEST(Paths, CaseInsensitiveLookupIsDeterministic)
{
    TempDrive drive;
    drive.write(QStringLiteral("readme"), "1");
    drive.write(QStringLiteral("README"), "2");
    drive.write(QStringLiteral("ReadMe"), "3");
    // An exact name wins; otherwise the lowest in byte order.
    EXPECT_EQ(ToHostPath(QStringLiteral("C:\\ReadMe")), drive.host(QStringLiteral("ReadMe")));
    EXPECT_EQ(ToHostPath(QStringLiteral("C:\\rEADME")), drive.host(QStringLiteral("README")));
}

TEST(Paths, CurrentDriveAndFolders)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("A/B"));
    ULONG disk = 0, map = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&disk, &map), NO_ERROR);
    EXPECT_EQ(disk, 3u);
    EXPECT_EQ(map, (1u << 2) | (1u << 25));

    EXPECT_EQ(DosSetCurrentDir(QStringLiteral("c:\\a\\b")), NO_ERROR);
    QString folder;
    ASSERT_EQ(DosQueryCurrentDir(0, &folder), NO_ERROR);
    EXPECT_EQ(folder, QStringLiteral("A\\B")); // the names as the disk spells them
    EXPECT_EQ(CurrentFolder(), QStringLiteral("C:\\A\\B"));

    EXPECT_EQ(DosSetCurrentDir(QStringLiteral("C:\\nothere")), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosSetCurrentDir(QStringLiteral("Q:\\")), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosSetDefaultDisk(17), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosQueryCurrentDir(17, &folder), ERROR_INVALID_DRIVE);

    // Another drive's folder changes without changing the current drive.
    EXPECT_EQ(DosSetCurrentDir(QStringLiteral("Z:\\etc")), NO_ERROR);
    EXPECT_EQ(CurrentFolder(), QStringLiteral("C:\\A\\B"));
    EXPECT_EQ(FullPath(QStringLiteral("Z:hosts")), QStringLiteral("Z:\\etc\\hosts"));
    EXPECT_EQ(DosSetDefaultDisk(26), NO_ERROR);
    EXPECT_EQ(CurrentFolder(), QStringLiteral("Z:\\etc"));
    // The real working folder never moves.
    EXPECT_NE(QDir::currentPath(), QStringLiteral("/etc"));
}

// A starter's change of folder: the drive a path names becomes current, a path without a
// drive ("zeta", not drive Z) stays on the current one.
TEST(Paths, ChangeToDirectoryTakesTheDriveOnlyFromADrivePath)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("A/B"));
    drive.mkdir(QStringLiteral("A/Zeta"));
    EXPECT_EQ(ChangeToDirectory(QStringLiteral("Z:\\etc")), NO_ERROR);
    EXPECT_EQ(CurrentFolder(), QStringLiteral("Z:\\etc"));
    EXPECT_EQ(ChangeToDirectory(QStringLiteral("c:\\a")), NO_ERROR);
    EXPECT_EQ(CurrentFolder(), QStringLiteral("C:\\A"));
    EXPECT_EQ(ChangeToDirectory(QStringLiteral("zeta")), NO_ERROR);
    EXPECT_EQ(CurrentFolder(), QStringLiteral("C:\\A\\Zeta"));
    EXPECT_EQ(ChangeToDirectory(QString()), NO_ERROR);
    EXPECT_EQ(ChangeToDirectory(QStringLiteral("C:\\nothere")), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(CurrentFolder(), QStringLiteral("C:\\A\\Zeta"));
}

TEST(Paths, HomeFolder)
{
    TempDrive drive;
    qunsetenv("QOR_HOME");
    EXPECT_EQ(QorHome(), QStringLiteral("c:\\qor"));
    qputenv("QOR_HOME", "");
    EXPECT_EQ(QorHome(), QStringLiteral("c:\\qor"));
    qputenv("QOR_HOME", "D:\\suite");
    EXPECT_EQ(QorHome(), QStringLiteral("D:\\suite"));
    qputenv("QOR_HOME", (drive.root() + QStringLiteral("/qor")).toUtf8());
    EXPECT_EQ(QorHome(), QStringLiteral("C:\\qor"));
    EXPECT_TRUE(ProgramFolder().endsWith(QLatin1Char('\\')));
    EXPECT_EQ(ProgramFolder().at(1), u':');
}

// The home folder is kept between calls, and made again when what it comes from changed:
// QOR_HOME, or the drives its host path is placed on.
TEST(Paths, HomeFolderFollowsTheDrives)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("suite/qor"));
    const QByteArray drives = qgetenv("QOR_DRIVES");
    qputenv("QOR_HOME", (drive.root() + QStringLiteral("/suite/qor")).toUtf8());
    EXPECT_EQ(QorHome(), QStringLiteral("C:\\suite\\qor"));
    EXPECT_EQ(QorHome(), QStringLiteral("C:\\suite\\qor"));
    qputenv("QOR_DRIVES", drives + ";D=" + QFile::encodeName(drive.root() + QStringLiteral("/suite")));
    EXPECT_EQ(QorHome(), QStringLiteral("D:\\qor"));
    qputenv("QOR_DRIVES", "Z=/nonexistent-root");
    EXPECT_EQ(QorHome(), drive.root() + QStringLiteral("/suite/qor")); // on no drive: as it is
    qputenv("QOR_DRIVES", drives);
    EXPECT_EQ(QorHome(), QStringLiteral("C:\\suite\\qor"));
    qputenv("QOR_HOME", "E:\\elsewhere");
    EXPECT_EQ(QorHome(), QStringLiteral("E:\\elsewhere"));
}

// The name beside another of the same name: the number before the last ".", within the
// host's 255 bytes, cut at a character's end (a raw byte, a letter of two bytes, a
// character beyond the basic plane, each whole).
TEST(Paths, NumberedNames)
{
    const QString raw = HostNameFromBytes("\xff");
    const QString longExtension = QStringLiteral(".") + QString(252, u'e');
    const struct {
        QString name;
        int64_t n;
        QString numbered;
    } cases[] = {
        {QStringLiteral("doc.txt"), 1, QStringLiteral("doc.txt")},
        {QStringLiteral("doc.txt"), 2, QStringLiteral("doc (2).txt")},
        {QStringLiteral("archive.tar.gz"), 12, QStringLiteral("archive.tar (12).gz")},
        {QStringLiteral("README"), 3, QStringLiteral("README (3)")},
        {QStringLiteral(".profile"), 2, QStringLiteral(".profile (2)")},
        {QStringLiteral("bad") + raw + QStringLiteral(".txt"), 2, QStringLiteral("bad") + raw + QStringLiteral(" (2).txt")},
        {QString(251, u'x') + QStringLiteral(".txt"), 2, QString(247, u'x') + QStringLiteral(" (2).txt")},
        {QString(251, u'x') + QStringLiteral(".txt"), 10, QString(246, u'x') + QStringLiteral(" (10).txt")},
        {QString(125, u'\u0436') + QStringLiteral("a.txt"), 2, QString(123, u'\u0436') + QStringLiteral(" (2).txt")},
        {QString(250, raw.at(0)) + QStringLiteral(".txt"), 2, QString(247, raw.at(0)) + QStringLiteral(" (2).txt")},
        {QStringLiteral("\U0001F4C4").repeated(62) + QStringLiteral("a.txt"), 2,
         QStringLiteral("\U0001F4C4").repeated(61) + QStringLiteral(" (2).txt")},
        {QStringLiteral("n") + longExtension, 2, (QStringLiteral("n") + longExtension).left(251) + QStringLiteral(" (2)")},
    };
    for (const auto& c : cases) {
        const QString numbered = NumberedName(c.name, c.n);
        EXPECT_EQ(numbered, c.numbered) << qPrintable(ShownName(c.name));
        EXPECT_LE(HostNameToBytes(numbered).size(), 255) << qPrintable(ShownName(c.name));
    }
}
