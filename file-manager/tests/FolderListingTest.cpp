#include "file-manager/FolderListing.h"
#include "file-manager/tests/ShortcutFileText.h"

#include "platform/os/Paths.h"
#include "platform/testing/TempDrive.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

using namespace brenvik;
using brenvik::testing::ShortcutFileText;
using qor::testing::TempDrive;

namespace {

// The six fixed entries with texts no name ends with, then .txt.
TAssocTable Table()
{
    TAssocTable t;
    for (const char* role : {"folder", "hdd", "fdd", "cdrom", "unknown", "program"})
        t.append({QStringLiteral("/\\") + QLatin1String(role), QStringLiteral("TYPE"),
                  QLatin1String(role) + QStringLiteral(".ico")});
    t.append({QStringLiteral(".txt"), QStringLiteral("editor"), QStringLiteral("text.ico")});
    return t;
}
constexpr int TextEntry = 6;

// C:\Work: folders in mixed case, one named like a text file, one hidden; files named
// around ".txt"; shortcut files of each type; what no reader may open.
struct Work {
    Work()
    {
        for (const char* folder : {"beta", "Alpha", "alpha2", "a.txt", ".hid"})
            drive.mkdir(QStringLiteral("Work/") + QLatin1String(folder));
        const struct {
            const char* name;
            QByteArray data;
        } files[] = {
            {"notes.txt", "notes"},
            {"NOTES.TXT", "NOTES"},
            {"a.txt.txt", "double"},
            {"txt", "a plain text"},
            {"readme", "a plain text, not a shortcut"},
            {"tiny", "[SH"},
            {"hdd", ShortcutFileText("HDD")},
            {"fdd", ShortcutFileText("FDD")},
            {"cd", ShortcutFileText("CD-ROM")},
            {"app", ShortcutFileText("APP")},
            {"qor", ShortcutFileText("QOR")},
            {"place", ShortcutFileText("FOLDER")},
            {"weird", ShortcutFileText("hdd")},  // a type the file manager does not know
            {"bare", "[SHORTCUT]"},       // the mark alone: no type
            {"link.lnk", ShortcutFileText("HDD")}, // a name with "." is never read
            {".hidden.txt", "hidden"},
        };
        for (const auto& f : files)
            drive.write(QStringLiteral("Work/") + QLatin1String(f.name), f.data);
        drive.plantSpecialFiles(QStringLiteral("Work"));
    }

    TFolderListing list(const QString& mask = QStringLiteral("*.*"), bool hidden = false) const
    {
        qor::testing::FailIfStuck guard;
        return ListFolder(QStringLiteral("C:\\Work\\"), mask, hidden, TAssocIndex(Table()));
    }

    TempDrive drive;
};

QMap<QString, int> Pictures(const TFolderListing& l)
{
    QMap<QString, int> out;
    for (const TListedFile& f : l.Files)
        out.insert(f.Name, f.Association);
    return out;
}

} // namespace

// Folders first, sorted without regard to case (a folder a.txt among them); every other
// entry with the picture of its association or its shortcut type. The shortcut of an
// unknown type is left out but counted; FIFOs and devices are listed, never opened.
TEST(FolderListing, FoldersThenFilesWithTheirPictures)
{
    Work w;
    const TFolderListing l = w.list();
    EXPECT_TRUE(l.Found);
    EXPECT_EQ(l.Folders, (QStringList{"a.txt", "Alpha", "alpha2", "beta", "folder", "to-folder"}));
    const QMap<QString, int> expected{
        {"notes.txt", TextEntry},   {"NOTES.TXT", TextEntry},  {"a.txt.txt", assocUnknown},
        {"txt", assocUnknown},      {"readme", assocUnknown},  {"tiny", assocUnknown},
        {"hdd", assocHardDisk},     {"fdd", assocDiskette},    {"cd", assocCdRom},
        {"app", assocProgram},      {"qor", assocProgram},     {"place", assocFolder},
        {"link.lnk", assocUnknown}, {"fifo", assocUnknown},    {"to-fifo", assocUnknown},
        {"to-zero", assocUnknown},
    };
    EXPECT_EQ(Pictures(l), expected);
    // Every folder and every file, "weird" and "bare" included.
    EXPECT_EQ(l.ListedCount, 6 + expected.size() + 2);
}

