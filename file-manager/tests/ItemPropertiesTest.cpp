#include "file-manager/ItemProperties.h"
#include "file-manager/tests/ShortcutFileText.h"

#include "platform/testing/TempDrive.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace brenvik;
using brenvik::testing::ShortcutFileText;
using qor::testing::FailIfStuck;
using qor::testing::TempDrive;

namespace {

// The folder of the items whose properties are gathered.
const QString ItemsFolder = QStringLiteral("C:\\Work\\");

// Six entries of fixed roles whose texts no name ends with, a program for .txt, none for
// .dat.
struct PropertiesTable {
    PropertiesTable()
    {
        for (const char* role : {"folder", "hdd", "fdd", "cdrom", "unknown", "program"})
            table.append({QStringLiteral("/\\") + QLatin1String(role), QStringLiteral("TYPE"), QString()});
        table.append({QStringLiteral(".txt"), QStringLiteral("editor"), QString()});
        table.append({QStringLiteral(".dat"), QStringLiteral("TYPE"), QString()});
        index = TAssocIndex(table);
    }
    TItemProperties of(const QString& name) const { return GatherItemProperties(ItemsFolder, name, table, index); }
    TAssocTable table;
    TAssocIndex index;
};

void SetWriteTime(const TempDrive& drive, const QString& relative, const QDateTime& when)
{
    const struct timeval times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(utimes(QFile::encodeName(drive.host(relative)).constData(), times), 0);
}

} // namespace

// The kind decides the dialog: folders, files and shortcuts of unknown types are plain;
// a shortcut is told by its first line whatever its name.
TEST(ItemProperties, KindsOfItems)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("Work/Folder"));
    drive.write(QStringLiteral("Work/notes.txt"), "notes");
    const struct {
        const char* name;
        QByteArray contents;
        TItemKind kind;
        int drive;
    } cases[] = {
        {"Folder", QByteArray(), TItemKind::Plain, 0},
        {"notes.txt", QByteArray(), TItemKind::Plain, 0},
        {"Tool", ShortcutFileText("APP"), TItemKind::ProgramShortcut, 0},
        {"Editor", ShortcutFileText("QOR", "editor"), TItemKind::ProgramShortcut, 0},
        {"Docs", ShortcutFileText("FOLDER"), TItemKind::FolderShortcut, 0},
        {"with.dot", ShortcutFileText("FOLDER"), TItemKind::FolderShortcut, 0},
        {"Disc", ShortcutFileText("CD-ROM", "e:\\"), TItemKind::DriveShortcut, 5},
        {"Hard", ShortcutFileText("HDD", "C:\\"), TItemKind::DriveShortcut, 3},
        {"Floppy", ShortcutFileText("FDD", "a:\\"), TItemKind::DriveShortcut, 1},
        {"NoLetter", ShortcutFileText("HDD", "\\"), TItemKind::DriveShortcut, 0},
        {"Lower", ShortcutFileText("app"), TItemKind::Plain, 0},
        {"Odd", ShortcutFileText("NET"), TItemKind::Plain, 0},
        {"small", QByteArray("[shortcut]\r\n\r\nAPP\r\n"), TItemKind::Plain, 0},
    };
    PropertiesTable t;
    for (const auto& c : cases) {
        if (!c.contents.isEmpty())
            drive.write(QStringLiteral("Work/") + QLatin1String(c.name), c.contents);
        const TItemProperties p = t.of(QLatin1String(c.name));
        EXPECT_EQ(p.Kind, c.kind) << c.name;
        EXPECT_EQ(p.DriveNumber, c.drive) << c.name;
        EXPECT_TRUE(p.Found) << c.name;
    }
}

