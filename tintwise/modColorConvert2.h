// SPDX-License-Identifier: MIT
#pragma once
// Hue, saturation and brightness of one pixel, in whole degrees and whole percents.
#include <cstdint>

namespace modColorConvert2 {

struct HSBColor {
    int16_t H; // hue, 0..360 (360 does occur: a hue just short of a full turn is not folded to 0)
    int16_t S; // saturation, 0..100
    int16_t B; // brightness (the largest channel), 0..100
};

float Max(float a, float b);
float Min(float a, float b);

// Channel values 0..255 in, in the order red, green, blue.
HSBColor RGBToHSB(int16_t red, int16_t green, int16_t blue);

} // namespace modColorConvert2