// An extension-less file the user may run shows the program's picture, as opening starts
// it, unless it is a shortcut; one that may not be run, or that has an extension no
// association names, shows the unknown file's.
TEST(FolderListing, ProgramsWithoutAnExtension)
{
    TempDrive drive;
    const struct {
        const char* name;
        QByteArray data;
        QFile::Permissions mode;
        int picture;
    } files[] = {
        {"brenvik", "\x7f" "ELF and the rest of a program", QFile::ReadOwner | QFile::ExeOwner, assocProgram},
        {"go", "x", QFile::ReadOwner | QFile::ExeOwner | QFile::ExeOther, assocProgram},
        {"notes", "a text, not a program", QFile::ReadOwner | QFile::WriteOwner, assocUnknown},
        {"run.sh", "#!/bin/sh\n", QFile::ReadOwner | QFile::ExeOwner, assocUnknown},
        {"place", ShortcutFileText("FOLDER"), QFile::ReadOwner | QFile::ExeOwner, assocFolder},
    };
    for (const auto& f : files) {
        const QString path = QStringLiteral("Work/") + QLatin1String(f.name);
        drive.write(path, f.data);
        ASSERT_TRUE(QFile::setPermissions(drive.host(path), f.mode)) << f.name;
    }
    const TFolderListing l =
        ListFolder(QStringLiteral("C:\\Work\\"), QStringLiteral("*.*"), false, TAssocIndex(Table()));
    for (const auto& f : files)
        EXPECT_EQ(Pictures(l).value(QLatin1String(f.name), -9), f.picture) << f.name;
}

TEST(FolderListing, HiddenEntriesOnlyWhenAskedFor)
{
    Work w;
    const TFolderListing l = w.list(QStringLiteral("*.*"), true);
    EXPECT_TRUE(l.Folders.contains(QStringLiteral(".hid")));
    EXPECT_EQ(Pictures(l).value(QStringLiteral(".hidden.txt"), -9), TextEntry);
    EXPECT_EQ(l.ListedCount, w.list().ListedCount + 2);
}

// The mask selects files only: every folder stays, a.txt among them.
TEST(FolderListing, FilterKeepsTheFolders)
{
    Work w;
    const TFolderListing l = w.list(QStringLiteral("*.txt"));
    EXPECT_EQ(l.Folders, (QStringList{"a.txt", "Alpha", "alpha2", "beta", "folder", "to-folder"}));
    EXPECT_EQ(Pictures(l).keys(), (QStringList{"NOTES.TXT", "a.txt.txt", "notes.txt"}));
    EXPECT_EQ(l.ListedCount, 6 + 3);

    const TFolderListing none = w.list(QStringLiteral("*.none"));
    EXPECT_TRUE(none.Files.isEmpty());
    EXPECT_EQ(none.ListedCount, 6);
}

// The listing finds the entry a name stands for as a path look-up would: the one spelt so,
// else the lowest in byte order that matches without case; hidden or not, whatever the mask.
TEST(FolderListing, FindsTheEntryANameStandsFor)
{
    Work w;
    const struct {
        const char* name;
        const char* mask;
        const char* entry;
    } cases[] = {
        {"notes.txt", "*.*", "notes.txt"},     // spelt so, although NOTES.TXT is lower
        {"Notes.Txt", "*.*", "NOTES.TXT"},
        {"notes.TXT", "*.none", "NOTES.TXT"},  // left out of the list by the mask
        {".HIDDEN.TXT", "*.*", ".hidden.txt"}, // hidden, not shown
        {"ALPHA", "*.*", "Alpha"},             // a folder
        {"missing", "*.*", ""},
        {"..", "*.*", ""},
    };
    for (const auto& c : cases) {
        qor::testing::FailIfStuck guard;
        const TFolderListing l = ListFolder(QStringLiteral("C:\\Work\\"), QLatin1String(c.mask), false,
                                            TAssocIndex(Table()), {}, QLatin1String(c.name));
        EXPECT_EQ(l.EntryForName, QLatin1String(c.entry)) << c.name;
        if (*c.entry) {
            EXPECT_EQ(os2::ToHostPath(QStringLiteral("C:\\Work\\") + QLatin1String(c.name)),
                      w.drive.host(QStringLiteral("Work/") + QLatin1String(c.entry)))
                << c.name;
        }
    }
    EXPECT_EQ(w.list().EntryForName, QString()); // nothing asked for
}

