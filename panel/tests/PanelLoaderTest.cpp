// LoadPanel on the bar: what tolvane.cfg sets, pictures that cannot be loaded, the rebuild,
// and icon handles given back.
#include "panel/tests/PanelTestSupport.h"

#include "panel/PanelMenu.h"
#include "panel/RunDialog.h"

#include "controls/XplorBtn.h"
#include "platform/os/Clock.h"
#include "platform/os/Paths.h"
#include "platform/pm/IconHandles.h"
#include "platform/pm/Picture.h"
#include "platform/pm/SysColors.h"
#include "platform/testing/Waiting.h"
#include "platform/x11/DesktopWindows.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

using namespace tolvane;
using namespace tolvane::testing;

namespace {

// Every key as the settings writer stores them, with one left out.
QByteArray fullSettings(const char* without = "")
{
    // Each entry is one key as the settings writer stores it. A caller names a key in `without`,
    // and the loop below drops that key's entry, so a test can leave one key out or append its own
    // value.
    const char* lines[] = {"color1=13553358", "color2=128",          "color3=16776960",      "size=normal",
                           "bottom=0",        "DynamicSize=no",      "OnTop=no",             "IndPanel2=yes",
                           "Switches=yes",    "qButton1=go.ico",     "bDrives=_drives.bmp",  "bProgs=_progs.bmp",
                           "bFavor=_favor.bmp", "bDocs=_docs.bmp",   "bSearch=_search.bmp",  "Finder=find.exe",
                           "bHelp=_help.bmp", "bRun=_run.bmp",       "bReset=_reset.bmp",    "bShutdown=_shutdown.bmp",
                           "bSmile=_smile.bmp"};
    // The file opens with a `//` header line, and every entry ends in CRLF as the loader reads it.
    QByteArray text = "//Tolvane settings file\r\n";
    for (const char* line : lines) {
        // The match is on the key plus '=', so `without="bProgs"` skips only "bProgs=_progs.bmp".
        // The default empty string fails the `*without` test, so nothing is skipped.
        if (*without && QByteArray(line).startsWith(QByteArray(without) + '='))
            continue;
        text += QByteArray(line) + "\r\n";
    }
    return text;
}

// An opaque 8×8 image of one colour. The alpha byte is forced to FF so the saved bitmap keeps the
// exact RGB.
QImage solid(QRgb rgb)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(rgb | 0xFF000000u);
    return image;
}

// Returns the middle pixel with alpha masked off. A null image gives 0, so a missing picture
// cannot be told from a black one here; tests that expect no picture check `isNull()` instead.
QRgb centre(const QImage& image)
{
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF;
}

// Fixture that adds the bar's pictures to the shared panel test setup.
class PanelLoader : public PanelTest {
protected:
    // Writes the ten bitmaps in list order, with the red channel stepping by 0x100000. So _drives
    // is 0x100000, _progs 0x200000, _favor 0x300000, _docs 0x400000, _shutdown 0x900000 and _smile
    // 0xA00000. The tests identify which file a button shows by these centre colours.
    void pictures() const
    {
        QRgb rgb = 0x100000;
        for (const char* name : {"_drives", "_progs", "_favor", "_docs", "_search", "_help", "_run", "_reset",
                                 "_shutdown", "_smile"}) {
            // A failed ASSERT here ends only this helper. gtest records the fatal failure, but the
            // calling test goes on.
            ASSERT_TRUE(pm::SaveBitmapFile(solid(rgb), QStringLiteral("C:\\qor\\Bitmaps\\Tolvane\\%1.bmp").arg(QLatin1String(name))));
            rgb += 0x100000;
        }
        // The main button's icon is saved as a real ICO straight to the host path, in green, apart
        // from the bitmap series.
        ASSERT_TRUE(solid(0x00FF00).save(drive.host(QStringLiteral("qor/Bitmaps/Tolvane/go.ico")), "ICO"));
    }
};

} // namespace

