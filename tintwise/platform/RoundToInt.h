// SPDX-License-Identifier: MIT
#pragma once
// Positions in single-precision pixels to whole pixels.
#include <cmath>

// Rounds to the nearest integer, a half going to the even neighbour.
inline int roundToInt(double value)
{
    return static_cast<int>(std::nearbyint(value));
}
