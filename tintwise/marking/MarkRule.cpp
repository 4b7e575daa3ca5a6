// SPDX-License-Identifier: MIT
#include "tintwise/marking/MarkRule.h"

#include "tintwise/marking/ChannelRange.h"
#include "tintwise/modColorConvert2.h"

MarkColour markFor(const SearchSettings& search, int red, int green, int blue)
{
    if (search.monoMode != 0) {
        // With a range of 0 only exact grays are marked, and they are red.
        if (search.colourRange == 0)
            return red == green && green == blue ? kMarkRed : kNoMarkColour;
        // For 200, 203, 201 the spread is 3: yellow from a range of 3 upwards, no mark below it.
        const int16_t rng = ChannelRange(red, green, blue);
        if (rng == 0)
            return kMarkRed;
        return rng <= search.colourRange ? kMarkYellow : kNoMarkColour;
    }
    const int16_t s = modColorConvert2::RGBToHSB(int16_t(red), int16_t(green), int16_t(blue)).S;
    // Zero saturation is decided by checkZero alone, whatever the threshold.
    if (s == 0)
        return search.checkZero ? kMarkRed : kNoMarkColour;
    return s <= search.threshold ? kMarkCyan : kNoMarkColour;
}