// Size, program and date lines: sizes beyond 32 bits, the program of the association by
// the name's last extension in any case, none for an entry that names no program.
TEST(ItemProperties, SizeProgramAndDateLines)
{
    TempDrive drive;
    drive.write(QStringLiteral("Work/Report.TXT"), "12345");
    drive.write(QStringLiteral("Work/a.txt.dat"), "");
    drive.write(QStringLiteral("Work/plain"), "");
    drive.mkdir(QStringLiteral("Work/Folder.txt"));
    QFile big(drive.host(QStringLiteral("Work/big.iso")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(int64_t(5) << 30)); // sparse: 5 GiB
    big.close();
    SetWriteTime(drive, QStringLiteral("Work/Report.TXT"), QDateTime(QDate(2003, 2, 7), QTime(10, 30)));

    PropertiesTable t;
    const TItemProperties report = t.of(QStringLiteral("Report.TXT"));
    EXPECT_EQ(report.SizeText, QStringLiteral("Размер: 5 Байт"));
    EXPECT_EQ(report.ProgramText, QStringLiteral("Программа: editor"));
    EXPECT_EQ(report.DateText, QStringLiteral("Изменён: 7/2/2003"));
    EXPECT_TRUE(report.Archive);
    EXPECT_FALSE(report.ReadOnly || report.Hidden || report.System || report.Folder);

    EXPECT_EQ(t.of(QStringLiteral("big.iso")).SizeText, QStringLiteral("Размер: 5368709120 Байт"));
    EXPECT_EQ(t.of(QStringLiteral("big.iso")).ProgramText, QStringLiteral("Программа: неопределена"));
    EXPECT_EQ(t.of(QStringLiteral("a.txt.dat")).ProgramText, QStringLiteral("Программа: неопределена"));
    EXPECT_EQ(t.of(QStringLiteral("plain")).ProgramText, QStringLiteral("Программа: неопределена"));

    const TItemProperties folder = t.of(QStringLiteral("Folder.txt"));
    EXPECT_TRUE(folder.Folder);
    EXPECT_EQ(folder.SizeText, QStringLiteral("Размер: [Определить]"));
    EXPECT_EQ(folder.ProgramText, QStringLiteral("Программа: \"Brenvik\""));

    // Gone since the listing: nothing to show but the kind.
    const TItemProperties gone = t.of(QStringLiteral("gone.txt"));
    EXPECT_FALSE(gone.Found);
    EXPECT_EQ(gone.Kind, TItemKind::Plain);
    EXPECT_TRUE(gone.SizeText.isEmpty() && gone.ProgramText.isEmpty() && gone.DateText.isEmpty());
}

// Hidden follows the name, read-only the permission.
TEST(ItemProperties, Attributes)
{
    TempDrive drive;
    drive.write(QStringLiteral("Work/.hidden"), "h");
    drive.write(QStringLiteral("Work/locked"), "l");
    chmod(QFile::encodeName(drive.host(QStringLiteral("Work/locked"))).constData(), 0444);
    PropertiesTable t;
    EXPECT_TRUE(t.of(QStringLiteral(".hidden")).Hidden);
    EXPECT_FALSE(t.of(QStringLiteral(".hidden")).ReadOnly);
    EXPECT_TRUE(t.of(QStringLiteral("locked")).ReadOnly);
    EXPECT_FALSE(t.of(QStringLiteral("locked")).Hidden);
}

// The shortcut test opens regular files only: a FIFO or a link to /dev/zero is no shortcut
// and is never waited on.
TEST(ItemProperties, OnlyRegularFilesAreRead)
{
    TempDrive drive;
    const QStringList names = drive.plantSpecialFiles(QStringLiteral("Work"));
    FailIfStuck guard;
    PropertiesTable t;
    for (const QString& name : names)
        EXPECT_EQ(t.of(name).Kind, TItemKind::Plain) << name.toStdString();
}

// Counts: a folder with three files; an empty folder; one file; links as files, so that a
// link back up the tree ends; a tree of more than 4 GiB.
TEST(ItemProperties, FolderCounts)
{
    TempDrive drive;
    drive.write(QStringLiteral("Three/a"), QByteArray(1000, 'a'));
    drive.write(QStringLiteral("Three/b"), QByteArray(1000, 'b'));
    drive.write(QStringLiteral("Three/.c"), QByteArray(1048, 'c'));
    drive.mkdir(QStringLiteral("Empty"));
    drive.write(QStringLiteral("One.txt"), QByteArray(5000, 'x'));
    drive.write(QStringLiteral("Loop/sub/f"), "f");
    ASSERT_EQ(symlink(QFile::encodeName(drive.host(QStringLiteral("Loop"))).constData(),
                      QFile::encodeName(drive.host(QStringLiteral("Loop/sub/up"))).constData()),
              0);
    for (const char* name : {"Big/x.iso", "Big/in/y.iso"}) {
        QFile f(drive.host(QLatin1String(name)));
        drive.write(QLatin1String(name), "");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(int64_t(3) << 30));
    }

    const struct {
        const char* path;
        uint64_t bytes;
        int64_t files;
        int64_t folders;
        const char* text;
    } cases[] = {
        {"C:\\Three", 3048, 3, 1, "2 КБ (файлов: 3; папок: 1)"},
        {"C:\\Empty", 0, 0, 1, "0 КБ (файлов: 0; папок: 1)"},
        {"C:\\One.txt", 5000, 1, 0, "4 КБ (файлов: 1; папок: 0)"},
        {"C:\\Loop", 1, 2, 2, "0 КБ (файлов: 2; папок: 2)"},
        {"C:\\Big", uint64_t(6) << 30, 2, 2, "6291456 КБ (файлов: 2; папок: 2)"},
    };
    for (const auto& c : cases) {
        TFolderCount count;
        EXPECT_TRUE(CountFolder(QLatin1String(c.path), &count, [] { return true; })) << c.path;
        EXPECT_EQ(count.Files, c.files) << c.path;
        EXPECT_EQ(count.Folders, c.folders) << c.path;
        EXPECT_EQ(count.Bytes, c.bytes) << c.path;
        EXPECT_EQ(FolderCountText(count), QString::fromUtf8(c.text)) << c.path;
    }

    // Asked to stop, the count ends at once.
    int asked = 0;
    TFolderCount count;
    EXPECT_FALSE(CountFolder(QStringLiteral("C:\\Three"), &count, [&] { return ++asked < 2; }));
    EXPECT_EQ(asked, 2);
}
