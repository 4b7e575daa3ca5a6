// SPDX-License-Identifier: MIT
// Hexcone (HSV) conversion with brightness as the value component.
//
// The rounding is part of the result, not an accident of it. Every intermediate quantity is kept
// in a single-precision variable (each `float` assignment below is a deliberate rounding point),
// the arithmetic between them runs in double precision, and the final products are rounded to the
// nearest integer with ties to even. These stores decide the integer wherever the exact scaled value
// lies halfway between two integers: (8, 7, 7) gives S 13 and (0, 8, 3) gives H 143, where plain
// double arithmetic gives 12 and 142. This file is compiled with floating-point contraction off so
// no multiply-add fuses two of these steps into one rounding.
#include "tintwise/modColorConvert2.h"

#include <cmath>

namespace modColorConvert2 {

float Max(float a, float b)
{
    return a > b ? a : b;
}
float Min(float a, float b)
{
    return a < b ? a : b;
}

namespace {

// Round to nearest, ties to even (the default IEEE rounding mode), into 16 bits.
int16_t roundHalfEven(double v)
{
    return static_cast<int16_t>(std::nearbyint(v));
}

} // namespace

HSBColor RGBToHSB(int16_t red, int16_t green, int16_t blue)
{
    const float r = red / 255.0;
    const float g = green / 255.0;
    const float b = blue / 255.0;

    const float max = Max(Max(r, g), b);
    const float min = Min(Min(r, g), b);
    const float delta = double(max) - double(min);

    float h = 0;
    float s = 0;
    if (delta != 0) {
        s = double(delta) / double(max);

        const float dR = ((double(max) - double(r)) / 6 + double(delta) / 2) / double(delta);
        const float dG = ((double(max) - double(g)) / 6 + double(delta) / 2) / double(delta);
        const float dB = ((double(max) - double(b)) / 6 + double(delta) / 2) / double(delta);

        // First matching channel wins, so red takes ties for the maximum, then green.
        if (r == max)
            h = double(dB) - double(dG);
        else if (g == max)
            h = (1.0 / 3.0 + double(dR)) - double(dB);
        else if (b == max)
            h = (2.0 / 3.0 + double(dG)) - double(dR);

        if (h < 0)
            h = double(h) + 1;
        if (h > 1)
            h = double(h) - 1;
    }

    // The products are rounded straight from double; storing them as float first would change
    // some halfway cases.
    return HSBColor{roundHalfEven(double(h) * 360), roundHalfEven(double(s) * 100),
                    roundHalfEven(double(max) * 100)};
}

} // namespace modColorConvert2
