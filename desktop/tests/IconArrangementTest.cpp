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