// Each case starts a bar from its own settings text and checks every value the loader derives from
// it.
TEST_F(PanelLoader, SettingsTable)
{
    // Screen is 1024×768. Colours the file leaves out read as 0; `indicator` is 62 unless
    // IndPanel2 is exactly "no".
    struct Case {
        const char* file;
        pm::TColor panel, menu, clock;
        // Worked values: bottom=20 gives 768-40-20=708, bottom=-10 gives 738, and size=small gives
        // 768-24-0=744.
        int top;            // 768 - bar height - bottom
        bool dynamic, onTop;
        int indicator;      // indicator panel width
        int iconSize;
        int clockHeight;
    } cases[] = {
        // No colours: colour value 0 everywhere.
        {"", 0, 0, 0, 728, false, false, 62, 32, 16},
        {"color1=255\r\ncolor2=-2147483643\r\ncolor3=16776960\r\n", 255, pm::clWindow, pm::clYellow, 728, false,
         false, 62, 32, 16},
        {"bottom=0\r\n", 0, 0, 0, 728, false, false, 62, 32, 16},
        {"bottom=20\r\n", 0, 0, 0, 708, false, false, 62, 32, 16},
        {"bottom=-10\r\n", 0, 0, 0, 738, false, false, 62, 32, 16},
        {"bottom=65535\r\n", 0, 0, 0, 729, false, false, 62, 32, 16},  // -1
        {"DynamicSize=Yes\r\nOnTop=Yes\r\n", 0, 0, 0, 728, false, false, 62, 32, 16},
        {"DynamicSize=yes\r\nOnTop=yes\r\n", 0, 0, 0, 728, true, true, 62, 32, 16},
        {"OnTop=yes \r\n", 0, 0, 0, 728, false, false, 62, 32, 16},
        {"IndPanel2=no\r\n", 0, 0, 0, 728, false, false, 0, 32, 16},
        {"IndPanel2=No\r\n", 0, 0, 0, 728, false, false, 62, 32, 16},
        {"IndPanel2=yes\r\n", 0, 0, 0, 728, false, false, 62, 32, 16},
        // The small panel: half the icon size, a taller clock.
        {"size=small\r\n", 0, 0, 0, 744, false, false, 62, 16, 19},
        {"size=Small\r\n", 0, 0, 0, 728, false, false, 62, 32, 16},
    };
    // The cases show that values match case-sensitively. "Yes", "No", "Small" and "yes " with a
    // trailing blank all keep the defaults.
    for (const Case& c : cases) {
        settings(c.file);
        TMainForm& f = start();
        EXPECT_EQ(pm::ColorOf(&f), c.panel) << c.file;
        EXPECT_EQ(pm::ColorOf(&f.MMenu()), c.menu) << c.file;
        EXPECT_EQ(pm::ColorOf(f.Clock), c.clock) << c.file;
        // The bar's top edge follows the bottom key and the bar height.
        EXPECT_EQ(f.y(), c.top) << c.file;
        EXPECT_EQ(f.DynamicWidth, c.dynamic) << c.file;
        EXPECT_EQ(f.StayOnTop, c.onTop) << c.file;
        // The window manager's topmost flag must agree with StayOnTop, not just the field.
        EXPECT_EQ(os2::IsWindowTopmost(f.windowHandle()), c.onTop) << c.file;
        EXPECT_EQ(f.indPanel2->width(), c.indicator) << c.file;
        EXPECT_EQ(f.IconSize, c.iconSize) << c.file;
        // The bar is 8 taller than the icon: 40 for normal, 24 for small. The main button is 4
        // larger than the icon on each side.
        EXPECT_EQ(f.height(), c.iconSize + 8) << c.file;
        EXPECT_EQ(f.MainButton->size(), QSize(c.iconSize + 4, c.iconSize + 4)) << c.file;
        // The small bar gets a taller clock, 19 against 16.
        EXPECT_EQ(f.Clock->height(), c.clockHeight) << c.file;
        // Dynamic: the indicator, the main button and 40 more, centred.
        const int width = c.dynamic ? c.indicator + c.iconSize + 6 + 40 : 1024;
        // A dynamic bar with defaults is 62+32+6+40=140 wide, centred at (1024-140)/2=442; the
        // panel menu test expects the same x.
        EXPECT_EQ(f.geometry(), QRect((1024 - width) / 2, c.top, width, c.iconSize + 8)) << c.file;
    }
}

