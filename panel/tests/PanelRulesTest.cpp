// The panel's rules without windows: tolvane.cfg's sizes and switches, the program list
// and what a button starts, the bar's geometry and the clock's texts.
#include "panel/ClockText.h"
#include "panel/PanelConfig.h"
#include "panel/PanelGeometry.h"
#include "panel/ProgramCaptions.h"
#include "panel/ProgramList.h"

#include "platform/os/HostNames.h"
#include "platform/testing/TempDrive.h"

#include <gtest/gtest.h>

using namespace tolvane;
using qor::testing::TempDrive;

namespace {

const QString pf = QStringLiteral("C:\\qor\\");

// Writes the panel's settings file below the drive's qor folder, which the panel sees as its home
// C:\qor\, so each call replaces the whole tolvane.cfg that ReadPanelSize and ReadDrawersShown
// read.
void writeSettings(const TempDrive& drive, const QByteArray& text)
{
    drive.write(QStringLiteral("qor/QORConf/tolvane.cfg"), text);
}

void writeList(const TempDrive& drive, const QByteArray& text)
{
    drive.write(QStringLiteral("qor/QORConf/qpanel.progs"), text);
}

} // namespace

// Only the exact texts "size=small" and "Switches=no" change anything: "Small", "No", a space
// before the value or after it all leave the defaults, a full system icon and shown drawers, as an
// empty file does.
TEST(PanelConfig, SizeAndDrawerSwitchesAreComparedExactly)
{
    TempDrive drive;
    struct Case {
        const char* file;
        int systemIcon;
        int iconSize;
        bool small;
        bool drawers;
    } cases[] = {
        {"", 32, 32, false, true},
        {"size=small\r\nSwitches=no\r\n", 32, 16, true, false},
        {"size=small\r\n", 35, 17, true, true},  // halved downwards
        {"size=Small\r\nSwitches=No\r\n", 32, 32, false, true},
        {"size= small\r\nSwitches=no \r\n", 32, 32, false, true},
        {"size=normal\r\nSwitches=yes\r\n", 32, 32, false, true},
    };
    for (const Case& c : cases) {
        writeSettings(drive, c.file);
        // The system icon size is passed in, and IconSize is either that size or its half.
        const TPanelSize size = ReadPanelSize(c.systemIcon);
        EXPECT_EQ(size.IconSize, c.iconSize) << c.file;
        EXPECT_EQ(size.SmallPanel, c.small) << c.file;
        EXPECT_EQ(ReadDrawersShown(), c.drawers) << c.file;
    }
}

// The first read comes before any write, so it covers a missing file; the loop then covers an
// empty file and a lone comment with and without its line end.
TEST(PanelProgramList, MissingFileOrCommentOnlyGivesNoRecords)
{
    TempDrive drive;
    EXPECT_TRUE(ReadProgramList(ProgramListPath()).isEmpty());
    for (const char* text : {"", "//Programs on Panel\r\n", "//Programs on Panel"}) {
        writeList(drive, text);
        EXPECT_TRUE(ReadProgramList(ProgramListPath()).isEmpty()) << text;
    }
    EXPECT_EQ(ProgramListPath(), QStringLiteral("C:\\qor\\QORConf\\qpanel.progs"));
}

TEST(PanelProgramList, RecordsOfFiveLinesAndAShortLastOne)
{
    TempDrive drive;
    // After the comment line each record is five lines: type, icon, path, working folder,
    // parameters. The last record has only three lines before the end of the file, so its last two
    // fields come back empty.
    writeList(drive, "//comment\r\n"
                     "FOLDER\r\nFolder.ico\r\nD:\\Data\\\r\nD:\\Data\r\n\r\n"
                     "APP\r\n\r\nUtils\\calc.exe\r\nUtils\\\r\n -x \r\n"
                     "APP\r\nicons\\ed.ico\r\nC:\\ed.exe");
    const QVector<TPanelProgram> list = ReadProgramList(ProgramListPath());
    ASSERT_EQ(list.size(), 3);
    const QStringList expected[] = {
        {"FOLDER", "Folder.ico", "D:\\Data\\", "D:\\Data", ""},
        {"APP", "", "Utils\\calc.exe", "Utils\\", " -x "},  // values as they stand
        {"APP", "icons\\ed.ico", "C:\\ed.exe", "", ""},      // cut short by the end of the file
    };
    for (int i = 0; i < 3; ++i) {
        const TPanelProgram& p = list.at(i);
        // Records are numbered from 1 in file order, and the comment line is not counted.
        EXPECT_EQ(p.Index, i + 1);
        EXPECT_EQ((QStringList{p.ProgType, p.IconPath, p.Path, p.WorkDir, p.Params}), expected[i]) << i;
    }
}

