#include "controls/ColorHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qor;

TEST(ColorHelpers, RoundsHalvesAwayFromZero)
{
    const struct { double x; int32_t rounded; } cases[] = {
        {177.5, 178}, {127.5, 128}, {-0.5, -1}, {-1.0039, -1}, {100.79, 101},
        {2.4999999, 2}, {-2.5, -3}, {0.0, 0}, {1535.4, 1535},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.x), c.rounded) << c.x;
}

TEST(ColorHelpers, RGBToHSV)
{
    const struct { int32_t rgb; int32_t hue; double saturation; } cases[] = {
        {0x000000, 0, 0.0},
        {0xFFFFFF, 0, 0.0},
        {0x7F7F7F, 0, 0.0},
        {0xFF0000, 0, 1.0},
        {0xFFFF00, 256, 1.0},  // red and green tie; red is tested first
        {0x00FF00, 512, 1.0},
        {0x00FFFF, 768, 1.0},
        {0x0000FF, 1024, 1.0},
        {0xFF00FF, 1280, 1.0},
        {0xFF0001, 1535, 1.0}, // Round(-1.0039) = -1, plus 1536
        {0xFFB280, 101, 127.0 / 255.0},
        {0x800000, 0, 1.0},
        {0x402020, 0, 0.5},
        {0x7F0000FF, 1024, 1.0}, // bits above the colour are ignored
    };
    for (const auto& c : cases) {
        int32_t hue = -7;
        double saturation = -7;
        RGBToHSV(c.rgb, hue, saturation);
        EXPECT_EQ(hue, c.hue) << std::hex << c.rgb;
        EXPECT_DOUBLE_EQ(saturation, c.saturation) << std::hex << c.rgb;
    }
}

TEST(ColorHelpers, HSVToRGB)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct { int32_t hue; double saturation; double value; int32_t rgb; } cases[] = {
        {100, 0.5, 1.0, 0xFFB280},  // green Round(177.5), blue Round(127.5)
        {0, 0.0, 0.5, 0x808080},
        {700, 0.0, 1.0, 0xFFFFFF},  // no saturation: grey whatever the hue
        {900, 0.3, 0.0, 0x000000},
        {0, 1.0, 1.0, 0xFF0000},
        {256, 1.0, 1.0, 0xFFFF00},
        {512, 1.0, 1.0, 0x00FF00},
        {768, 1.0, 1.0, 0x00FFFF},
        {1024, 1.0, 1.0, 0x0000FF},
        {1280, 1.0, 1.0, 0xFF00FF},
        {1535, 1.0, 1.0, 0xFF0000}, // the last step before red comes out red
        {1536, 1.0, 1.0, 0},
        {-1, 1.0, 1.0, 0},
        {0, 1.0000001, 1.0, 0},
        {0, -0.0000001, 1.0, 0},
        {0, 1.0, -0.1, 0},
        {0, 1.0, 1.5, 0},
        {0, nan, 1.0, 0},
        {0, 1.0, nan, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HSVToRGB(c.hue, c.saturation, c.value), c.rgb)
            << c.hue << " " << c.saturation << " " << c.value;
}

// A pure hue survives the trip through 8-bit channels to within one step (the 255 steps of
// a channel stretch over 256 of hue); a lower saturation arrives at the nearest step the
// channels allow.
TEST(ColorHelpers, RoundTrip)
{
    for (int32_t hue = 0; hue < HueSteps; ++hue) {
        int32_t back = -1;
        double saturation = -1;
        RGBToHSV(HSVToRGB(hue, 1.0, 1.0), back, saturation);
        const int32_t step = (back - hue + HueSteps) % HueSteps;
        EXPECT_TRUE(step == 0 || step == 1) << hue << " came back as " << back;
        EXPECT_DOUBLE_EQ(saturation, 1.0);
    }
    int32_t hue = 0;
    double saturation = 0;
    RGBToHSV(HSVToRGB(100, 0.5, 1.0), hue, saturation);
    EXPECT_EQ(hue, 101);
    EXPECT_DOUBLE_EQ(saturation, 127.0 / 255.0);
}

TEST(ColorHelpers, IntMinMax)
{
    EXPECT_EQ(IntMin(-3, 2), -3);
    EXPECT_EQ(IntMax(-3, 2), 2);
    EXPECT_EQ(IntMin(5, 5), 5);
}
