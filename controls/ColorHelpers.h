#pragma once
// The HSV colour helpers of the colour wheel and value bar.
//
// Hue is an integer of 1536 steps, six sectors of 256 from red (0) through yellow (256),
// green (512), cyan (768), blue (1024) and magenta (1280) back to red; saturation and
// value run from 0 to 1. Colours are the platform's 0x00RRGGBB values.

#include <cstdint>

namespace qor {

inline constexpr int32_t HueSteps = 1536;

int32_t IntMin(int32_t A, int32_t B);
int32_t IntMax(int32_t A, int32_t B);

// The nearest integer, halves away from zero (177.5 gives 178, -0.5 gives -1).
int32_t Round(double x);

void RGBToHSV(int32_t Color, int32_t& Hue, double& Saturation);

// Black for a hue outside 0..1535 or a saturation or value outside 0..1. Called once per
// pixel of the wheel: arithmetic only.
int32_t HSVToRGB(int32_t Hue, double Saturation, double Value);

} // namespace qor
