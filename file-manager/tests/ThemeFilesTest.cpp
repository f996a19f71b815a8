#include "file-manager/ThemeFiles.h"

#include "platform/os/Paths.h"
#include "platform/testing/PlantedFile.h"
#include "platform/testing/TempDrive.h"

#include <gtest/gtest.h>

using namespace brenvik;
using qor::testing::TempDrive;

namespace {

// A home folder with the theme "Blue_theme"; the current folder C:\Work.
struct Drive : TempDrive {
    Drive()
    {
        write(QStringLiteral("qor/Bitmaps/Blue_theme/Theme.cfg"),
              "//colours\r\n"
              "TOOLBARCOLOR=255\r\n"
              "ToolbarColor=13553358\r\n"
              "FileListColor=-5\r\n"
              "FileListTextColor=blue\r\n"
              "ToolbarSize=70000\r\n"
              "ShowButtonsText=0\r\n"
              "ToolBarImage=back.bmp\r\n"
              "/InfobarColor=1\r\n"
              "InfobarColor =2\r\n"
              "InfobarTextColor=$FF\r\n");
        write(QStringLiteral("Work/Theme.cfg"), "ToolBarImage=here.bmp\r\nToolbarColor=99\r\nToolbarSize=24\r\n");
        mkdir(QStringLiteral("prog/Bitmaps"));
        os2::DosSetCurrentDir(QStringLiteral("C:\\Work"));
    }
    ~Drive() { os2::DosSetCurrentDir(QStringLiteral("C:\\")); }
};

} // namespace

// Keys match without regard to the case of A to Z, the first matching line counts, a value
// that is no number reads 0; numbers are the settings files' (a "$" hexadecimal).
TEST(ThemeFiles, ReadersOfOneThemeFile)
{
    Drive drive;
    const QString t = QStringLiteral("Blue_theme");
    EXPECT_EQ(ReadThemeLong(t, QStringLiteral("ToolbarColor")), 255);
    EXPECT_EQ(ReadThemeLong(t, QStringLiteral("FileListColor")), -5);
    EXPECT_EQ(ReadThemeLong(t, QStringLiteral("FileListTextColor")), 0);
    EXPECT_EQ(ReadThemeLong(t, QStringLiteral("InfobarColor")), 0); // "InfobarColor " is another key
    EXPECT_EQ(ReadThemeLong(t, QStringLiteral("InfobarTextColor")), 255);
    EXPECT_EQ(ReadThemeValue(t, QStringLiteral("toolbarimage")), QStringLiteral("back.bmp"));
    EXPECT_EQ(ReadThemeValue(t, QStringLiteral("ToolbarColor")), QStringLiteral("255"));
    EXPECT_EQ(ReadThemeValue(t, QStringLiteral("Missing")), QString());
    EXPECT_EQ(ThemeFilePath(t), QStringLiteral("C:\\qor\\Bitmaps\\Blue_theme\\Theme.cfg"));
}

// Sizes through GetThemeInt: 0, no number or a missing key give the default; a number
// beyond 16 bits keeps its low 16 bits.
TEST(ThemeFiles, SizesAndTheirDefaults)
{
    Drive drive;
    const struct {
        const char* lines;
        int16_t size;
    } cases[] = {
        {"ToolbarSize=0\r\n", 36},
        {"ToolbarSize=70000\r\n", 4464},
        {"ToolbarSize=24\r\nToolbarSize=48\r\n", 24},
        {"ToolbarSize=big\r\n", 36},
        {"ShowButtonsText=1\r\n", 36},
        {"toolbarsize=-2\r\n", -2},
    };
    for (const auto& c : cases) {
        drive.write(QStringLiteral("qor/Bitmaps/Size_theme/Theme.cfg"), c.lines);
        EXPECT_EQ(GetThemeInt(QStringLiteral("Size_theme"), QStringLiteral("ToolbarSize"), 36), c.size) << c.lines;
    }
    EXPECT_EQ(ReadThemeInt(QStringLiteral("Size_theme"), QStringLiteral("ShowButtonsText")), 0);
}

// Without a theme file below the home folder only the picture of the tool bar comes from a
// "Theme.cfg" in the current folder: colours and sizes read 0. A name that would leave the
// Bitmaps folder names no theme file.
TEST(ThemeFiles, MissingThemeFile)
{
    Drive drive;
    for (const char* theme : {"Gone_theme", "..", "..\\Blue_theme", ""}) {
        SCOPED_TRACE(theme);
        const QString t = QLatin1String(theme);
        EXPECT_EQ(ReadThemeValue(t, QStringLiteral("ToolBarImage")), QStringLiteral("here.bmp"));
        EXPECT_EQ(ReadThemeLong(t, QStringLiteral("ToolbarColor")), 0);
        EXPECT_EQ(ReadThemeInt(t, QStringLiteral("ToolbarSize")), 0);
        EXPECT_EQ(GetThemeInt(t, QStringLiteral("ToolbarSize"), 36), 36);
    }
    EXPECT_EQ(ThemeFilePath(QStringLiteral("..")), QString());
    os2::DosSetCurrentDir(QStringLiteral("C:\\"));
    EXPECT_EQ(ReadThemeValue(QStringLiteral("Gone_theme"), QStringLiteral("ToolBarImage")), QString());
}