// A relative path or folder is prefixed with the program folder (Utils\calc.exe becomes
// C:\qor\Utils\calc.exe). FOLDER starts brenvik.exe in the program folder, with the record's
// working folder as its parameters. Types are matched case by case, so "app" and "folder" start
// nothing. The icon is the record's icon file when one is given, else its path, prefixed the same
// way, even for a record that starts nothing.
TEST(PanelProgramList, WhatAButtonStartsAndShows)
{
    struct Case {
        TPanelProgram record;
        TProgramStart::TKind kind;
        const char* pgmName;
        const char* workDir;
        const char* params;
        const char* icon;
    } cases[] = {
        {{1, "APP", "", "D:\\Tools\\calc.exe", "D:\\Tools\\", "-a b"}, TProgramStart::Program,
         "D:\\Tools\\calc.exe", "D:\\Tools\\", "-a b", "D:\\Tools\\calc.exe"},
        {{2, "APP", "", "Utils\\calc.exe", "Utils\\", ""}, TProgramStart::Program, "C:\\qor\\Utils\\calc.exe",
         "C:\\qor\\Utils\\", "", "C:\\qor\\Utils\\calc.exe"},
        {{3, "FOLDER", "Folder.ico", "D:\\Data\\", "D:\\Data", ""}, TProgramStart::FileManager,
         "C:\\qor\\brenvik.exe", "C:\\qor\\", "D:\\Data", "C:\\qor\\Folder.ico"},
        {{4, "FOLDER", "", "root\\Home\\", "root\\Home", ""}, TProgramStart::FileManager, "C:\\qor\\brenvik.exe",
         "C:\\qor\\", "C:\\qor\\root\\Home", "C:\\qor\\root\\Home\\"},
        {{5, "app", "", "C:\\x.exe", "C:\\", ""}, TProgramStart::None, "", "", "", "C:\\x.exe"},
        {{6, "folder", "", "D:\\Data\\", "D:\\Data", ""}, TProgramStart::None, "", "", "", "D:\\Data\\"},
    };
    for (const Case& c : cases) {
        const TProgramStart start = ProgramStartOf(c.record, pf);
        EXPECT_EQ(start.Kind, c.kind) << c.record.Index;
        EXPECT_EQ(start.PgmName, QString::fromUtf8(c.pgmName)) << c.record.Index;
        EXPECT_EQ(start.WorkDir, QString::fromUtf8(c.workDir)) << c.record.Index;
        EXPECT_EQ(start.Params, QString::fromUtf8(c.params)) << c.record.Index;
        EXPECT_EQ(ProgramIconFile(c.record, pf), QString::fromUtf8(c.icon)) << c.record.Index;
    }
}

// A tip names the program or folder: a suite's program by its caption, anything else by the
// last part of its path, as names are shown.
TEST(PanelProgramList, TipsNameTheProgramOrFolder)
{
    // The captions are the second member of each pair from SuiteProgramCaptionTexts; the expected
    // tip for the editor is taken from them, so it must not be empty.
    QStringList captions;
    for (const auto& text : SuiteProgramCaptionTexts())
        captions << text.second;
    const QString editor = SuiteProgramCaption(QStringLiteral("editor"), pf, captions);
    ASSERT_FALSE(editor.isEmpty());
    // A folder is named by its last part, with any trailing backslash dropped, and a drive root is
    // kept whole. A byte outside ASCII shows as a backslash escape. An APP gets the suite caption
    // when it is "editor" bare or in the program folder, whatever the case of its letters. The
    // same file elsewhere, or a FOLDER named "editor", keeps its own name.
    const struct {
        const char* type;
        QByteArray path;
        QString tip;
    } cases[] = {
        {"FOLDER", "root\\Home\\", QStringLiteral("Home")},
        {"FOLDER", "D:\\Data\\", QStringLiteral("Data")},
        {"FOLDER", "D:\\Data", QStringLiteral("Data")},
        {"FOLDER", "D:\\", QStringLiteral("D:\\")},
        {"FOLDER", "D:\\Caf\xe9\\", QStringLiteral("Caf\\xE9")},
        {"APP", "D:\\Tools\\calc.exe", QStringLiteral("calc.exe")},
        {"APP", "editor", editor},
        {"APP", "C:\\qor\\Editor.exe", editor},
        {"APP", "C:\\apps\\editor.exe", QStringLiteral("editor.exe")},
        {"FOLDER", "editor", QStringLiteral("editor")},
    };
    for (const auto& c : cases) {
        TPanelProgram record;
        record.ProgType = QLatin1String(c.type);
        record.Path = os2::HostNameFromBytes(c.path);
        EXPECT_EQ(ProgramHint(record, pf, captions), c.tip) << c.path.toStdString();
    }
}

