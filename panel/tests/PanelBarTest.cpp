// The bar at work: its program buttons and what they start, the popup menus, the drawers
// and width modes, the main button and Esc, the clock, and closing.
#include "panel/tests/PanelTestSupport.h"

#include "panel/PanelMenu.h"

#include "controls/XplorBtn.h"
#include "platform/os/Clock.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/pm/SysColors.h"
#include "platform/testing/Waiting.h"

#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <gtest/gtest.h>

using namespace tolvane;
using namespace tolvane::testing;

namespace {

// The menu's lower-left corner in PM screen coordinates.
pm::TPoint lowerLeft(const QMenu* menu)
{
    return pm::PmScreenPoint(menu->geometry().bottomLeft());
}

class PanelBar : public PanelTest {
protected:
    // Clicks the centre of the button for a 1-based program entry, the same numbering Program()
    // uses.
    void click(int entry, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* b = form->Program(entry).Button;
        QTest::mouseClick(b, button, {}, QPoint(b->width() / 2, b->height() / 2));
    }
    // Canonical paths let the working folder a start reports be compared with the host folder,
    // whatever the separators or links.
    QString hostFolder(const char* relative) const
    {
        return QFileInfo(drive.host(QLatin1String(relative))).canonicalFilePath();
    }
};

} // namespace

TEST_F(PanelBar, ProgramListMissingOrCommentOnlyGivesNoButtons)
{
    // A null pointer means no list file is written at all; each text then gets a fresh bar from
    // start().
    for (const char* text : {static_cast<const char*>(nullptr), "", "//Programs on Panel\r\n"}) {
        if (text)
            programs(text);
        TMainForm& f = start();
        EXPECT_EQ(f.ProgramCount(), 0) << (text ? text : "no file");
        EXPECT_TRUE(f.findChildren<TExplorerButton2I*>().size() == 1) << "only the main button";
    }
}

TEST_F(PanelBar, ThreeRecordsGiveThreeButtonsInARowWithTheirNamesAsHints)
{
    QImage folderIcon(32, 32, QImage::Format_ARGB32);
    folderIcon.fill(Qt::blue);
    ASSERT_TRUE(folderIcon.save(drive.host(QStringLiteral("qor/Folder.ico")), "ICO"));
    // Each record spans five lines after the header: kind, icon file, path, working folder and
    // parameters.
    programs("//\r\nFOLDER\r\nFolder.ico\r\nD:\\Data\\\r\nD:\\Data\r\n\r\n"
             "APP\r\n\r\nUtils\\calc.exe\r\nUtils\\\r\n\r\n"
             "APP\r\n\r\nC:\\ed.exe");  // cut short: still a button
    TMainForm& f = start();
    ASSERT_EQ(f.ProgramCount(), 3);
    const char* hints[] = {"Data", "calc.exe", "ed.exe"};
    for (int i = 1; i <= 3; ++i) {
        const TExplorerButton2I* b = f.Program(i).Button;
        ASSERT_NE(b, nullptr);
        // Buttons are 36 wide and 38 apart, starting after the main button: entry 1 is at 56, 2 at
        // 94, 3 at 132.
        EXPECT_EQ(b->geometry(), QRect(38 * i + 18, 2, 36, 36)) << i;  // 56, 94, 132
        EXPECT_EQ(b->toolTip(), QString::fromLatin1(hints[i - 1])) << i;
        EXPECT_EQ(b->SysIconSize, 32);
        EXPECT_FALSE(b->Mini);
        EXPECT_EQ(f.ProgramOfButton(b), i);
    }
    // The icon of program folder + Folder.ico, whatever the path.
    EXPECT_NE(f.Program(1).Button->Icon(), pm::NULLHANDLE);
    EXPECT_EQ(f.Program(3).Params, QString());
    EXPECT_EQ(f.ProgramsBeyondTable().size(), 0);
}