// The window takes a theme from one reading of its file: a change after it is seen by the
// next reading only.
TEST(ThemeFiles, OneReadingAnswersEveryLookUp)
{
    Drive drive;
    const ThemeFile theme(QStringLiteral("Blue_theme"));
    const ThemeFile gone(QStringLiteral("Gone_theme"));
    drive.write(QStringLiteral("qor/Bitmaps/Blue_theme/Theme.cfg"), "ToolbarColor=1\r\n");
    drive.write(QStringLiteral("Work/Theme.cfg"), "ToolBarImage=later.bmp\r\n");
    EXPECT_TRUE(theme.Present());
    EXPECT_EQ(theme.ReadLong(QStringLiteral("ToolbarColor")), 255);
    EXPECT_EQ(theme.GetInt(QStringLiteral("ToolbarSize"), 36), 4464);
    EXPECT_EQ(theme.ReadInt(QStringLiteral("ShowButtonsText")), 0);
    EXPECT_EQ(theme.ReadValue(QStringLiteral("ToolBarImage")), QStringLiteral("back.bmp"));
    EXPECT_FALSE(gone.Present());
    EXPECT_EQ(gone.ReadValue(QStringLiteral("ToolBarImage")), QStringLiteral("here.bmp"));
    EXPECT_EQ(gone.ReadLong(QStringLiteral("ToolbarColor")), 0);
    EXPECT_EQ(ReadThemeLong(QStringLiteral("Blue_theme"), QStringLiteral("ToolbarColor")), 1);
    EXPECT_EQ(ReadThemeValue(QStringLiteral("Gone_theme"), QStringLiteral("ToolBarImage")), QStringLiteral("later.bmp"));
}

// Theme folders are the folders whose names end in "_theme", without regard to case; files
// of such a name and other folders are none.
TEST(ThemeFiles, ThemeFoldersBelowBitmaps)
{
    Drive drive;
    drive.mkdir(QStringLiteral("prog/Bitmaps/Default_theme"));
    drive.mkdir(QStringLiteral("prog/Bitmaps/Night_THEME"));
    drive.mkdir(QStringLiteral("prog/Bitmaps/dialogs"));
    drive.mkdir(QStringLiteral("prog/Bitmaps/theme"));
    drive.write(QStringLiteral("prog/Bitmaps/File_theme"), "not a folder");
    const QStringList found = ThemeFolders(QStringLiteral("C:\\prog\\"));
    EXPECT_EQ(QSet<QString>(found.begin(), found.end()), (QSet<QString>{"Default_theme", "Night_THEME"}));
    EXPECT_TRUE(ThemeFolders(QStringLiteral("C:\\nowhere\\")).isEmpty());
}

// Far above the pictures these tests plant.
constexpr qint64 PictureLimit = 1 << 20;

// A theme's pictures from one listing of its folder are the files a path names: the entry
// of that very name, else the lowest in byte order that matches without regard to case;
// nothing for a missing name, a folder, a FIFO, or a name no path could name alone.
TEST(ThemeFiles, PicturesFromOneListingOfTheFolder)
{
    Drive drive;
    const QString folder = QStringLiteral("prog/Bitmaps/Blue_theme/Brenvik/");
    drive.write(folder + QStringLiteral("copy.bmp"), "copy");
    drive.write(folder + QStringLiteral("Copy.bmp"), "Copy");
    drive.write(folder + QStringLiteral("move.BMP"), "move.BMP");
    drive.write(folder + QStringLiteral("Move.bmp"), "Move.bmp");
    drive.write(folder + QStringLiteral("MOVE.bmp"), "MOVE.bmp");
    qor::testing::Plant(drive, folder + QStringLiteral("find.bmp"), qor::testing::Planted::Folder);
    qor::testing::Plant(drive, folder + QStringLiteral("goup.bmp"), qor::testing::Planted::Fifo);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"copy.bmp", "copy"},     {"Copy.bmp", "Copy"}, {"COPY.BMP", "Copy"}, {"move.bmp", "MOVE.bmp"},
        {"delete.bmp", ""},       {"find.bmp", ""},     {"goup.bmp", ""},     {"backward.bmp", ""},
    };
    QStringList names;
    for (const auto& c : cases)
        names << QString::fromUtf8(c.name);
    const QList<QByteArray> read =
        ThemePictureFolder(QStringLiteral("C:\\prog\\Bitmaps\\BLUE_theme\\Brenvik\\")).read(names, PictureLimit);
    ASSERT_EQ(read.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(read[i], cases[i].bytes) << cases[i].name;
    EXPECT_EQ(ThemePictureFolder(QStringLiteral("C:\\prog\\Bitmaps\\Blue_theme\\Brenvik\\")).read({"copy.bmp"}, PictureLimit),
              QList<QByteArray>{"copy"});
    // A missing folder has no pictures; a path with a wildcard names no folder.
    EXPECT_EQ(ThemePictureFolder(QStringLiteral("C:\\nowhere\\")).read({"copy.bmp"}, PictureLimit), QList<QByteArray>{""});
    EXPECT_EQ(ThemePictureFolder(QStringLiteral("C:\\prog\\Bitmaps\\Blue_*\\Brenvik\\")).read({"copy.bmp"}, PictureLimit),
              QList<QByteArray>{""});
}
