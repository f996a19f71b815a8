#include "desktop/DesktopBackground.h"

#include <gtest/gtest.h>

using namespace wex;

namespace {

const QSize screen(1024, 768);
// Every tile the rule makes, wherever it lies.
const QRect everywhere(-10000, -10000, 20000, 20000);

} // namespace

TEST(DesktopBackground, WhereTheWallpaperGoes)
{
    const struct {
        const char* style;
        QSize picture;
        QPoint at;
    } cases[] = {
        {"center", {100, 50}, {462, 359}},
        {"rightbottom", {100, 50}, {924, 718}},
        // The odd row lies above the picture: 358 rows below it.
        {"center", {100, 51}, {462, 359}},
        // Larger than the screen: the halves truncate toward zero, so the picture's middle shows.
        {"center", {1025, 771}, {0, -2}},
        {"center", {1500, 1000}, {-238, -116}},
        {"lefttop", {100, 50}, {0, 0}},
        {"righttop", {100, 50}, {924, 0}},
        {"leftbottom", {100, 50}, {0, 718}},
    };
    for (const auto& c : cases) {
        const TWallpaperStyle style = WallpaperStyleOf(QString::fromLatin1(c.style));
        EXPECT_EQ(WallpaperPosition(style, screen, c.picture), c.at) << c.style << " " << c.picture.width();
        EXPECT_TRUE(FillsBeforeWallpaper(style)) << c.style;
    }
}

TEST(DesktopBackground, StyleWordsMatchExactly)
{
    const struct {
        const char* word;
        TWallpaperStyle style;
        bool gradient;
    } cases[] = {
        {"center", TWallpaperStyle::Center, false},     {"Center", TWallpaperStyle::Stretch, false},
        {"tile", TWallpaperStyle::Tile, false},         {"TILE", TWallpaperStyle::Stretch, false},
        {"stretch", TWallpaperStyle::Stretch, false},   {"", TWallpaperStyle::Stretch, false},
        {"vgradient", TWallpaperStyle::Stretch, true},  {"VGradient", TWallpaperStyle::Stretch, false},
        {"rightbottom", TWallpaperStyle::RightBottom, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WallpaperStyleOf(QString::fromLatin1(c.word)), c.style) << c.word;
        EXPECT_EQ(IsGradientStyle(QString::fromLatin1(c.word)), c.gradient) << c.word;
    }
    EXPECT_FALSE(FillsBeforeWallpaper(TWallpaperStyle::Tile));
    EXPECT_FALSE(FillsBeforeWallpaper(TWallpaperStyle::Stretch));
}

// Columns while x <= W (the last one outside), rows while k·bh <= H, the bottom row first.
TEST(DesktopBackground, TilesStartFromTheBottomLeft)
{
    const QVector<QPoint> tiles = WallpaperTiles(screen, {256, 300}, everywhere);
    const int columns[] = {0, 256, 512, 768, 1024};
    const int rows[] = {468, 168, -132};
    ASSERT_EQ(tiles.size(), 15);
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(tiles[k * 5 + j], QPoint(columns[j], rows[k])) << k << " " << j;
    }
    // k·bh = H still makes a row: four rows of 256 cover 768 and a fifth stands above.
    EXPECT_EQ(WallpaperTiles(screen, {256, 256}, everywhere).size(), 5 * 4);
    EXPECT_EQ(TileOrigin(screen, {256, 300}), QPoint(0, 468));
}

TEST(DesktopBackground, OnlyTheTilesThatMeetTheArea)
{
    // An icon across a row boundary meets one column in two rows.
    EXPECT_EQ(WallpaperTiles(screen, {256, 256}, QRect(300, 500, 34, 34)),
              (QVector<QPoint>{{256, 512}, {256, 256}}));
    // A tiny picture repaints only the icon's share of its 786,432 tiles.
    EXPECT_EQ(WallpaperTiles(screen, {1, 1}, QRect(40, 40, 34, 34)).size(), 34 * 34);
    EXPECT_EQ(WallpaperTiles(screen, {1, 1}, QRect(QPoint(0, 0), screen)).size(), 1024 * 768);
    // An area beside the desktop meets no tile on that side.
    EXPECT_TRUE(WallpaperTiles(screen, {100, 100}, QRect(-50, 0, 40, 10)).isEmpty());
}

TEST(DesktopBackground, AnEmptyPictureEndsTheTiling)
{
    for (const QSize picture : {QSize(0, 50), QSize(50, 0), QSize(0, 0)})
        EXPECT_TRUE(WallpaperTiles(screen, picture, everywhere).isEmpty()) << picture.width();
}

TEST(DesktopBackground, GradientFromBlackToWhite)
{
    const auto shown = [](int row) { return GradientStepColor(0x000000, 0xFFFFFF, 768, DesktopGradientStep(row, 768)); };
    EXPECT_EQ(shown(0), 0x010101u); // step 2: 2 · 255/768 = 0.66
    EXPECT_EQ(shown(100), 0x222222u); // step 102: 33.87
    EXPECT_EQ(shown(766), 0xFFFFFFu);
    EXPECT_EQ(shown(767), 0xFFFFFFu);
    EXPECT_EQ(DesktopGradientStep(767, 768), 768);
    for (const int step : {0, 1, 384, 768})
        EXPECT_EQ(GradientStepColor(0x336699, 0x336699, 768, step), 0x336699u) << step;
}

TEST(DesktopBackground, GradientChannelsRoundHalvesAwayFromZero)
{
    // Each channel on its own: red rises, green falls, blue stays.
    EXPECT_EQ(GradientStepColor(0x00FF40, 0x010040, 2, 1), 0x018040u); // 0.5 -> 1, 127.5 -> 128
    EXPECT_EQ(GradientStepColor(0x00FF40, 0x010040, 2, 2), 0x010040u);
    EXPECT_EQ(GradientStepColor(0x102030, 0xFFFFFF, 0, 5), 0x102030u); // no height, no steps
}

// An icon continues the desktop's gradient: every row but its lowest shows the desktop's
// own step; past the desktop's edges it shows the edge's colour.
TEST(DesktopBackground, GradientStepsUnderAnIcon)
{
    const struct {
        int top, row, step;
    } cases[] = {
        {100, 0, 102}, {100, 31, 133}, {100, 32, 134},
        {100, 33, 134}, // the lowest row: the desktop shows 135 there
        {750, 16, 768}, {750, 20, 768},
        {-10, 0, 0}, {-10, 8, 0}, {-10, 9, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IconGradientStep(c.top, 34, c.row, 768), c.step) << c.top << " " << c.row;
        if (c.row < 33 && c.top + c.row >= 0 && c.top + c.row < 768) {
            EXPECT_EQ(c.step, DesktopGradientStep(c.top + c.row, 768)) << c.top << " " << c.row;
        }
    }
}