// A bar with a fixed width is at 0 and as wide as the screen. A dynamic one is indicator + button
// + 2 + 40 + count × (button + 2) wide, so 3 buttons give 62+36+42+114 = 254, at (1024 − width) /
// 2 = 385. For a width of 1243 that is −219/2, which is −109.
TEST(PanelGeometry, WidthModesAndButtonPlaces)
{
    struct Case {
        bool dynamic;
        int indicator, count, button;
        int left, width;
    } cases[] = {
        {false, 62, 5, 36, 0, 1024},
        {true, 62, 0, 36, 442, 140},       // indicator + main button + 2 + 40, centred
        {true, 0, 0, 36, 473, 78},         // IndPanel2=no: narrower by the indicator
        {true, 62, 3, 36, 385, 254},
        {true, 62, 30, 36, -128, 1280},    // wider than the screen: still centred
        {true, 63, 29, 36, -109, 1243},    // the halving truncates toward zero
    };
    for (const Case& c : cases) {
        const TBarSpan span = BarSpan(c.dynamic, c.indicator, c.count, c.button, 1024);
        EXPECT_EQ(span.Left, c.left) << c.count;
        EXPECT_EQ(span.Width, c.width) << c.count;
    }
    // Each program button is button + 2 = 38 further right: 18 + n × 38.
    EXPECT_EQ(ProgramButtonLeft(1, 36), 56);
    EXPECT_EQ(ProgramButtonLeft(2, 36), 94);
    EXPECT_EQ(ProgramButtonLeft(3, 36), 132);
    // The third argument is subtracted from the bottom position, so −1 puts the bar one pixel
    // lower: 768 − 40 + 1 = 729.
    EXPECT_EQ(BarTop(768, 40, 0), 728);
    EXPECT_EQ(BarTop(768, 40, -1), 729);
}

TEST(PanelGeometry, DrawersSlideAwayAndBack)
{
    // A centred bar of 140 on a screen of 1024: [<] hides it left, [<] again leaves it,
    // [>] brings it back; [>] hides it right and [<] brings it back.
    int left = 442;
    // Sliding left leaves 16 pixels of the bar on screen (16 − 140 = −124), and a second left
    // slide keeps it there. Sliding right from there centres it again at (1024 − 140) / 2 = 442.
    left = LeftDrawerSlide(left, 140, 1024);
    EXPECT_EQ(left, 16 - 140);
    EXPECT_EQ(LeftDrawerSlide(left, 140, 1024), 16 - 140);
    left = RightDrawerSlide(left, 140, 1024);
    EXPECT_EQ(left, 442);
    left = RightDrawerSlide(left, 140, 1024);
    EXPECT_EQ(left, 1024 - 16);
    EXPECT_EQ(LeftDrawerSlide(left, 140, 1024), 442);
    // A bar as wide as the screen comes back to 0.
    EXPECT_EQ(RightDrawerSlide(16 - 1024, 1024, 1024), 0);
}

// The corners have y counted up from the bottom. Below 384, half of 768, the point is y + icon + 4
// (2 + 36 = 38). From 384 up it is y − 2 × icon − 4 (384 − 68 = 316; 730 − 36 = 694). x is kept.
TEST(PanelGeometry, PopupMenusOpenAboveALowBarAndBelowAHighOne)
{
    struct Case {
        pm::TPoint corner;
        int iconSize;
        pm::TPoint point;
    } cases[] = {
        {{16, 2}, 32, {16, 38}},       // bar at the bottom: at the button's upper edge
        {{56, 22}, 32, {56, 58}},
        {{16, 383}, 32, {16, 419}},    // just below half of 768
        {{16, 384}, 32, {16, 316}},    // half and above: below the button
        {{16, 730}, 16, {16, 694}},
    };
    for (const Case& c : cases) {
        const pm::TPoint p = PopupPoint(c.corner, c.iconSize, 768);
        EXPECT_EQ(p.x, c.point.x) << c.corner.y;
        EXPECT_EQ(p.y, c.point.y) << c.corner.y;
    }
}