TEST_F(PanelBar, RecordsAfterTwoHundredAreKeptUnshown)
{
    // The 203 records fill the 200-entry table; entries 201 to 203 are kept aside with their
    // numbering carried on.
    programs(ProgramRecords(203));
    TMainForm& f = start();
    EXPECT_EQ(f.ProgramCount(), 200);
    EXPECT_EQ(f.Program(200).Path, QStringLiteral("C:\\apps\\p200.exe"));
    ASSERT_EQ(f.ProgramsBeyondTable().size(), 3);
    EXPECT_EQ(f.ProgramsBeyondTable().at(0).Index, 201);
    EXPECT_EQ(f.ProgramsBeyondTable().at(2).Path, QStringLiteral("C:\\apps\\p203.exe"));
    EXPECT_EQ(f.ProgramsBeyondTable().at(2).Params, QStringLiteral("-n 203"));
}

TEST_F(PanelBar, ClicksStartProgramsAndOpenFolders)
{
    drive.mkdir(QStringLiteral("apps"));
    drive.mkdir(QStringLiteral("qor/Utils"));
    // The last two records use lower-case kinds, and clicking them starts nothing.
    programs("//\r\n"
             "APP\r\n\r\nC:\\apps\\x.exe\r\nC:\\apps\\\r\n-a b\r\n"
             "APP\r\n\r\nUtils\\calc.exe\r\nUtils\\\r\n\r\n"
             "FOLDER\r\nFolder.ico\r\nD:\\Data\\\r\nD:\\Data\r\n\r\n"
             "app\r\n\r\nC:\\apps\\x.exe\r\nC:\\apps\\\r\n\r\n"
             "folder\r\n\r\nD:\\Data\\\r\nD:\\Data\r\n\r\n");
    TMainForm& f = start();
    struct Case {
        int entry;
        const char* pgmName;  // "" : nothing starts
        const char* inputs;
        const char* folder;   // where it starts, below the drive
    } cases[] = {
        {1, "C:\\apps\\x.exe", "\"-a b\"", "apps"},
        {2, "C:\\qor\\Utils\\calc.exe", "", "qor/Utils"},
        // Through the library: the file manager from the program folder, the folder quoted.
        {3, "C:\\qor\\brenvik.exe", "\"D:\\Data\"", "qor"},
        {4, "", "", ""},
        {5, "", "", ""},
    };
    for (const Case& c : cases) {
        // The recorder is cleared for each case, so the size check counts only this click's
        // starts.
        recorder.starts.clear();
        click(c.entry);
        if (!*c.pgmName) {
            EXPECT_TRUE(recorder.starts.isEmpty()) << c.entry;
            continue;
        }
        ASSERT_EQ(recorder.starts.size(), 1) << c.entry;
        const os2::SessionStart& s = recorder.starts.at(0);
        EXPECT_EQ(s.data.PgmName, QString::fromLatin1(c.pgmName)) << c.entry;
        EXPECT_EQ(s.data.PgmInputs, QString::fromLatin1(c.inputs)) << c.entry;
        EXPECT_EQ(QFileInfo(s.workingFolder).canonicalFilePath(), hostFolder(c.folder)) << c.entry;
    }
    // Left clicks start entries without changing the selection.
    EXPECT_EQ(f.SelectedProgram, 0) << "the left button selects nothing";
}

TEST_F(PanelBar, EachButtonOfTwoWithOnePathActsForItsOwnEntry)
{
    // Both records share a path and differ only in their parameters, so each action shows which
    // entry it used.
    programs("//\r\nAPP\r\n\r\nC:\\x.exe\r\nC:\\\r\nfirst\r\nAPP\r\n\r\nC:\\x.exe\r\nC:\\\r\nsecond\r\n");
    TMainForm& f = start();
    click(2);
    ASSERT_EQ(recorder.starts.size(), 1);
    EXPECT_EQ(recorder.starts.at(0).data.PgmInputs, QStringLiteral("\"second\""));
    // A right click selects the entry and opens its menu, which is hidden before the next click.
    click(2, Qt::RightButton);
    EXPECT_EQ(f.SelectedProgram, 2);
    f.pmApps->hide();
    click(1, Qt::RightButton);
    EXPECT_EQ(f.SelectedProgram, 1);
    f.pmApps->hide();
    // The menu of the second button deletes the second entry.
    click(2, Qt::RightButton);
    f.pmApps->hide();
    // Delete acts on the selected entry, 2, leaving only the record whose parameters are "first".
    f.mDelete->trigger();
    ASSERT_EQ(f.ProgramCount(), 1);
    EXPECT_EQ(f.Program(1).Params, QStringLiteral("first"));
}

