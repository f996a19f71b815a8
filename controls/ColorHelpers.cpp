/*
 * Integer HSV arithmetic for the colour wheel. HSVToRGB builds a 0x00RRGGBB colour from a hue
 * sector table, and RGBToHSV reads a colour back into a hue step and a saturation. Together they
 * let a colour make a round trip, losing only what 8-bit channels and rounding drop.
 */
#include "controls/ColorHelpers.h"

#include <cmath>

namespace qor {

int32_t IntMin(int32_t A, int32_t B)
{
    return A < B ? A : B;
}

int32_t IntMax(int32_t A, int32_t B)
{
    return A > B ? A : B;
}

int32_t Round(double x)
{
    return static_cast<int32_t>(std::round(x));
}

void RGBToHSV(int32_t Color, int32_t& Hue, double& Saturation)
{
    const int32_t R = (Color >> 16) & 0xFF;
    const int32_t G = (Color >> 8) & 0xFF;
    const int32_t B = Color & 0xFF;
    const int32_t Max = IntMax(IntMax(R, G), B);
    const int32_t Min = IntMin(IntMin(R, G), B);
    const int32_t Delta = Max - Min;

    if (Delta == 0) {
        Hue = 0;
    } else {
        // Red is tested first, so yellow (red and green tied) comes out as 256.
        if (R == Max)
            Hue = Round(double((G - B) * 256) / Delta);
        else if (G == Max)
            Hue = Round(double((B - R) * 256) / Delta + 512);
        else
            Hue = Round(double((R - G) * 256) / Delta + 1024);
        // Red at the maximum with blue above green gives a negative hue: R 255, G 0, B 255 yields
        // -256, kept as 1280 (magenta).
        if (Hue < 0)
            Hue += HueSteps;
    }
    // Black has Max 0 and so saturation 0.
    Saturation = Max > 0 ? double(Delta) / Max : 0.0;
}

int32_t HSVToRGB(int32_t Hue, double Saturation, double Value)
{
    // Written so that NaN fails the test too.
    if (Hue < 0 || Hue > HueSteps - 1 || !(Saturation >= 0.0 && Saturation <= 1.0)
        || !(Value >= 0.0 && Value <= 1.0))
        return 0;

    int32_t r, g, b;
    // Hue / 256 picks the sector, and one channel ramps within it: Hue 300 is sector 1, giving r
    // 211, g 255, b 0.
    switch (Hue / 256) {
    case 0: r = 255; g = Hue; b = 0; break;
    case 1: r = 511 - Hue; g = 255; b = 0; break;
    case 2: r = 0; g = 255; b = Hue - 512; break;
    case 3: r = 0; g = 1023 - Hue; b = 255; break;
    case 4: r = Hue - 1024; g = 0; b = 255; break;
    default: r = 255; g = 0; b = 1535 - Hue; break;
    }
    // Each channel is pulled toward 255 by (1 - Saturation), then scaled by Value: at Saturation
    // 0.5 a channel of 0 becomes Round(127.5) = 128.
    auto channel = [&](int32_t c) { return Round(Value * (255 - (255 - c) * Saturation)); };
    return channel(r) * 65536 + channel(g) * 256 + channel(b);
}

} // namespace qor