// Every key present, with the pictures written, so each caption and glyph comes from the files.
TEST_F(PanelLoader, CaptionsAndPicturesWithEveryKey)
{
    pictures();
    settings(fullSettings());
    TMainForm& f = start();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Tolvane"));
    // DayNames starts at Sunday (index 0) and ends at Saturday (index 6).
    EXPECT_EQ(f.DayNames.at(0), QStringLiteral("Вск."));
    EXPECT_EQ(f.DayNames.at(6), QStringLiteral("Суб."));
    EXPECT_EQ(f.mReload->text(), QStringLiteral("Обновить"));
    EXPECT_EQ(f.mClose->text(), QStringLiteral("Закрыть\tAlt+F4"));
    EXPECT_EQ(f.mDelete->text(), QStringLiteral("(><)  Удалить"));
    EXPECT_EQ(f.MainButton->toolTip(), QStringLiteral("Нажмите кнопку для доступа к меню"));
    EXPECT_NE(f.MainButton->Icon(), pm::NULLHANDLE);
    EXPECT_EQ(f.MMenu().bFavor->Caption(), QStringLiteral("Закладки    >"));
    // A screen reader reads the captions without the arrow and the blanks before it, and
    // the drawers, which show an arrow alone, by what they do.
    EXPECT_EQ(f.MMenu().bFavor->accessibleName(), QStringLiteral("Закладки"));
    EXPECT_EQ(f.bLeft->accessibleName(), QStringLiteral("Сдвинуть панель влево"));
    EXPECT_EQ(f.bRight->accessibleName(), QStringLiteral("Сдвинуть панель вправо"));
    EXPECT_EQ(f.MMenu().bShutDown->toolTip(), QStringLiteral("Выключить компьютер"));
    // Colours trace back to the pictures series: bDisks uses _drives, bShutDown uses _shutdown,
    // and the refresh picture comes from bSmile's _smile.
    EXPECT_EQ(centre(f.MMenu().bDisks->Glyph()), 0x100000u);
    EXPECT_EQ(centre(f.MMenu().bShutDown->Glyph()), 0x900000u);
    EXPECT_EQ(centre(f.MMenu().bRefresh->Picture()), 0xA00000u);
    EXPECT_EQ(f.FinderProgram, QStringLiteral("find.exe"));
}

TEST_F(PanelLoader, TheMenusAreMadeAfterTheFirstPaintOrAtOnceWhenShown)
{
    pictures();
    settings(fullSettings());
    // Shown at once: the main button's click makes the menu with what the loader read.
    form = std::make_unique<TMainForm>(imports, ProgramFolder);
    form->show();
    ASSERT_FALSE(form->MenuMade()) << "the bar's start leaves the menu out";
    // Clicking the main button while the menu is not made yet builds it on the spot, from what the
    // loader already read.
    form->BQIONCLICK();
    ASSERT_TRUE(form->MenuMade());
    TMMenu& menu = form->MMenu();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.BorderStyle(), pm::bsStealth);
    // 128 is color2 from fullSettings, applied to the menu made on demand.
    EXPECT_EQ(pm::ColorOf(&menu), 128);
    EXPECT_EQ(menu.bProgs->Caption(), QStringLiteral("Программы >"));
    EXPECT_EQ(centre(menu.bProgs->Glyph()), 0x200000u);
    EXPECT_EQ(menu.bRun->toolTip(), QStringLiteral("Запустить программу"));
    EXPECT_EQ(centre(menu.bRefresh->Picture()), 0xA00000u);
    menu.hide();
    // The main button's right click makes its popup menu, captioned as the loader read them.
    ASSERT_EQ(form->pmGo, nullptr);
    // The popup menu does not exist until this right click creates it.
    QTest::mouseClick(form->MainButton, Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_NE(form->pmGo, nullptr);
    // The popup shows through the event loop, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->pmGo->isVisible(); }, qor::testing::kWaitLimitMs));
    EXPECT_EQ(form->mReload->text(), QStringLiteral("Обновить"));
    EXPECT_EQ(form->mDelete->text(), QStringLiteral("(><)  Удалить"));
    form->pmGo->hide();

    // Left alone: made once, after the bar's first paint, and kept.
    form.reset();
    form = std::make_unique<TMainForm>(imports, ProgramFolder);
    form->show();
    EXPECT_FALSE(form->MenuMade());
    // Without any click, the menu appears only after the first paint has been processed.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->MenuMade(); }));
    EXPECT_NE(form->pmApps, nullptr);
    const QMenu* madeGo = form->pmGo;
    const TMMenu* made = &form->MMenu();
    // Folder menus are built later still, so the test waits for them before checking glyphs.
    EXPECT_TRUE(QTest::qWaitFor([made] { return made->FolderMenusBuilt(); }));
    EXPECT_EQ(centre(made->bDisks->Glyph()), 0x100000u);
    // A second paint, then an explicit MakeBarMenus call, must reuse the same menu and pmGo
    // objects instead of making new ones.
    form->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(&form->MMenu(), made);
    form->MakeBarMenus();
    EXPECT_EQ(form->pmGo, madeGo);

    // Closing before the menu is made keeps its colour in the settings file.
    form.reset();
    // color2 is moved to the end with a different value, to see that the save carries it over even
    // though no menu has taken it.
    settings(fullSettings("color2") + "color2=255\r\n");
    form = std::make_unique<TMainForm>(imports, ProgramFolder);
    form->show();
    ASSERT_FALSE(form->MenuMade());
    // Closing writes tolvane.cfg back, and the value read in must survive.
    form->close();
    EXPECT_TRUE(drive.read(QStringLiteral("qor/QORConf/tolvane.cfg")).contains("color2=255\r\n"));
}

