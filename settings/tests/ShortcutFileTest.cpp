#include "settings/ShortcutFile.h"
#include "platform/testing/TempDrive.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qor;
using qor::testing::AsUnprivilegedUser;
using qor::testing::TempDrive;

TEST(ShortcutFile, TypeWordsAreExact)
{
    // Matching is exact. A lowercase word, a word with a leading or trailing blank, "CDROM"
    // without the hyphen and the empty string all give Unknown.
    struct Case { const char* word; ShortcutType type; } cases[] = {
        {"APP", ShortcutType::APP},       {"QOR", ShortcutType::QOR},   {"FOLDER", ShortcutType::FOLDER},
        {"HDD", ShortcutType::HDD},       {"FDD", ShortcutType::FDD},   {"CD-ROM", ShortcutType::CDROM},
        {"app", ShortcutType::Unknown},   {"APP ", ShortcutType::Unknown}, {" APP", ShortcutType::Unknown},
        {"CDROM", ShortcutType::Unknown}, {"", ShortcutType::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutTypeOf(QString::fromUtf8(c.word)), c.type) << c.word;
        // The reverse mapping is checked only for known types, because several different words all
        // map to Unknown.
        if (c.type != ShortcutType::Unknown) {
            EXPECT_EQ(ShortcutTypeWord(c.type), QString::fromUtf8(c.word));
        }
    }
    // Unknown has no word of its own, so its word is a null QString.
    EXPECT_EQ(ShortcutTypeWord(ShortcutType::Unknown), QString());
}

TEST(ShortcutFile, WritesSixLinesEndedByCrLf)
{
    TempDrive drive;
    drive.mkdir("qor/root/Bookmarks");
    // The arguments are the target path, type, object name, work folder and parameters. The parent
    // folder must already exist, which is why it is made first.
    EXPECT_EQ(WriteShortcutFile("C:\\qor\\root\\Bookmarks\\[Data]", "FOLDER", "C:\\Data\\", "C:\\Data\\", ""),
              os2::NO_ERROR);
    // Every line ends in CR LF, the last one included, so empty parameters still write a bare
    // "\r\n" at the end.
    EXPECT_EQ(drive.read("qor/root/Bookmarks/[Data]"),
              QByteArray("[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\nFOLDER\r\n"
                         "C:\\Data\\\r\nC:\\Data\\\r\n\r\n"));
}

TEST(ShortcutFile, EveryTypeRoundTrips)
{
    TempDrive drive;
    // Header and comment are left empty; the read-back below shows the writer supplies its own.
    // The APP case mixes Cyrillic with doubled and trailing blanks to show that encoding survives
    // and nothing is trimmed.
    const ShortcutFile cases[] = {
        {{}, {}, "APP", "C:\\Apps\\Редактор\\e.exe", "C:\\Apps\\", "/r  readme.txt "},
        {{}, {}, "QOR", "brenvik.exe", "", "c:\\"},
        {{}, {}, "FOLDER", "D:\\Work\\", "D:\\Work\\", ""},
        {{}, {}, "HDD", "C:\\", "", ""},
        {{}, {}, "FDD", "A:\\", "", ""},
        {{}, {}, "CD-ROM", "E:\\", "", ""},
    };
    for (const ShortcutFile& s : cases) {
        // Every case writes to the same C:\link, so each pass also checks that writing replaces an
        // existing file.
        ASSERT_EQ(WriteShortcutFile("C:\\link", s), os2::NO_ERROR) << s.type.toStdString();
        ShortcutFile read;
        ASSERT_TRUE(ReadShortcutFile("C:\\link", &read));
        EXPECT_TRUE(read.isShortcut());
        EXPECT_EQ(read.comment, ShortcutCommentLine());
        // kind() is the ShortcutType of the stored type word.
        EXPECT_EQ(read.kind(), ShortcutTypeOf(s.type));
        EXPECT_EQ(read.type, s.type);
        EXPECT_EQ(read.objectName, s.objectName);
        EXPECT_EQ(read.workFolder, s.workFolder);
        EXPECT_EQ(read.parameters, s.parameters);
        EXPECT_TRUE(IsShortcutFile("C:\\link"));
    }
}

