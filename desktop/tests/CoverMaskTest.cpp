#include "desktop/CoverMask.h"

#include <gtest/gtest.h>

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
