/*
 * Tests the functions that name and create new files and shortcuts in a folder: numbered empty
 * files written from templates, duplicates prefixed "[Copy n]", shortcut files suffixed " (n)",
 * the check on typed names, and the fields proposed for new and dropped shortcuts. Each file test
 * builds a TempDrive, whose "Work/..." paths the code sees under C:\Work\, then calls the
 * functions and compares the names they report and the bytes read back.
 */
#include "file-manager/NewObjects.h"

#include "platform/testing/TempDrive.h"

#include <gtest/gtest.h>

using namespace brenvik;
using qor::testing::TempDrive;

namespace {

// The folder new objects are made in.
const QString NewObjectsFolder = QStringLiteral("C:\\Work\\");

// Builds each candidate name with NewFileName from the counter CreateNumberedFile passes, writes
// NewFileTemplate(kind) under the name it settles on, and adds a failure unless the call returns
// NO_ERROR.
QString Created(TNewFile kind)
{
    QString name;
    EXPECT_EQ(CreateNumberedFile(NewObjectsFolder, [kind](int64_t n) { return NewFileName(kind, n); },
                                 NewFileTemplate(kind), &name),
              os2::NO_ERROR);
    return name;
}

} // namespace

// Each new file takes the first number whose name nothing holds: a hidden file, a folder
// or another case of the name blocks it as well.
TEST(NewObjects, NewFilesTakeTheFirstFreeNumber)
{
    // Number 0 of the web page is held by a folder, help number 0 by a file in another case, and
    // text number 1 by a file.
    TempDrive drive;
    drive.mkdir(QStringLiteral("Work/Empty web_page0.htm"));
    drive.write(QStringLiteral("Work/EMPTY HELP 0.IPF"), "x");
    drive.write(QStringLiteral("Work/Empty Text 1.txt"), "one");

    // Text 0 is free, so it is taken; the next text call finds 0 and 1 held and takes 2. Web page
    // 0 is blocked by the folder and help 0 by the upper-case name, so both get 1.
    EXPECT_EQ(Created(TNewFile::Text), QStringLiteral("Empty Text 0.txt"));
    EXPECT_EQ(Created(TNewFile::Text), QStringLiteral("Empty Text 2.txt"));
    EXPECT_EQ(Created(TNewFile::WebPage), QStringLiteral("Empty web_page1.htm"));
    EXPECT_EQ(Created(TNewFile::HelpSource), QStringLiteral("Empty Help 1.ipf"));
    // A new text file is empty, and the files that blocked numbers keep their bytes, so numbering
    // never writes over them.
    EXPECT_EQ(drive.read(QStringLiteral("Work/Empty Text 0.txt")), QByteArray());
    EXPECT_EQ(drive.read(QStringLiteral("Work/Empty Text 1.txt")), QByteArray("one"));
    EXPECT_EQ(drive.read(QStringLiteral("Work/EMPTY HELP 0.IPF")), QByteArray("x"));

    // A folder that does not exist fails with ERROR_PATH_NOT_FOUND.
    QString name;
    EXPECT_EQ(CreateNumberedFile(QStringLiteral("C:\\Missing\\"), [](int64_t n) { return NewFileName(TNewFile::Text, n); },
                                 QByteArray(), &name),
              os2::ERROR_PATH_NOT_FOUND);
}

TEST(NewObjects, TemplatesByteForByte)
{
    // The folder is made first; the templates are compared byte for byte, CRLF line ends included.
    TempDrive drive;
    drive.mkdir(QStringLiteral("Work"));
    Created(TNewFile::WebPage);
    Created(TNewFile::HelpSource);
    EXPECT_EQ(drive.read(QStringLiteral("Work/Empty web_page0.htm")),
              QByteArray("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
                         "<HTML>\r\n<HEAD>\r\n<TITLE>Empty WWW page title</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
                         "Here will be your text\r\n<p>Text. Text. Text.\r\n</BODY>\r\n</HTML>\r\n"));
    EXPECT_EQ(drive.read(QStringLiteral("Work/Empty Help 0.ipf")),
              QByteArray(":userdoc.\r\n:title. Help title\r\n:h1. :p. Help topic 1\r\n:euserdoc.\r\n"));
}