TEST(ShortcutFile, ReadsEachLineEnd)
{
    TempDrive drive;
    // The cases use CR LF, bare CR, bare LF, and a mix whose last line has no ending at all.
    const QByteArray cases[] = {
        "[SHORTCUT]\r\n//c\r\nAPP\r\nC:\\p.exe\r\nC:\\\r\n-x\r\n",
        "[SHORTCUT]\r//c\rAPP\rC:\\p.exe\rC:\\\r-x\r",
        "[SHORTCUT]\n//c\nAPP\nC:\\p.exe\nC:\\\n-x\n",
        "[SHORTCUT]\r\n//c\rAPP\nC:\\p.exe\r\nC:\\\n-x",
    };
    for (const QByteArray& data : cases) {
        drive.write("s", data);
        ShortcutFile s;
        ASSERT_TRUE(ReadShortcutFile("C:\\s", &s));
        EXPECT_EQ(s.header, QStringLiteral("[SHORTCUT]")) << data.toStdString();
        EXPECT_EQ(s.type, QStringLiteral("APP")) << data.toStdString();
        EXPECT_EQ(s.objectName, QStringLiteral("C:\\p.exe")) << data.toStdString();
        EXPECT_EQ(s.workFolder, QStringLiteral("C:\\")) << data.toStdString();
        EXPECT_EQ(s.parameters, QStringLiteral("-x")) << data.toStdString();
    }
}

TEST(ShortcutFile, LongLinesShortFilesAndOthers)
{
    TempDrive drive;
    // A 300-character line gives 255 characters; the next line is read normally.
    drive.write("long", "[SHORTCUT]\r\n//c\r\nAPP\r\n" + QByteArray(300, 'p') + "\r\nC:\\\r\n\r\n");
    ShortcutFile s;
    ASSERT_TRUE(ReadShortcutFile("C:\\long", &s));
    // Characters past 255 are dropped from that line. They do not spill into the work folder line.
    EXPECT_EQ(s.objectName, QString(255, u'p'));
    EXPECT_EQ(s.workFolder, QStringLiteral("C:\\"));

    // Lines past the end of a short file are empty; nothing is trimmed.
    drive.write("short", "[SHORTCUT]\r\n//c\r\n FOLDER ");
    ASSERT_TRUE(ReadShortcutFile("C:\\short", &s));
    // The blanks are kept, so the word does not match "FOLDER" and kind() is Unknown.
    EXPECT_EQ(s.type, QStringLiteral(" FOLDER "));
    EXPECT_EQ(s.kind(), ShortcutType::Unknown);
    // The file has only three lines, so object name, work folder and parameters all read as empty.
    EXPECT_EQ(s.objectName, QString());

    // Only line 1 tells a shortcut.
    drive.write("lower", "[shortcut]\r\n//c\r\nAPP\r\n");
    // A correct header followed by 1 MiB of other bytes still counts as a shortcut.
    drive.write("big", "[SHORTCUT]\r\n" + QByteArray(1 << 20, 'b'));
    // The header comparison is case-sensitive.
    EXPECT_FALSE(IsShortcutFile("C:\\lower"));
    EXPECT_TRUE(IsShortcutFile("C:\\big"));
    EXPECT_FALSE(IsShortcutFile("C:\\missing"));
    EXPECT_FALSE(ReadShortcutFile("C:\\missing", &s));
    drive.mkdir("folder");
    // A directory is never a shortcut, even though the path exists.
    EXPECT_FALSE(IsShortcutFile("C:\\folder"));
}

TEST(ShortcutFile, WriteFailuresLeaveTheOldFile)
{
    TempDrive drive;
    drive.write("link", "old");
    // A line break inside a field would shift every line after it.
    EXPECT_EQ(WriteShortcutFile("C:\\link", "APP", "C:\\a.exe\r\nFOLDER", "", ""), os2::ERROR_INVALID_PARAMETER);
    // The field is refused before the file is opened, so the old bytes survive.
    EXPECT_EQ(drive.read("link"), QByteArray("old"));
    // A missing parent folder is an error, and the folder is not created on the way.
    EXPECT_NE(WriteShortcutFile("C:\\nofolder\\link", "APP", "a", "", ""), os2::NO_ERROR);
    EXPECT_FALSE(drive.exists("nofolder"));

    // "C:\" plus 254 characters is a 257-character path, over the 255 limit.
    const QString longPath = "C:\\" + QString(254, u'n');
    EXPECT_EQ(WriteShortcutFile(longPath, "APP", "a", "", ""), os2::ERROR_FILENAME_EXCED_RANGE);
    EXPECT_FALSE(drive.exists(QString(254, u'n')));
    // 252 characters would make a 255-character path, so this checks the file was not written
    // under a name cut down to fit.
    EXPECT_FALSE(drive.exists(QString(252, u'n')));

    chmod(QFile::encodeName(drive.host("link")).constData(), 0444);
    // Mode 0444 makes the existing file read-only; the write fails with access denied and leaves
    // its content.
    EXPECT_EQ(WriteShortcutFile("C:\\link", "APP", "a", "", ""), os2::ERROR_ACCESS_DENIED);
    EXPECT_EQ(drive.read("link"), QByteArray("old"));

    // Each line holds at most 255 characters.
    EXPECT_EQ(WriteShortcutFile("C:\\cut", "APP", QString(300, u'x'), "", ""), os2::NO_ERROR);
    ShortcutFile s;
    ASSERT_TRUE(ReadShortcutFile("C:\\cut", &s));
    EXPECT_EQ(s.objectName, QString(255, u'x'));
    // 12 is "[SHORTCUT]\r\n" and 45 is the comment line with its CR LF. Then come 5 for "APP\r\n",
    // 257 for the 255 kept x's plus CR LF, and 2 each for the empty work folder and parameters.
    EXPECT_EQ(drive.read("cut").size(), 12 + 45 + 5 + 257 + 2 + 2);
}

