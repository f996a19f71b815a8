/*
 * Tests the naming rules used when opening items: the kind of opening a file name gets from its
 * extension, how a path splits into folder and name, how a tool value becomes a path against the
 * program folder, and which names an archive may take. Each test walks a table of cases and tags
 * every failure with its input.
 */
#include "file-manager/OpeningRules.h"

#include "platform/testing/TempDrive.h"

#include <gtest/gtest.h>

using namespace brenvik;

// The cases show that only the last extension counts, in any letter case: "REPORT.EXE.TXT" is
// data, a bare "EXE" with no dot is data, and ".cmd" alone is still a command file.
TEST(OpeningRules, TheNamesLastExtensionDecides)
{
    const struct {
        const char* name;
        TOpenKind kind;
    } cases[] = {
        {"TOOL.EXE", TOpenKind::Program},       {"tool.exe", TOpenKind::Program},
        {"old.Com", TOpenKind::Program},        {"START.BAT", TOpenKind::Program},
        {"SETUP.CMD", TOpenKind::CommandFile},  {"my setup.cmd", TOpenKind::CommandFile},
        {"REPORT.EXE.TXT", TOpenKind::DataFile}, {"notes.txt", TOpenKind::DataFile},
        {"EXE", TOpenKind::DataFile},           {"archive.exe.gz", TOpenKind::DataFile},
        {"run", TOpenKind::DataFile},           {".cmd", TOpenKind::CommandFile},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenKindOfName(QString::fromUtf8(c.name)), c.kind) << c.name;
}

TEST(OpeningRules, PartsOfAPath)
{
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"D:\\APPS\\TOOL.EXE", "D:\\APPS\\", "TOOL.EXE"},
        {"D:\\TOOL.EXE", "D:\\", "TOOL.EXE"},
        {"D:TOOL.EXE", "D:", "TOOL.EXE"},
        {"tool.exe", "", "tool.exe"},
        {"Utils\\sorvak.exe", "Utils\\", "sorvak.exe"},
    };
    // The folder part keeps its trailing "\" or the drive's ":", so "D:TOOL.EXE" gives "D:", and a
    // bare name gives an empty folder.
    for (const auto& c : cases) {
        EXPECT_EQ(FolderPartOf(QLatin1String(c.path)), QLatin1String(c.folder)) << c.path;
        EXPECT_EQ(NameOf(QLatin1String(c.path)), QLatin1String(c.name)) << c.path;
    }
    // The extension keeps its dot and its case; a name without a dot has none.
    EXPECT_EQ(ExtensionOf(QStringLiteral("a.b.Txt")), QStringLiteral(".Txt"));
    EXPECT_EQ(ExtensionOf(QStringLiteral("makefile")), QString());
}

// A tool with a drive is used as it is, one in the program folder from there (also when
// installed without ".exe"), any other by its name, as bare program names are found.
TEST(OpeningRules, ToolPaths)
{
    qor::testing::TempDrive drive;
    drive.write(QStringLiteral("prog/find.exe"), "f");
    drive.write(QStringLiteral("prog/editor"), "e");
    drive.write(QStringLiteral("prog/tools/view"), "v");
    const QString folder = QStringLiteral("C:\\prog\\");
    // "FIND.EXE" keeps the typed case; "editor.exe" is resolved because "prog/editor" exists;
    // "tools\none.exe" exists nowhere, so it stays as typed.
    const struct {
        const char* value;
        const char* path;
    } cases[] = {
        {"C:\\TOOLS\\FIND.EXE", "C:\\TOOLS\\FIND.EXE"},
        {"d:find.exe", "d:find.exe"},
        {"find.exe", "C:\\prog\\find.exe"},
        {"FIND.EXE", "C:\\prog\\FIND.EXE"},
        {"editor", "C:\\prog\\editor"},
        {"editor.exe", "C:\\prog\\editor.exe"},
        {"tools\\view", "C:\\prog\\tools\\view"},
        {"catfish", "catfish"},
        {"tools\\none.exe", "tools\\none.exe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolPath(folder, QLatin1String(c.value)), QLatin1String(c.path)) << c.value;
}

TEST(OpeningRules, ArchiveNamesArePlainNames)
{
    for (const char* name : {"new", "my archive.zip", "a.b", "...", "~x"})
        EXPECT_TRUE(IsPlainName(QLatin1String(name))) << name;
    // Empty names, dot names, "/" or "\" separators and a drive prefix are all refused.
    for (const char* name : {"", ".", "..", "..\\up", "sub\\x", "sub/x", "C:x", "/etc/x"})
        EXPECT_FALSE(IsPlainName(QLatin1String(name))) << name;
    // A new name keeps the control characters the old one had, and gets no others.
    EXPECT_FALSE(IsPlainName(QStringLiteral("tab\tbed")));
    EXPECT_TRUE(IsPlainName(QStringLiteral("tab\tbed 2"), QStringLiteral("tab\tbed")));
    EXPECT_FALSE(IsPlainName(QStringLiteral("tab\tbed\n2"), QStringLiteral("tab\tbed")));
    // A separator is refused even when the control characters match the old name.
    EXPECT_FALSE(IsPlainName(QStringLiteral("tab\t/bed"), QStringLiteral("tab\tbed")));
}
