// The file manager's association table: its file, the look-up by name and what opening a
// file by it starts, or by what it holds when it has no entry.
#include "settings/Associations.h"

#include "platform/testing/StandInApplication.h"
#include "platform/testing/TempDrive.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brenvik;
using qor::testing::TempDrive;

namespace {

const QByteArray head = "//Brenvik file associations\r\n//file extension, program, pictogram\r\n";

TAssocEntry E(const char* extension, const char* program, const char* icon)
{
    return {QString::fromUtf8(extension), QString::fromUtf8(program), QString::fromUtf8(icon)};
}

// A file of the table, and how it is to open.
struct FileToOpen {
    const char* name;
    QByteArray contents;
    bool executable;
    TUnassociatedStart::Kind start;

    // Writes it into the drive's Docs folder; its path.
    QString writeIn(TempDrive& drive) const
    {
        const QString relative = QStringLiteral("Docs/") + QLatin1String(name);
        drive.write(relative, contents);
        if (executable)
            QFile::setPermissions(drive.host(relative), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return QStringLiteral("C:\\Docs\\") + QLatin1String(name);
    }
};

} // namespace

TEST(Associations, ReadingTheFile)
{
    const struct {
        const char* what;
        QByteArray data;
        TAssocTable table;
    } cases[] = {
        {"two whole groups", head + ".txt\r\neditor\r\ntext.ico\r\n\r\n.bmp\r\nxdg-open\r\npicture.ico\r\n\r\n",
         {E(".txt", "editor", "text.ico"), E(".bmp", "xdg-open", "picture.ico")}},
        {"the last group without its empty line", head + ".txt\r\neditor\r\ntext.ico\r\n",
         {E(".txt", "editor", "text.ico")}},
        {"a group cut after its extension repeats it", head + ".txt\r\neditor\r\ntext.ico\r\n\r\n.log\r\n",
         {E(".txt", "editor", "text.ico"), E(".log", ".log", ".log")}},
        {"an extra empty line makes an empty entry", head + ".txt\r\neditor\r\ntext.ico\r\n\r\n\r\n",
         {E(".txt", "editor", "text.ico"), E("", "", "")}},
        {"only the comments", head, {}},
        {"fewer lines than the comments", "//one comment\r\n", {}},
        {"an empty file", "", {}},
        {"lone LF and lone CR end lines", "//a\n//b\r.txt\neditor\rtext.ico\n\n", {E(".txt", "editor", "text.ico")}},
        {"the old code page", head + ".txt\r\n\x8f\xe0\xae\xa3\xe0\xa0\xac\xac\xa0\r\ntext.ico\r\n\r\n",
         {E(".txt", "Программа", "text.ico")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadAssociations(c.data), c.table) << c.what;
}

TEST(Associations, ReadsAHundredEntriesAndLinesOf255Characters)
{
    QByteArray data = head;
    for (int i = 0; i < 130; ++i)
        data += QStringLiteral(".e%1\r\nprog%1\r\nicon%1.ico\r\n\r\n").arg(i).toUtf8();
    const TAssocTable table = ReadAssociations(data);
    ASSERT_EQ(table.size(), MaxAssociations);
    EXPECT_EQ(table.last(), E(".e99", "prog99", "icon99.ico"));

    const QByteArray longProgram(300, 'p');
    const TAssocTable cut = ReadAssociations(head + ".txt\r\n" + longProgram + "\r\ntext.ico\r\n\r\n");
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut[0].Program, QString(255, u'p'));
    EXPECT_EQ(cut[0].Icon, QStringLiteral("text.ico"));
}

TEST(Associations, FileIsWrittenAndReadBack)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("prog/QORConf"));
    const QString path = QStringLiteral("C:\\prog\\QORConf\\Associations.cfg");
    TAssocTable table;
    EXPECT_FALSE(ReadAssociationsFile(path, &table));
    const TAssocTable written{E(".txt", "editor", "text.ico"), E(".htm", "TYPE", NewAssociationIcon().toUtf8())};
    ASSERT_EQ(WriteAssociationsFile(path, written), os2::NO_ERROR);
    const QByteArray bytes = drive.read(QStringLiteral("prog/QORConf/Associations.cfg"));
    EXPECT_TRUE(bytes.contains("\r\n//file extension, program, pictogram. Base folder specified in \"ITheme\" "
                               "variable in \"brenvik.cfg\"\r\n.txt\r\neditor\r\ntext.ico\r\n\r\n.htm\r\n"));
    ASSERT_TRUE(ReadAssociationsFile(path, &table));
    EXPECT_EQ(table, written);

