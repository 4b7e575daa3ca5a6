// SPDX-License-Identifier: MIT
#pragma once
// Tintwise's one rule for making a whole number of a floating-point value, wherever it does so:
// picture sizes and positions in the window, and the percentages tintwise-report writes (in
// hundredths of a percent).
#include <cmath>

// Rounds to the nearest integer, a half going to the even neighbour.
inline int roundToInt(double value)
{
    return static_cast<int>(std::nearbyint(value));
}
