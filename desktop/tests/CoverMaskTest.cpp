#include "desktop/CoverMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using wex::TCoverMask;

// An area at (100, 50), 40 x 30; two icons cover its left and right halves, each reaching
// out of it.
TEST(CoverMask, WhatTheIconsHide)
{
    TCoverMask mask(QRect(100, 50, 40, 30));
    EXPECT_FALSE(mask.Hides(QRect(110, 60, 5, 5)));
    mask.Cover(QRect(90, 40, 30, 50));  // x 100 ... 119 of the area
    mask.Cover(QRect(120, 50, 40, 29)); // x 120 ... 139, all rows but the last
    const struct {
        QRect place;
        bool hidden;
    } cases[] = {
        {{110, 60, 5, 5}, true},
        {{100, 50, 20, 30}, true},   // the left half, whole
        {{118, 60, 4, 4}, true},     // across the seam
        {{130, 70, 5, 10}, false},   // down to the last row, which the right icon misses
        {{130, 70, 5, 9}, true},
        {{90, 40, 200, 200}, false}, // around the whole area
        {{0, 0, 10, 10}, true},      // outside the area: nothing of it shows there
        {{139, 79, 1, 1}, false},    // the last pixel
        {{100, 79, 1, 1}, true},     // the first pixel of the last row
        {{}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mask.Hides(c.place), c.hidden) << c.place.x() << "," << c.place.y() << " " << c.place.width()
                                                 << "x" << c.place.height();
}

TEST(CoverMask, AnEmptyAreaHidesEverything)
{
    TCoverMask mask{QRect()};
    mask.Cover(QRect(0, 0, 10, 10));
    EXPECT_TRUE(mask.Hides(QRect(0, 0, 10, 10)));
}

// A whole-screen mask keeps its pixels in words: places across and beside the words' seams
// (columns 63 | 64 and 127 | 128 of the area) are hidden exactly where every pixel is
// covered, as a pixel-by-pixel count tells.
TEST(CoverMask, PlacesAcrossTheSeamsOfAWideArea)
{
    const QRect area(5, 7, 200, 6);
    const QRect covers[] = {{5 + 60, 7, 8, 6},   // columns 60 ... 67 of the area
                            {5 + 120, 8, 30, 3}, // 120 ... 149, rows 1 ... 3
                            {5 + 190, 0, 50, 50}}; // 190 ... 199, past the right edge
    TCoverMask mask(area);
    for (const QRect& c : covers)
        mask.Cover(c);
    const auto covered = [&](int x, int y) {
        return std::any_of(std::begin(covers), std::end(covers), [&](const QRect& c) { return c.contains(x, y); });
    };
    int hidden = 0;
    for (int width = 1; width <= 70; width += 3) {
        for (int left = area.left() - 2; left <= area.right(); ++left) {
            for (const QRect rows : {QRect(0, 8, 1, 3), QRect(0, 7, 1, 6)}) {
                const QRect place(left, rows.top(), width, rows.height());
                bool expected = true;
                for (int y = place.top(); y <= place.bottom(); ++y) {
                    for (int x = place.left(); x <= place.right(); ++x)
                        expected = expected && (!area.contains(x, y) || covered(x, y));
                }
                hidden += expected;
                ASSERT_EQ(mask.Hides(place), expected) << left << "," << place.top() << " " << width << "x"
                                                       << place.height();
            }
        }
    }
    // Both outcomes are met many times.
    EXPECT_GT(hidden, 100);
}
