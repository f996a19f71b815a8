#include "desktop/IconArrangement.h"

#include <gtest/gtest.h>

using namespace wex;

TEST(IconArrangement, GroupingFillsColumnsFromTheTopLeft)
{
    const struct {
        int screenHeight;
        int icon; // from 1
        QPoint at;
    } cases[] = {
        // c = 600 - 2·(600 mod 32) = 552
        {600, 1, {32, 64}}, {600, 8, {32, 512}}, {600, 9, {96, 24}}, {600, 17, {96, 536}}, {600, 18, {160, 48}},
        // c = 768
        {768, 11, {32, 704}}, {768, 12, {96, 0}},
    };
    for (const auto& c : cases) {
        const QVector<QPoint> positions = GroupedPositions(18, 32, c.screenHeight);
        ASSERT_EQ(positions.size(), 18);
        EXPECT_EQ(positions[c.icon - 1], c.at) << c.screenHeight << " icon " << c.icon;
    }
    EXPECT_TRUE(GroupedPositions(0, 32, 768).isEmpty());
}

// The grid's pitch is 2·s; a remainder below s goes down, from s on up; nothing ends below s.
TEST(IconArrangement, AligningRoundsToTheGrid)
{
    const struct {
        int coordinate, iconSize, aligned;
    } cases[] = {
        {0, 32, 32},    {20, 32, 32},   {31, 32, 32},  {32, 32, 64},  {64, 32, 64},
        {95, 32, 64},   {96, 32, 128},  {-5, 32, 32},  {-40, 32, 32}, {1000, 32, 1024},
        {100, 48, 96},  {150, 48, 192}, {10, 48, 48},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlignedCoordinate(c.coordinate, c.iconSize), c.aligned) << c.coordinate << " s " << c.iconSize;

    for (const int s : {16, 32, 33, 48}) {
        for (int v = -200; v <= 1200; ++v) {
            const int aligned = AlignedCoordinate(v, s);
            ASSERT_GE(aligned, s) << v;
            ASSERT_TRUE(aligned == s || aligned % (2 * s) == 0) << v << " s " << s;
            if (v >= 0) {
                ASSERT_LE(std::abs(aligned - v), s) << v << " s " << s;
            }
        }
    }
}

// A new icon takes the first place of the grouped layout whose room no icon or caption
// takes and that lies on the desktop.
TEST(IconArrangement, ANewIconTakesTheFirstFreePlace)
{
    const QRect screen(0, 0, 1024, 768);
    const auto at = [](int x, int y) { return QRect(x, y, 34, 34); };
    const struct {
        const char* what;
        QVector<QRect> taken;
        QRect area;
        QPoint place;
    } cases[] = {
        {"an empty desktop", {}, screen, {32, 64}},
        {"the first place taken", {at(32, 64)}, screen, {32, 128}},
        {"an icon off the grid within the first room", {at(10, 70)}, screen, {32, 128}},
        {"a long caption into the second room", {at(32, 64), QRect(0, 103, 90, 70)}, screen, {32, 192}},
        {"icons far away", {at(500, 500), at(900, 10)}, screen, {32, 64}},
        // The first column full: the second column's first place (c = 768, tops 2s·i - c).
        {"a full first column",
         {at(32, 64), at(32, 128), at(32, 192), at(32, 256), at(32, 320), at(32, 384), at(32, 448), at(32, 512),
          at(32, 576), at(32, 640), at(32, 704)},
         screen, {96, 0}},
        // A desktop that does not begin at the screen's corner.
        {"a desktop further right", {}, QRect(100, 0, 924, 768), {132, 64}},
        // No room free: the layout's first place.
        {"everything taken", {screen}, screen, {32, 64}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FreePlace(c.taken, 32, c.area), c.place) << c.what;
}