TEST_F(PanelBar, PopupMenusOpenAtTheButtonsUpperEdgeOrBelowIt)
{
    programs(ProgramRecords(2));
    struct Case {
        const char* file;
        bool mainButton;
        pm::TPoint point;
    } cases[] = {
        // Bar at the bottom: the button's lower edge is 2 pixels up; the menu stands on it.
        {"", true, {16, 2 + 36}},
        {"", false, {94, 2 + 36}},
        {"bottom=20\r\n", true, {16, 22 + 36}},
        // In the upper half of the screen: below the button.
        {"bottom=600\r\n", true, {16, 602 - 68}},
        {"bottom=600\r\n", false, {94, 602 - 68}},
        {"size=small\r\n", false, {62, 2 + 20}},
    };
    for (const Case& c : cases) {
        settings(c.file);
        TMainForm& f = start();
        QWidget* button = c.mainButton ? static_cast<QWidget*>(f.MainButton) : f.Program(2).Button;
        QMenu* menu = c.mainButton ? f.pmGo : f.pmApps;
        QTest::mouseClick(button, Qt::RightButton, {}, QPoint(5, 5));
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, qor::testing::kWaitLimitMs)) << c.file;
        const pm::TPoint p = lowerLeft(menu);
        EXPECT_EQ(p.x, c.point.x) << c.file;
        EXPECT_EQ(p.y, c.point.y) << c.file;
        menu->hide();
        if (!c.mainButton) {
            // Opening a program's menu also selects that program.
            EXPECT_EQ(f.SelectedProgram, 2);
        }
    }
}

TEST_F(PanelBar, DynamicWidthAndDrawers)
{
    programs(ProgramRecords(2));
    settings("DynamicSize=yes\r\n");
    TMainForm& f = start();
    // 62 + 3 x 38 + 40, centred.
    ASSERT_EQ(f.geometry(), QRect(404, 728, 216, 40));
    EXPECT_EQ(f.indPanel2->geometry(), QRect(216 - 18 - 62, 2, 62, 36));
    EXPECT_EQ(f.bRight->geometry(), QRect(216 - 16, 2, 14, 36));
    EXPECT_EQ(f.bLeft->geometry(), QRect(2, 2, 14, 36));

    // The left drawer slides the bar off to the left until only its 16-pixel right end shows (x =
    // −200); the right drawer brings it back, and a second right click leaves 16 pixels at 1008.
    QTest::mouseClick(f.bLeft, Qt::LeftButton);
    EXPECT_EQ(f.x(), 16 - 216);
    QTest::mouseClick(f.bRight, Qt::LeftButton);
    EXPECT_EQ(f.x(), 404);
    QTest::mouseClick(f.bRight, Qt::LeftButton);
    EXPECT_EQ(f.x(), 1024 - 16);
    QTest::mouseClick(f.bLeft, Qt::LeftButton);
    EXPECT_EQ(f.x(), 404);

    f.RemoveLastProgram();
    f.AdjustPanelWidth();
    // One program fewer takes 38 pixels off, so the width is 178 and x = (1024 − 178) / 2 = 423.
    EXPECT_EQ(f.geometry(), QRect(423, 728, 178, 40));

    settings("Switches=no\r\n");
    TMainForm& g = start();
    EXPECT_FALSE(g.DrawersShown);
    EXPECT_FALSE(g.bLeft->isVisible());
    // Without drawers the bar takes the full screen width.
    EXPECT_EQ(g.geometry(), QRect(0, 728, 1024, 40));
}

TEST_F(PanelBar, SmallPanelButtons)
{
    programs(ProgramRecords(2));
    settings("size=small\r\n");
    TMainForm& f = start();
    // The small bar is 24 high at the bottom, so y = 744; buttons are 20 wide and 22 apart,
    // starting at 40.
    EXPECT_EQ(f.geometry(), QRect(0, 768 - 24, 1024, 24));
    for (int i = 1; i <= 2; ++i) {
        const TExplorerButton2I* b = f.Program(i).Button;
        EXPECT_EQ(b->geometry(), QRect(22 * i + 18, 2, 20, 20)) << i;
        EXPECT_TRUE(b->Mini);
        EXPECT_EQ(b->SysIconSize, 16);
    }
    EXPECT_EQ(f.bLeft->geometry(), QRect(2, 2, 14, 20));
    EXPECT_EQ(f.indPanel2->geometry(), QRect(1024 - 18 - 62, 2, 62, 20));
}