TEST_F(PanelLoader, APictureThatCannotBeLoadedLeavesItAndTheLoadGoesOn)
{
    pictures();
    // Two program records, one folder and one app; the first part of this test expects two
    // buttons.
    programs("//comment\r\nFOLDER\r\n\r\nroot\\\r\nroot\r\n\r\nAPP\r\n\r\neditor\r\n\r\n\r\n");
    // bDrives missing: the drives button gets no picture, everything else is loaded.
    settings(fullSettings("bDrives"));
    TMainForm& f = start();
    // Only the drives button lacks its glyph, and its caption still loads.
    EXPECT_TRUE(f.MMenu().bDisks->Glyph().isNull());
    EXPECT_EQ(f.MMenu().bDisks->Caption(), QStringLiteral("Диски"));
    EXPECT_EQ(centre(f.MMenu().bProgs->Glyph()), 0x200000u);
    EXPECT_EQ(centre(f.MMenu().bRefresh->Picture()), 0xA00000u);
    EXPECT_EQ(f.MMenu().bRun->toolTip(), QStringLiteral("Запустить программу"));
    EXPECT_EQ(f.FinderProgram, QStringLiteral("find.exe"));
    EXPECT_EQ(f.ProgramCount(), 2);

    // An unknown extension, a missing file, an empty value: each keeps the picture shown.
    QByteArray changed = fullSettings("bProgs") + "bProgs=_progs.gif\r\n";
    changed.replace("bFavor=_favor.bmp", "bFavor=none.bmp");
    changed.replace("bSmile=_smile.bmp", "bSmile=");
    settings(changed);
    f.mReloadOnClick();
    // Each bad picture keeps the glyph from the previous load (0x200000, 0x300000, 0xA00000), and
    // a good key (bDocs) still loads.
    EXPECT_EQ(centre(f.MMenu().bProgs->Glyph()), 0x200000u);
    EXPECT_EQ(centre(f.MMenu().bFavor->Glyph()), 0x300000u);
    EXPECT_EQ(centre(f.MMenu().bRefresh->Picture()), 0xA00000u);
    EXPECT_EQ(centre(f.MMenu().bDocs->Glyph()), 0x400000u);
    EXPECT_EQ(f.ProgramCount(), 2);
}

