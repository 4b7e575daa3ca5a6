// SPDX-License-Identifier: MIT
#pragma once
// The colour of a mark as the rules give it: red in the lowest byte, then green, then blue, and 0
// in the top byte (0x00BBGGRR), the order in which the window reads and writes its pixels.
#include <cstdint>

using MarkColour = uint32_t;

// No mark: a value that no colour of that layout takes.
inline constexpr MarkColour kNoMarkColour = 0xFFFFFFFFu;

inline constexpr MarkColour markColour(int red, int green, int blue)
{
    return static_cast<MarkColour>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}