// A new shortcut file takes no existing name, and refuses what the writer refuses.
TEST(ShortcutFile, CreatingNeverReplaces)
{
    TempDrive drive;
    drive.write("Makefile", "all:");
    ShortcutFile s;
    s.type = "APP";
    s.objectName = "C:\\Makefile.am";
    s.workFolder = "C:\\";
    // Name matching ignores case, so "makefile" hits the existing "Makefile". Creation is refused
    // and that file is untouched.
    EXPECT_EQ(CreateShortcutFile("C:\\makefile", s), os2::ERROR_ALREADY_EXISTS);
    EXPECT_EQ(drive.read("Makefile"), QByteArray("all:"));
    EXPECT_EQ(CreateShortcutFile("C:\\Makefile (2)", s), os2::NO_ERROR);
    // Creating writes the same bytes as WriteShortcutFile.
    EXPECT_EQ(drive.read("Makefile (2)"),
              QByteArray("[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\nAPP\r\nC:\\Makefile.am\r\n"
                         "C:\\\r\n\r\n"));
    s.parameters = "a\nb";
    // A line break in any field, parameters included, is refused, and no file is left behind.
    EXPECT_EQ(CreateShortcutFile("C:\\other", s), os2::ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(drive.exists("other"));
}

TEST(ShortcutFile, OnlyRegularFilesAreReadNeverWaitingOrWithoutEnd)
{
    TempDrive drive;
    drive.write("d/real", "[SHORTCUT]\r\n//c\r\nFOLDER\r\nC:\\Work\\\r\n");
    // The link target "real" is relative to the link's own folder d.
    ASSERT_EQ(symlink("real", QFile::encodeName(drive.host("d/to-real")).constData()), 0);
    const QStringList special = drive.plantSpecialFiles("d");
    // The guard stays in scope for every read below.
    qor::testing::FailIfStuck guard;

    ShortcutFile s;
    for (const QString& name : special) {
        EXPECT_FALSE(IsShortcutFile("C:\\d\\" + name)) << name.toStdString();
        EXPECT_FALSE(ReadShortcutFile("C:\\d\\" + name, &s)) << name.toStdString();
    }
    // /dev/zero is reached through drive Z:. It is a device, not a regular file, by path as well.
    EXPECT_FALSE(IsShortcutFile("Z:\\dev\\zero"));
    EXPECT_FALSE(ReadShortcutFile("Z:\\dev\\zero", &s, 4));
    EXPECT_TRUE(IsShortcutFile("C:\\d\\to-real"));

    // The same from a listing, relative to its folder.
    QStringList shortcuts;
    std::vector<os2::FileFindBuf> entries;
    os2::DirSearch search;
    // Entries are kept so the batch call below sees the same listing in the same order.
    for (os2::APIRET rc = search.first("C:\\d\\*", os2::FILE_ANY_PRESENT); rc == os2::NO_ERROR; rc = search.next()) {
        entries.push_back(search.entry());
        const bool isShortcut = IsShortcutEntry(search, search.entry());
        EXPECT_EQ(ReadShortcutEntry(search, search.entry(), &s, 4), isShortcut) << search.entry().name.toStdString();
        if (isShortcut) {
            shortcuts << search.entry().name;
            EXPECT_EQ(s.objectName, QStringLiteral("C:\\Work\\"));
        }
    }
    // Only the regular file and the link to it count, in listing order.
    EXPECT_EQ(shortcuts, (QStringList{"real", "to-real"}));

    // Many entries at once: the same shortcuts, empty fields for the rest.
    const std::vector<ShortcutFile> many = ReadShortcutEntries(search, entries, 4);
    // The result has one element per entry, in entry order.
    ASSERT_EQ(many.size(), entries.size());
    QStringList found;
    for (size_t i = 0; i < many.size(); ++i) {
        if (many[i].isShortcut()) {
            found << entries[i].name;
            EXPECT_EQ(many[i].type, QStringLiteral("FOLDER"));
            EXPECT_EQ(many[i].objectName, QStringLiteral("C:\\Work\\"));
            // "real" has only four lines, so the work folder reads as empty.
            EXPECT_EQ(many[i].workFolder, QString());
        } else {
            // Entries that are not shortcuts come back default-built, with an empty header.
            EXPECT_EQ(many[i].header, QString()) << entries[i].name.toStdString();
        }
    }
    EXPECT_EQ(found, shortcuts);
}