TEST_F(PanelLoader, RebuildReadsSizeBottomAndDrawersAgain)
{
    // Starts floating with the indicator hidden, so the reload can be seen not to restore either
    // setting.
    settings("OnTop=yes\r\nIndPanel2=no\r\n");
    TMainForm& f = start();
    ASSERT_TRUE(f.StayOnTop);
    EXPECT_TRUE(f.bLeft->isVisible());

    // The reload switches to small, raises the bar 40, hides the drawers and clears OnTop and
    // IndPanel2.
    settings("size=small\r\nbottom=40\r\nSwitches=no\r\nOnTop=no\r\nIndPanel2=yes\r\n");
    f.mReloadOnClick();
    EXPECT_EQ(f.IconSize, 16);
    EXPECT_TRUE(f.SmallPanel);
    // Small bar: 24 high, top at 768-24-40=704.
    EXPECT_EQ(f.geometry(), QRect(0, 768 - 24 - 40, 1024, 24));
    // The main button is 20 square (16+4), in mini mode with system icons at 16.
    EXPECT_EQ(f.MainButton->geometry(), QRect(16, 2, 20, 20));
    EXPECT_TRUE(f.MainButton->Mini);
    EXPECT_EQ(f.MainButton->SysIconSize, 16);
    EXPECT_FALSE(f.DrawersShown);
    EXPECT_FALSE(f.bLeft->isVisible());
    EXPECT_FALSE(f.bRight->isVisible());
    // A reload takes neither the floating nor the hidden indicator back.
    EXPECT_FALSE(f.StayOnTop);
    // StayOnTop reads false after the reload, yet the window is still topmost. The indicator
    // likewise stays 0 wide.
    EXPECT_TRUE(os2::IsWindowTopmost(f.windowHandle()));
    EXPECT_EQ(f.indPanel2->width(), 0);
    EXPECT_EQ(f.indPanel2->height(), 20);

    // An empty file goes back to the defaults: 40 high at 728, drawers shown, and the right drawer
    // 14 wide in the last 16 pixels.
    settings("");
    f.mReloadOnClick();
    EXPECT_EQ(f.geometry(), QRect(0, 728, 1024, 40));
    EXPECT_TRUE(f.bLeft->isVisible());
    EXPECT_EQ(f.bRight->geometry(), QRect(1024 - 16, 2, 14, 36));
}