TEST(FolderListing, SizesAreSixtyFourBitAndMissingFoldersFindNothing)
{
    TempDrive drive;
    drive.write(QStringLiteral("Big/disc.iso"), "");
    QFile f(drive.host(QStringLiteral("Big/disc.iso")));
    ASSERT_TRUE(f.resize(int64_t(5) << 30)); // sparse
    const TFolderListing big = ListFolder(QStringLiteral("C:\\Big\\"), QStringLiteral("*.*"), false, TAssocIndex());
    ASSERT_EQ(big.Files.size(), 1);
    EXPECT_EQ(big.Files[0].Size, int64_t(5) << 30);
    EXPECT_EQ(big.Files[0].Association, assocUnknown);

    const TFolderListing missing =
        ListFolder(QStringLiteral("C:\\Nowhere\\"), QStringLiteral("*.*"), false, TAssocIndex());
    EXPECT_FALSE(missing.Found);
    EXPECT_TRUE(missing.Folders.isEmpty() && missing.Files.isEmpty());
    EXPECT_EQ(missing.ListedCount, 0);

    EXPECT_GT(DriveSpace(3).SizeKB, 0);
    EXPECT_GE(DriveSpace(3).FreeKB, 0);
    EXPECT_EQ(DriveSpace(12).FreeKB, -1); // L: is not mapped
    EXPECT_EQ(DriveSpace(0).SizeKB, -1);
}

// Many candidates are read several at once; each keeps its own picture.
TEST(FolderListing, ManyShortcutsReadAtOnce)
{
    TempDrive drive;
    const char* types[] = {"HDD", "FDD", "CD-ROM", "APP", "FOLDER", "bad"};
    const int pictures[] = {assocHardDisk, assocDiskette, assocCdRom, assocProgram, assocFolder, -1};
    for (int i = 0; i < 600; ++i)
        drive.write(QStringLiteral("Many/s%1").arg(i, 4, 10, QLatin1Char('0')), ShortcutFileText(types[i % 6]));
    const TFolderListing l =
        ListFolder(QStringLiteral("C:\\Many\\"), QStringLiteral("*.*"), false, TAssocIndex(Table()));
    EXPECT_EQ(l.ListedCount, 600);
    ASSERT_EQ(l.Files.size(), 500);
    for (const TListedFile& f : l.Files) {
        const int i = f.Name.mid(1).toInt();
        EXPECT_EQ(f.Association, pictures[i % 6]) << f.Name.toStdString();
    }
}

// Folders and files each come out in the natural order, whether the search's order already
// was that or not; names equal but for case keep the search's order.
TEST(FolderListing, SortedNaturally)
{
    const struct {
        QStringList given; // in the search's order
        QStringList sorted;
    } cases[] = {
        {{QStringLiteral("f1"), QStringLiteral("f10"), QStringLiteral("f2")},
         {QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f10")}},
        {{QStringLiteral("a01"), QStringLiteral("a02"), QStringLiteral("b")},
         {QStringLiteral("a01"), QStringLiteral("a02"), QStringLiteral("b")}},
        {{QStringLiteral("x"), QStringLiteral("X10"), QStringLiteral("x9")},
         {QStringLiteral("x"), QStringLiteral("x9"), QStringLiteral("X10")}},
        {{QStringLiteral("A"), QStringLiteral("a")}, {QStringLiteral("A"), QStringLiteral("a")}},
        {{QStringLiteral("\u0444 10"), QStringLiteral("\u0424 9")}, {QStringLiteral("\u0424 9"), QStringLiteral("\u0444 10")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.join(u' ').toStdString());
        TFolderListing listing;
        listing.Folders = c.given;
        for (const QString& name : c.given)
            listing.Files.append({name, 1, TextEntry});
        SortNaturally(&listing);
        EXPECT_EQ(listing.Folders, c.sorted);
        QStringList files;
        for (const TListedFile& f : listing.Files)
            files << f.Name;
        EXPECT_EQ(files, c.sorted);
    }
}