// A duplicate's number counts again for every name; the copy holds the item's contents and
// replaces nothing.
TEST(NewObjects, DuplicatesOfDuplicates)
{
    TempDrive drive;
    drive.write(QStringLiteral("Work/a.txt"), "A");
    drive.write(QStringLiteral("Work/tree/inner/z.txt"), "Z");
    const QString copy = QStringLiteral("Copy");
    QString name;
    // The first duplicate of a.txt is "[Copy 0] a.txt" and the second "[Copy 1] a.txt";
    // duplicating "[Copy 0] a.txt" counts from 0 again and adds a second prefix.
    ASSERT_EQ(DuplicateItem(NewObjectsFolder, QStringLiteral("a.txt"), copy, &name), os2::NO_ERROR);
    EXPECT_EQ(name, QStringLiteral("[Copy 0] a.txt"));
    ASSERT_EQ(DuplicateItem(NewObjectsFolder, QStringLiteral("a.txt"), copy, &name), os2::NO_ERROR);
    EXPECT_EQ(name, QStringLiteral("[Copy 1] a.txt"));
    ASSERT_EQ(DuplicateItem(NewObjectsFolder, QStringLiteral("[Copy 0] a.txt"), copy, &name), os2::NO_ERROR);
    EXPECT_EQ(name, QStringLiteral("[Copy 0] [Copy 0] a.txt"));
    EXPECT_EQ(drive.read(QStringLiteral("Work/[Copy 0] [Copy 0] a.txt")), QByteArray("A"));
    // A folder's duplicate holds its nested contents.
    ASSERT_EQ(DuplicateItem(NewObjectsFolder, QStringLiteral("tree"), copy, &name), os2::NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("Work/[Copy 0] tree/inner/z.txt")), QByteArray("Z"));
}

// New shortcut files never replace a file: the name, then "name (2)", "name (3)".
TEST(NewObjects, NewShortcutsTakeTheNextFreeName)
{
    TempDrive drive;
    drive.write(QStringLiteral("Work/Makefile"), "all:");
    drive.write(QStringLiteral("Work/Makefile (2)"), "other");
    // DroppedShortcut cuts "Makefile.am" at its first dot to "Makefile"; that name and "Makefile
    // (2)" are held, so the shortcut becomes "Makefile (3)" and the original file keeps its
    // contents.
    const TDroppedShortcut dropped = DroppedShortcut(QStringLiteral("C:\\Src\\Makefile.am"), false);
    QString name;
    ASSERT_EQ(CreateNumberedShortcut(NewObjectsFolder, dropped.FileName, dropped.Shortcut, &name), os2::NO_ERROR);
    EXPECT_EQ(name, QStringLiteral("Makefile (3)"));
    EXPECT_EQ(drive.read(QStringLiteral("Work/Makefile")), QByteArray("all:"));
    // A free name is used as it stands, with no suffix.
    ASSERT_EQ(CreateNumberedShortcut(NewObjectsFolder, QStringLiteral("Fresh"), dropped.Shortcut, &name), os2::NO_ERROR);
    EXPECT_EQ(name, QStringLiteral("Fresh"));
}

// Typed answers name one entry of the listed folder, nothing outside it.
TEST(NewObjects, PlainNames)
{
    const struct {
        const char* answer;
        bool plain;
    } cases[] = {
        {"new", true},      {"a b.txt", true},  {".hidden", true}, {"Новая", true}, {"..\\x", false},
        {"a\\b", false},    {"C:\\y", false},   {"C:", false},     {"a/b", false},  {"..", false},
        {".", false},       {"a*", false},      {"a?", false},     {"a|b", false},  {"\"q\"", false},
        {"<a>", false},     {"line\nbreak", false}, {"", false},
    };
    // Names with spaces, a leading dot or non-Latin letters pass; backslash or slash, a drive
    // prefix, "." or "..", wildcards, a pipe, quotes, angle brackets, a line break or an empty
    // answer fail.
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainName(QString::fromUtf8(c.answer)), c.plain) << c.answer;
}