// A bottom bar reserves from its top to the screen's lower edge, gap included (768 − 708 = 60),
// but nothing once the gap is over 40 (at 687). The part below the screen is not counted: 738
// gives 30. A bar in the upper half reserves from the top edge down to its lower edge (300 + 40 =
// 340). From and To are the bar's columns cut to the screen, for example 442 to 442 + 140 − 1 =
// 581.
TEST(PanelGeometry, ReservedScreenEdgeFollowsTheBar)
{
    using os2::ScreenEdge;
    const QSize screen(1024, 768);
    struct Case {
        QRect bar;
        ScreenEdge edge;
        int thickness, from, to;
    } cases[] = {
        {{0, 728, 1024, 40}, ScreenEdge::Bottom, 40, 0, 1023},    // bottom 0
        {{0, 708, 1024, 40}, ScreenEdge::Bottom, 60, 0, 1023},    // bottom 20
        {{0, 688, 1024, 40}, ScreenEdge::Bottom, 80, 0, 1023},    // bottom 40: still near
        {{0, 687, 1024, 40}, ScreenEdge::Bottom, 0, 0, 1023},     // further up: nothing
        {{0, 738, 1024, 40}, ScreenEdge::Bottom, 30, 0, 1023},    // bottom -10: what is on screen
        {{0, 729, 1024, 40}, ScreenEdge::Bottom, 39, 0, 1023},    // bottom 65535, which is -1
        {{0, 0, 1024, 40}, ScreenEdge::Top, 40, 0, 1023},         // at the top
        {{0, 300, 1024, 40}, ScreenEdge::Top, 340, 0, 1023},      // in the upper half
        {{442, 728, 140, 40}, ScreenEdge::Bottom, 40, 442, 581},  // dynamic width
        {{16 - 140, 728, 140, 40}, ScreenEdge::Bottom, 40, 0, 15},     // slid left
        {{1024 - 16, 728, 140, 40}, ScreenEdge::Bottom, 40, 1008, 1023},  // slid right
    };
    for (const Case& c : cases) {
        const TReservedEdge e = ReservedEdge(c.bar, screen);
        EXPECT_EQ(e.Thickness, c.thickness) << c.bar.y();
        // When nothing is reserved, only the zero thickness is checked.
        if (c.thickness > 0) {
            EXPECT_EQ(e.Edge, c.edge) << c.bar.y();
            EXPECT_EQ(e.From, c.from) << c.bar.x();
            EXPECT_EQ(e.To, c.to) << c.bar.x();
        }
    }
}

// Hours and minutes are two digits with " : " between them. The weekday picks from the names,
// counting from 0, and the day is padded with a space to two characters, so every date text has
// the same width.
TEST(PanelClockText, TimeWithLeadingZerosAndDaysOfEqualWidth)
{
    const TDayNames names = {"Вск.", "Пон.", "Втр.", "Срд.", "Чтв.", "Птн.", "Суб."};
    struct Case {
        int hours, minutes, day, weekday;
        const char* clock;
        const char* date;
    } cases[] = {
        {9, 5, 7, 1, "09 : 05", "Пон.  7"},
        {0, 0, 9, 0, "00 : 00", "Вск.  9"},
        {23, 59, 10, 6, "23 : 59", "Суб. 10"},
        {12, 30, 31, 3, "12 : 30", "Срд. 31"},
    };
    for (const Case& c : cases) {
        os2::DATETIME t;
        t.hours = uint8_t(c.hours);
        t.minutes = uint8_t(c.minutes);
        t.day = uint8_t(c.day);
        t.weekday = uint8_t(c.weekday);
        EXPECT_EQ(ClockCaption(t), QString::fromUtf8(c.clock));
        EXPECT_EQ(DateCaption(names, t), QString::fromUtf8(c.date));
    }
}