TEST_F(PanelBar, MainButtonAndEscShowAndHideTheMenu)
{
    TMainForm& f = start();
    // The main button toggles the menu: a first click shows it, a second hides it.
    QTest::mouseClick(f.MainButton, Qt::LeftButton);
    EXPECT_TRUE(f.MMenu().isVisible());
    QTest::mouseClick(f.MainButton, Qt::LeftButton);
    EXPECT_FALSE(f.MMenu().isVisible());

    f.MMenu().show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // Esc hides the menu only; a second Esc with the menu already closed keeps it hidden.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.MMenu().isVisible());
    EXPECT_TRUE(f.isVisible()) << "Esc leaves the bar";
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.MMenu().isVisible());
}

TEST_F(PanelBar, EdgeLinesFrameTheBarAtEachHeight)
{
    // Top and left edges are light, bottom and right edges dark, and each line is one pixel wide,
    // so the pixels next to them show the face colour.
    const QRgb light = pm::ToQColor(pm::clBtnHighlight).rgb();
    const QRgb dark = pm::ToQColor(pm::clBtnShadow).rgb();
    for (const char* size : {"normal", "small"}) {
        settings(QByteArray("size=") + size + "\r\n");
        TMainForm& f = start();
        const QImage bar = f.grab().toImage();
        const int w = bar.width();
        const int h = bar.height();
        ASSERT_EQ(h, f.height()) << size;
        const QRgb face = pm::ToQColor(pm::ColorOf(&f)).rgb();
        // The left line lies over the bottom one, the right line over the top one.
        const struct {
            int x, y;
            QRgb colour;
            const char* where;
        } points[] = {
            {w / 2, 0, light, "top"},           {w / 2, h - 1, dark, "bottom"},
            {0, h / 2, light, "left"},          {w - 1, h / 2, dark, "right"},
            {0, 0, light, "top left"},          {0, h - 1, light, "bottom left"},
            {w - 1, 0, dark, "top right"},      {w - 1, h - 1, dark, "bottom right"},
            {w / 2, 1, face, "below the top"},  {w / 2, h - 2, face, "above the bottom"},
            {1, h / 2, face, "right of the left"}, {w - 2, h / 2, face, "left of the right"},
        };
        for (const auto& p : points)
            EXPECT_EQ(bar.pixel(p.x, p.y), p.colour) << size << ": " << p.where;
    }
}

TEST_F(PanelBar, ClockShowsTimeDateAndSeconds)
{
    // The manual clock replaces the system time while the scoped clock lives, and Timer1OnTimer is
    // called directly rather than waiting for the timer.
    os2::ManualClock clock(QDateTime(QDate(2024, 1, 8), QTime(9, 5, 7)));  // a Monday
    os2::ScopedClock scopedClock(&clock);
    TMainForm& f = start();
    f.Timer1OnTimer();
    EXPECT_EQ(f.Clock->text(), QStringLiteral("09 : 05"));
    // The day is right-aligned in two places after the weekday, so day 8 gets an extra space that
    // day 10 does not.
    EXPECT_EQ(f.lDate->text(), QStringLiteral("Пон.  8"));
    EXPECT_EQ(f.secProgress->value(), 7);
    // The date's hint uses the locale's short format and is not fixed.
    EXPECT_EQ(f.lDate->toolTip(), QLocale().toString(QDate(2024, 1, 8), QLocale::ShortFormat));

    // Just past midnight, the hours and minutes show as zeros while the seconds bar reaches 59.
    clock.set(QDateTime(QDate(2024, 3, 10), QTime(0, 0, 59)));
    f.Timer1OnTimer();
    EXPECT_EQ(f.Clock->text(), QStringLiteral("00 : 00"));
    EXPECT_EQ(f.lDate->text(), QStringLiteral("Вск. 10"));
    EXPECT_EQ(f.secProgress->value(), 59);
}

TEST_F(PanelBar, ClosingNeverAsks)
{
    TMainForm& f = start();
    // close() returns true with nothing asked, and the bar is hidden.
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.isVisible());
}
