/*
 * Tests how the contents of brenvik.cfg are built from a settings state. BrenvikCfgLines turns a
 * TBrenvikCfgState into the file's 27 lines, and SaveBrenvikCfg writes them to
 * qor/QORConf/brenvik.cfg on a TempDrive. Fields the state carries are written from it. Keys the
 * program never changes are taken from the file already on disk, or from built-in values when
 * there is none. Lines of unknown keys are dropped.
 */
#include "file-manager/BrenvikSettings.h"

#include "platform/testing/TempDrive.h"

#include <gtest/gtest.h>

using namespace brenvik;
using qor::testing::TempDrive;

namespace {

// A state with only the six fields set here; every other field keeps its default.
TBrenvikCfgState FromWindow()
{
    TBrenvikCfgState s;
    s.ShowInfoPanel = false;
    s.ShowStatus = true;
    s.ShowButtons = false;
    s.ViewType = vtSmallIcons;
    s.Theme = QStringLiteral("Default_theme");
    s.ITheme = QStringLiteral("Warp");
    return s;
}

} // namespace

TEST(BrenvikSettings, FromAMissingFile)
{
    TempDrive drive;
    // The folder exists but brenvik.cfg does not, so every carried-over key falls back to its
    // built-in value (id_diz empty, WaitForPreview 1000, NaturalOrder 1), and the save has a
    // folder to write into.
    drive.mkdir(QStringLiteral("qor/QORConf"));
    const QStringList lines = BrenvikCfgLines(FromWindow());
    // That is one leading comment line followed by the 26 lines compared below.
    ASSERT_EQ(lines.size(), 27);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("//")));
    EXPECT_EQ(lines.mid(1), (QStringList{
                                "//Directory (Folder) description file",
                                "id_diz=",
                                "//Show InfoPanel 1/0",
                                "ShowInfoPanel=0",
                                "//Show Status 1/0",
                                "ShowStatus=1",
                                "//Show Buttons 1/0",
                                "ShowButtons=0",
                                "ShowButtonsText=0",
                                "//preview wait time",
                                "WaitForPreview=1000",
                                "//Type of View 0-pictograms, 1-tiles, 2-small icons, 3-columns, 4-text",
                                "ViewType=2",
                                "//theme (pictures on tool-buttons, logo, colors)",
                                "Theme=Default_theme",
                                "//pictograms for filetypes theme",
                                "ITheme=Warp",
                                "//additional utilities",
                                "//Search",
                                "FindUtil=",
                                "//text editor",
                                "TextUtil=",
                                "//archiver",
                                "Archiver=",
                                "//Order of names 1-numbers by their value, 0-character by character",
                                "NaturalOrder=1",
                            }));
    ASSERT_EQ(SaveBrenvikCfg(FromWindow()), os2::NO_ERROR);
    // The file on disk uses CRLF line ends, and vtSmallIcons is written as its number, 2.
    EXPECT_TRUE(drive.read(QStringLiteral("qor/QORConf/brenvik.cfg")).contains("\r\nViewType=2\r\n"));
}

// Keys the program never changes keep what the file says just before the write; lines of
// other keys are not kept.
TEST(BrenvikSettings, CarriesOverWhatTheProgramDoesNotChange)
{
    TempDrive drive;
    drive.write(QStringLiteral("qor/QORConf/brenvik.cfg"),
                "id_diz=descript.ion\r\nShowButtonsText=\r\nWaitForPreview=0\r\nFindUtil=find.exe\r\n"
                "TextUtil=editor\r\nArchiver=zip\r\nViewType=4\r\nTheme=Old\r\nMyOwnKey=1\r\n");
    QStringList lines = BrenvikCfgLines(FromWindow());
    // The file's empty ShowButtonsText= comes out as 0, while its WaitForPreview=0 is kept as it
    // stands.
    for (const char* line : {"id_diz=descript.ion", "ShowButtonsText=0", "WaitForPreview=0", "FindUtil=find.exe",
                             "TextUtil=editor", "Archiver=zip", "ViewType=2", "Theme=Default_theme"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line;
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("MyOwnKey")));

    // The settings dialog sets the two tools itself; a view type out of range writes 0.
    TBrenvikCfgState fromDialog = FromWindow();
    fromDialog.FindUtil = QStringLiteral("c:\\tools\\seek.exe");
    fromDialog.TextUtil = QString();
    // There are five view types, 0 to 4, so 7 falls outside that range.
    fromDialog.ViewType = 7;
    lines = BrenvikCfgLines(fromDialog);
    for (const char* line : {"FindUtil=c:\\tools\\seek.exe", "TextUtil=", "Archiver=zip", "ViewType=0"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line;

    // Each line is a short string.
    fromDialog.TextUtil = QString(300, u'e');
    // Index 22 is the TextUtil line: "TextUtil=" plus 300 characters makes 309, which is cut to
    // 255.
    EXPECT_EQ(BrenvikCfgLines(fromDialog)[22].size(), 255);
}