// The new-shortcut command's proposal: programs by their extension in any case, anything
// else as a folder shortcut.
TEST(NewObjects, NewShortcutFields)
{
    const QString folder = QStringLiteral("C:\\Apps\\");
    const QString shortcutFor = QStringLiteral("Shortcut for");
    const struct {
        const char* name;
        const char* fileName;
        const char* type;
        const char* object;
        const char* work;
    } cases[] = {
        {"TOOL.EXE", "Shortcut for TOOL", "APP", "TOOL.EXE", "C:\\Apps\\"},
        {"setup.cmd", "Shortcut for setup", "APP", "setup.cmd", "C:\\Apps\\"},
        {"SETUP.CMD", "Shortcut for SETUP", "APP", "SETUP.CMD", "C:\\Apps\\"},
        {"run.me.bat", "Shortcut for run", "APP", "run.me.bat", "C:\\Apps\\"},
        {"archive.tar.gz", "Shortcut for archive.tar.gz", "FOLDER", "C:\\Apps\\archive.tar.gz\\",
         "C:\\Apps\\archive.tar.gz\\"},
        {"exe", "Shortcut for exe", "FOLDER", "C:\\Apps\\exe\\", "C:\\Apps\\exe\\"},
    };
    // "run.me.bat" ends in ".bat", so it is APP and its file name is cut at the first dot to
    // "Shortcut for run"; "archive.tar.gz" and "exe" end in no program extension, so they keep the
    // whole name and point to the folder path with a trailing backslash.
    for (const auto& c : cases) {
        const TNewShortcut s = NewShortcutFor(folder, QString::fromUtf8(c.name), shortcutFor);
        EXPECT_EQ(s.FileName, QString::fromUtf8(c.fileName)) << c.name;
        EXPECT_EQ(s.LinkType, QString::fromUtf8(c.type)) << c.name;
        EXPECT_EQ(s.ObjectName, QString::fromUtf8(c.object)) << c.name;
        EXPECT_EQ(s.WorkFolder, QString::fromUtf8(c.work)) << c.name;
    }
}

// What a link drop writes: a folder as "[name]", anything else by its name cut at the
// first dot.
TEST(NewObjects, DroppedShortcutNames)
{
    const struct {
        const char* path;
        bool folder;
        const char* fileName;
        const char* type;
        const char* object;
        const char* work;
    } cases[] = {
        {"C:\\WORK", true, "[WORK]", "FOLDER", "C:\\WORK\\", "C:\\WORK\\"},
        {"C:\\APPS\\TOOL.EXE", false, "TOOL", "APP", "C:\\APPS\\TOOL.EXE", "C:\\APPS\\"},
        {"D:\\x\\archive.tar.gz", false, "archive", "APP", "D:\\x\\archive.tar.gz", "D:\\x\\"},
        {"D:\\x\\README", false, "README", "APP", "D:\\x\\README", "D:\\x\\"},
        {"D:\\x\\.profile", false, ".profile", "APP", "D:\\x\\.profile", "D:\\x\\"},
    };
    // A folder gets "[WORK]" and a trailing backslash on its paths; a file's name is cut at its
    // first dot, though ".profile" stays whole, and its working folder is its own folder with a
    // trailing backslash. Parameters are always empty.
    for (const auto& c : cases) {
        const TDroppedShortcut d = DroppedShortcut(QString::fromUtf8(c.path), c.folder);
        EXPECT_EQ(d.FileName, QString::fromUtf8(c.fileName)) << c.path;
        EXPECT_EQ(d.Shortcut.type, QString::fromUtf8(c.type)) << c.path;
        EXPECT_EQ(d.Shortcut.objectName, QString::fromUtf8(c.object)) << c.path;
        EXPECT_EQ(d.Shortcut.workFolder, QString::fromUtf8(c.work)) << c.path;
        EXPECT_EQ(d.Shortcut.parameters, QString()) << c.path;
    }
}

// The program path the shortcut dialog saves is rebuilt from the working folder and the
// name; other types keep the name as it stands.
TEST(NewObjects, ShortcutObjectLine)
{
    const struct {
        const char* type;
        const char* folder;
        const char* name;
        const char* line;
    } cases[] = {
        {"APP", "C:\\Apps", "TOOL.EXE", "C:\\Apps\\TOOL.EXE"},
        {"APP", "C:\\", "TOOL.EXE", "C:\\TOOL.EXE"},
        {"APP", "C:", "TOOL.EXE", "C:TOOL.EXE"},
        {"APP", "", "TOOL.EXE", "TOOL.EXE"},
        {"APP", "C:\\Apps", "", "C:\\Apps"},
        {"QOR", "C:\\qor", "editor", "editor"},
        {"FOLDER", "D:\\WORK\\", "D:\\WORK\\", "D:\\WORK\\"},
        {"app", "C:\\Apps", "TOOL.EXE", "TOOL.EXE"},
    };
    // Only the type "APP", in exactly that case, joins folder and name; a backslash goes between
    // them only when the folder ends with neither a backslash nor a colon. An empty folder gives
    // the name alone, an empty name the folder alone, and "app" keeps the name.
    for (const auto& c : cases)
        EXPECT_EQ(ShortcutObjectLine(QString::fromUtf8(c.type), QString::fromUtf8(c.folder), QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.line))
            << c.type << " " << c.folder << " " << c.name;
}