    // A FIFO in the file's place is never waited on.
    drive.plantSpecialFiles(QStringLiteral("odd"), QStringLiteral(".cfg"));
    qor::testing::FailIfStuck guard;
    EXPECT_FALSE(ReadAssociationsFile(QStringLiteral("C:\\odd\\fifo.cfg"), &table));
    EXPECT_TRUE(table.isEmpty());
}

// The first entry in table order whose text ends the name and occurs in it nowhere
// earlier; names come lower-cased from the listing.
TEST(Associations, IndexFindsTheEntryOfAName)
{
    const TAssocTable table{
        E("/\\folder", "TYPE", "folder.ico"), // 0: a text no name ends with
        E(".gz", "xdg-open", "archive.ico"),  // 1
        E(".tar.gz", "tar", "tar.ico"),       // 2: never reached, .gz comes first
        E(".txt", "editor", "text.ico"),      // 3
        E("makefile", "editor", "make.ico"),  // 4
        E(".TXT", "never", "upper.ico"),      // 5: stored in capitals, matches no lower-cased name
        E(".txt", "second", "text2.ico"),     // 6: the first .txt wins
        E(".c", "editor", "c.ico"),           // 7
        E("", "", ""),                        // 8: an empty text matches nothing
        E(".tar.bz2", "tar", "tar.ico"),      // 9
    };
    const TAssocIndex index(table);
    const struct {
        const char* name;
        int entry;
    } cases[] = {
        {"notes.txt", 3},   {"a.txt.txt", -1},  {"txt", -1},       {".txt", 3},         {"backup.tar.gz", 1},
        {"makefile", 4},    {"gnumakefile", 4}, {"makefile.c", 7}, {"a.makefile", 4},   {"a.tar.bz2", 9},
        {"a.bz2", -1},      {"noext", -1},      {"", -1},          {"x.tar.bz2.c", 7},  {"folder", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.Find(QString::fromUtf8(c.name)), c.entry) << c.name;
    EXPECT_EQ(TAssocIndex().Find(QStringLiteral("a.txt")), -1);
}

// What opening a data file starts, for the file manager and the panel's documents alike: the
// program with the file, a .cmd program through the command processor; by the name in any
// case, never by the folder.
TEST(Associations, WhatOpeningAFileStarts)
{
    const TAssocTable table{
        E(".txt", "editor", "text.ico"),
        E(".log", "C:\\BIN\\SHOW.CMD", "log.ico"),
        E(".bat", "C:\\BIN\\RUN.Cmd", "bat.ico"),
    };
    const TAssocIndex index(table);
    const struct {
        const char* path;
        const char* program; // "": no entry
        QStringList arguments;
    } cases[] = {
        {"C:\\Docs\\todo.txt", "editor", {"C:\\Docs\\todo.txt"}},
        {"C:\\Docs\\My Notes.TXT", "editor", {"C:\\Docs\\My Notes.TXT"}},
        {"C:\\Docs\\run.log", "cmd.exe", {"/c", "C:\\BIN\\SHOW.CMD", "C:\\Docs\\run.log"}},
        {"C:\\Docs\\go.bat", "cmd.exe", {"/c", "C:\\BIN\\RUN.Cmd", "C:\\Docs\\go.bat"}},
        {"C:\\x.txt\\plain", "", {}},
        {"C:\\Docs\\notes.xyz", "", {}},
    };
    for (const auto& c : cases) {
        const std::optional<TAssociatedStart> start = AssociatedStart(table, index, QString::fromUtf8(c.path));
        ASSERT_EQ(start.has_value(), *c.program != 0) << c.path;
        if (start) {
            EXPECT_EQ(start->Program, QLatin1String(c.program)) << c.path;
            EXPECT_EQ(start->Arguments, c.arguments) << c.path;
        }
    }
}

// A file no entry names a program for opens by what it holds: a script or a binary the user
// may run starts itself, a text opens in the editor of the program folder (a permission
// alone, as every file of a FAT drive has, makes no program), anything else opens nothing
// and is told; what is no regular file is not even read.
TEST(Associations, WhatOpensAFileWithoutAnEntry)
{
    TempDrive drive;
    const FileToOpen cases[] = {
        {"run.sh", "#!/bin/sh\necho hi\n", true, TUnassociatedStart::Itself},
        {"tool", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10), true, TUnassociatedStart::Itself},
        {"draft.sh", "#!/bin/sh\necho hi\n", false, TUnassociatedStart::Editor},
        {"notes.xyz", "plain words\r\n\ta tab, a page\f and the old end\x1a", false, TUnassociatedStart::Editor},
        {"fat.txt", "on a FAT drive every file may be run\n", true, TUnassociatedStart::Editor},
        {"cyrillic.doc", "\x8f\xe0\xa8\xa2\xa5\xe2 \xd0\x9c\xd0\xb8\xd1\x80\n", false, TUnassociatedStart::Editor},
        {"empty.new", "", false, TUnassociatedStart::Editor},
        {"photo.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false, TUnassociatedStart::NoProgram},
        {"bell.dat", "text with a bell \x07 in it", false, TUnassociatedStart::NoProgram},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.writeIn(drive);
        const TUnassociatedStart start = UnassociatedStart(path, QStringLiteral("C:\\prog\\"));
        EXPECT_EQ(start.Start, c.start);
        if (c.start == TUnassociatedStart::Itself) {
            EXPECT_EQ(start.Program, path);
            EXPECT_TRUE(start.Arguments.isEmpty());
        }
        if (c.start == TUnassociatedStart::Editor) {
            EXPECT_EQ(start.Program, QStringLiteral("C:\\prog\\editor.exe"));
            EXPECT_EQ(start.Arguments, QStringList{path});
        }
    }
    for (const QString& name : drive.plantSpecialFiles(QStringLiteral("Special")))
        EXPECT_EQ(UnassociatedStart(QStringLiteral("C:\\Special\\") + name, QStringLiteral("C:\\prog\\")).Start,
                  TUnassociatedStart::Unreadable)
            << name.toStdString();
    EXPECT_EQ(UnassociatedStart(QStringLiteral("C:\\Docs\\missing.txt"), QStringLiteral("C:\\prog\\")).Start,
              TUnassociatedStart::Unreadable);
}

// Where the user's default application for the file's type is set, it opens the file: a
// text and a picture of no entry too; a program the user may run still starts itself.
TEST(Associations, TheUsersDefaultApplicationOpensAFileWithoutAnEntry)
{
    TempDrive drive;
    const QStringList types{QStringLiteral("application/vnd.oasis.opendocument.text"), QStringLiteral("image/png"),
                            QStringLiteral("text/plain"), QStringLiteral("application/x-shellscript")};
    qor::testing::StandInApplication app(QStringLiteral("Opener"), types, types);
    const FileToOpen cases[] = {
        {"letter.odt", "PK\x03\x04", false, TUnassociatedStart::Application},
        {"photo.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false, TUnassociatedStart::Application},
        {"notes.xyz", "plain words\n", false, TUnassociatedStart::Application},
        {"run.sh", "#!/bin/sh\necho hi\n", true, TUnassociatedStart::Itself},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.writeIn(drive);
        const TUnassociatedStart start = UnassociatedStart(path, QStringLiteral("C:\\prog\\"));
        EXPECT_EQ(start.Start, c.start);
        if (c.start == TUnassociatedStart::Application) {
            EXPECT_EQ(start.Program, app.id());
            EXPECT_EQ(start.Name, QStringLiteral("Opener"));
            EXPECT_EQ(start.Arguments, QStringList{path});
        }
    }
}

// What is told names the file's kind and where a program is set for it, in the words of the
// file manager's menus as the language file gives them.
TEST(Associations, WhatIsToldWhenNothingOpensAFile)
{
    TempDrive drive;
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=en_en\r\n");
    drive.write(QStringLiteral("qor/Languages/en_en.nls"),
                "popupmenuOpenWith=Open ~with\r\nmenuEditAssoc2=Choose program\r\n"
                "qorNoProgramForKind=Nothing opens %1 files: %2 > %3.\r\n"
                "qorNoProgramForName=Nothing opens it: %1 > %2.\r\n");
    EXPECT_EQ(NoProgramText(QStringLiteral("C:\\Docs\\photo.PNG")),
              QStringLiteral("Nothing opens .PNG files: Open with > Choose program."));
    EXPECT_EQ(NoProgramText(QStringLiteral("C:\\Docs\\a.b\\blob")),
              QStringLiteral("Nothing opens it: Open with > Choose program."));
    // A kind that holds a control character shows it as names show it.
    EXPECT_EQ(NoProgramText(QStringLiteral("C:\\Docs\\x.a\tb")),
              QStringLiteral("Nothing opens .a\\tb files: Open with > Choose program."));
}
