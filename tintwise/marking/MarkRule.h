// SPDX-License-Identifier: MIT
#pragma once
// The rule of the two searches for one pixel, in its readable form: what the scan's fast tables are
// built from and checked against.
#include "tintwise/marking/MarkColour.h"

#include <cstdint>

struct SearchSettings {
    int16_t monoMode; // not 0: mono/gray search; 0: low-saturation search
    int colourRange;  // HScroll1, 0..5
    int threshold;    // HSSatu, 1..20 percent
    bool checkZero;   // Check1 ticked
};

inline constexpr MarkColour kMarkRed = markColour(255, 0, 0);
inline constexpr MarkColour kMarkYellow = markColour(255, 255, 0);
inline constexpr MarkColour kMarkCyan = markColour(0, 255, 255);

// The mark one pixel gets, or kNoMarkColour for none.
MarkColour markFor(const SearchSettings& search, int red, int green, int blue);