TEST_F(PanelLoader, IconsAreFreedByEveryRebuildDeleteAndAtTheEnd)
{
    // Counting starts from what is already live, so only this bar's handles are measured.
    const int before = pm::LiveIconHandles();
    drive.mkdir(QStringLiteral("qor/root/Home"));
    // Three folders: each button loads a folder icon; the main button the pictures folder's.
    programs("//\r\nFOLDER\r\n\r\nroot\\\r\nroot\r\n\r\nFOLDER\r\n\r\nroot\\Home\\\r\nroot\\Home\r\n\r\n"
             "FOLDER\r\n\r\nQORConf\\\r\nQORConf\r\n\r\n");
    TMainForm& f = start();
    ASSERT_EQ(f.ProgramCount(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_NE(f.Program(i).Button->Icon(), pm::NULLHANDLE) << i;
    EXPECT_NE(f.MainButton->Icon(), pm::NULLHANDLE);
    const int loaded = pm::LiveIconHandles();
    EXPECT_EQ(loaded, before + 4);

    // Each reload and a direct LoadPanel give back the old handles before loading new ones, so the
    // count stays level.
    for (int i = 0; i < 3; ++i)
        f.mReloadOnClick();
    EXPECT_EQ(pm::LiveIconHandles(), loaded);
    f.LoadPanel();
    EXPECT_EQ(pm::LiveIconHandles(), loaded);

    // Removing a button frees exactly its one icon.
    f.RemoveLastProgram();
    EXPECT_EQ(f.ProgramCount(), 2);
    EXPECT_EQ(pm::LiveIconHandles(), loaded - 1);

    // Destroying the form frees the rest and returns to the starting count.
    form.reset();
    EXPECT_EQ(pm::LiveIconHandles(), before);
}

TEST_F(PanelLoader, EachRebuildShowsTheColoursOfTheFileOnTheBarItsButtonsAndTheClock)
{
    // One app record, so Program(1) exists and its background can be checked.
    programs("//\r\nAPP\r\n\r\nC:\\x.exe\r\nC:\\\r\n\r\n");
    settings("color1=255\r\ncolor3=65280\r\n");
    TMainForm& f = start();
    const struct {
        const char* file;
        pm::TColor bar, clock;
    } cases[] = {
        {"color1=255\r\ncolor3=65280\r\n", 255, 65280},  // the same again
        {"color1=16711680\r\ncolor3=65280\r\n", 16711680, 65280},
        {"color1=16711680\r\ncolor3=255\r\n", 16711680, 255},
        {"", 0, 0},
    };
    // The first case repeats the starting file. The last case, an empty file, resets both colours
    // to 0.
    for (const auto& c : cases) {
        settings(c.file);
        f.mReloadOnClick();
        EXPECT_EQ(pm::ColorOf(&f), c.bar) << c.file;
        EXPECT_EQ(pm::ColorOf(f.Clock), c.clock) << c.file;
        // The grabs check the painted pixels, not just the stored colour. The bar is sampled in
        // its middle column, one row down.
        const QImage bar = f.grab().toImage();
        EXPECT_EQ(bar.pixel(bar.width() / 2, 1), pm::ToQColor(c.bar).rgb()) << c.file;
        const QImage clock = f.Clock->grab().toImage();
        EXPECT_EQ(clock.pixel(1, 1), pm::ToQColor(c.clock).rgb()) << c.file;
        QWidget* button = f.Program(1).Button;
        // Buttons take the bar colour through their palette's Window role.
        EXPECT_EQ(button->palette().color(QPalette::Window), pm::ToQColor(c.bar)) << c.file;
    }
}

TEST_F(PanelLoader, EntriesShowingOneIconFileHoldHandlesOfTheirOwnWithItsPictureOfThatRebuild)
{
    // Overwrites the one icon file that all three records name.
    const auto saveIcon = [this](QRgb rgb) {
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(rgb | 0xFF000000u);
        ASSERT_TRUE(icon.save(drive.host(QStringLiteral("qor/Folder.ico")), "ICO"));
    };
    // Renders a handle at 32 pixels and reads its centre colour, so a freed or wrong handle shows
    // up as a wrong colour.
    const auto colourOf = [](pm::HPOINTER icon) { return centre(pm::IconPixmap(icon, 32).toImage()); };
    saveIcon(0x0000FF);
    const int before = pm::LiveIconHandles();
    programs("//\r\nFOLDER\r\nFolder.ico\r\nD:\\A\\\r\nD:\\A\r\n\r\n"
             "APP\r\nFolder.ico\r\nC:\\x.exe\r\nC:\\\r\n\r\n"
             "FOLDER\r\nFolder.ico\r\nD:\\B\\\r\nD:\\B\r\n\r\n");
    TMainForm& f = start();
    ASSERT_EQ(f.ProgramCount(), 3);
    const pm::HPOINTER handles[] = {f.Program(1).Button->Icon(), f.Program(2).Button->Icon(),
                                    f.Program(3).Button->Icon()};
    // Four handles for one file: each button loads its own copy, and the check below asserts they
    // are all distinct.
    EXPECT_EQ(pm::LiveIconHandles(), before + 4) << "three buttons and the main button";
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(handles[i], pm::NULLHANDLE) << i;
        EXPECT_EQ(colourOf(handles[i]), 0x0000FFu) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(handles[i], handles[j]) << i << " " << j;
    }

    // The first entry's handle, moved to the end and freed, leaves the others whole.
    f.MoveEntryRight(1);
    f.MoveEntryRight(2);
    ASSERT_EQ(f.Program(3).Button->Icon(), handles[0]);
    // Removing the last button frees handles[0], and the other two still render blue.
    f.RemoveLastProgram();
    EXPECT_FALSE(pm::IsIconHandle(handles[0]));
    for (int i = 1; i <= 2; ++i)
        EXPECT_EQ(colourOf(f.Program(i).Button->Icon()), 0x0000FFu) << i;

    // A rebuild reads the file again: the picture it has now, on every button.
    programs("//\r\nFOLDER\r\nFolder.ico\r\nD:\\A\\\r\nD:\\A\r\n\r\n"
             "FOLDER\r\nFolder.ico\r\nD:\\B\\\r\nD:\\B\r\n\r\n");
    // The icon is recoloured before the reload, so every rebuilt button must show red.
    saveIcon(0xFF0000);
    f.mReloadOnClick();
    ASSERT_EQ(f.ProgramCount(), 2);
    for (int i = 1; i <= 2; ++i)
        EXPECT_EQ(colourOf(f.Program(i).Button->Icon()), 0xFF0000u) << i;
    // Two buttons plus the main button: before+3.
    EXPECT_EQ(pm::LiveIconHandles(), before + 3);
    form.reset();
    EXPECT_EQ(pm::LiveIconHandles(), before);
}

TEST_F(PanelLoader, FirstShowGivesTheOtherFormsTheirFramesAndStartsTheClock)
{
    // The fixed time is installed before start(), so the first showing reads it.
    os2::ManualClock clock(QDateTime(QDate(2024, 1, 8), QTime(9, 5, 7)));  // a Monday
    os2::ScopedClock scopedClock(&clock);
    // The language file supplies the short Monday name used in the date label.
    drive.write(QStringLiteral("qor/Languages/en_en.nls"), "dayMondayShort=Mon.\r\n");
    TMainForm& f = start();
    EXPECT_EQ(f.BorderStyle(), pm::bsStealth);
    EXPECT_FALSE(f.ShowsInWindowList());
    EXPECT_EQ(f.RunDialog().BorderStyle(), pm::bsStealthDlg);
    EXPECT_EQ(f.MMenu().BorderStyle(), pm::bsStealth);
    EXPECT_FALSE(f.RunDialog().isVisible());
    EXPECT_FALSE(f.MMenu().isVisible());
    EXPECT_TRUE(f.Timer1->isActive());
    // The timer ticks every 2000 ms, but the texts below are already set before its first tick.
    EXPECT_EQ(f.Timer1->interval(), 2000);
    // The time from the first showing, in the language in use, before the timer's first tick.
    EXPECT_EQ(f.Clock->text(), QStringLiteral("09 : 05"));
    EXPECT_EQ(f.lDate->text(), QStringLiteral("Mon.  8"));
}

TEST_F(PanelLoader, TheShippedHomeFolderLoadsWhole)
{
    // The suite's own home folder as installed: settings, pictures, program list, texts.
    const QString home = qor::testing::sourceDir() + QStringLiteral("/home");
    // The loader finds its home through QOR_HOME, and the program folder is passed in drive-letter
    // form ending in a backslash.
    qputenv("QOR_HOME", home.toUtf8());
    form = std::make_unique<TMainForm>(imports, os2::FromHostPath(home) + u'\\');
    form->show();
    // The test waits only for exposure, so the menus are checked after they are made.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TMainForm& f = *form;
    EXPECT_EQ(f.geometry(), QRect(0, 728, 1024, 40));
    EXPECT_EQ(pm::ColorOf(&f), 13553358);
    EXPECT_NE(f.MainButton->Icon(), pm::NULLHANDLE);
    // Every menu button must find its glyph in the shipped pictures.
    for (const qor::TExplorerButton* b : {f.MMenu().bDisks, f.MMenu().bProgs, f.MMenu().bFavor, f.MMenu().bDocs,
                                          f.MMenu().bFind, f.MMenu().bHelp, f.MMenu().bRun, f.MMenu().bReboot,
                                          f.MMenu().bShutDown})
        EXPECT_FALSE(b->Glyph().isNull()) << b->Caption().toStdString() << b->toolTip().toStdString();
    EXPECT_FALSE(f.MMenu().bRefresh->Picture().isNull());
    // general.cfg picks English.
    EXPECT_EQ(f.MMenu().bDisks->Caption(), QStringLiteral("Drives"));
    // pmGo is made after the first paint, so the test waits for it before reading mClose.
    ASSERT_TRUE(QTest::qWaitFor([&f] { return f.pmGo != nullptr; }));
    EXPECT_EQ(f.mClose->text(), QStringLiteral("Close\tAlt+F4"));
    // The programs' own files come with the build; the folder icon is shipped.
    ASSERT_GE(f.ProgramCount(), 3);
    for (int i = 1; i <= f.ProgramCount(); ++i) {
        // Only entries that name an icon are required to hold a handle.
        if (!f.Program(i).IconPath.isEmpty()) {
            EXPECT_NE(f.Program(i).Button->Icon(), pm::NULLHANDLE) << f.Program(i).Path.toStdString();
        }
    }
}
