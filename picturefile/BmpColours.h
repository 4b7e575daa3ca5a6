// SPDX-License-Identifier: MIT
#pragma once
// The colours of a BMP's pixels: its palette as a table of 32-bit colours, and the samples of 16-
// and 32-bit pixels taken to 8 bits.
//
// A sample v of n bits (max = 2^n - 1) becomes the nearest of the 256 levels of 8 bits,
//     (v * 255 + max / 2) / max   in whole numbers (64 bits wide, so masks up to 32 bits fit),
// for n below 8 (widened: a 5-bit 31 and a 6-bit 63 are both 255, so white stays white) as for n
// above 8 (reduced: a 10-bit 1023 is 255); an 8-bit sample stays as it is. max is odd, so a half
// cannot occur. A mask with holes in it reads its bits as one number from its lowest bit up: max
// is the mask shifted down, still odd. A mask of no bits reads as 0.
#include "picturefile/BmpLayout.h"

#include <QRgb>

#include <array>
#include <vector>

namespace picturefile {

constexpr quint32 WidenSample(quint64 value, quint64 max)
{
    return max == 0 ? 0 : quint32((value * 255 + max / 2) / max);
}

// One channel of a 16- or 32-bit pixel.
class BmpChannel {
public:
    explicit BmpChannel(quint32 mask);
    // The channel's 8-bit level in `pixel`.
    quint32 level(quint32 pixel) const
    {
        const quint32 sample = (pixel & m_mask) >> m_shift;
        return m_levels.empty() ? WidenSample(sample, m_max) : m_levels[sample];
    }
    // Bits from the mask's lowest to its highest: the width of its samples.
    int bits() const { return m_bits; }

private:
    quint32 m_mask;
    int m_shift = 0;
    int m_bits = 0;
    quint32 m_max = 0;
    std::vector<uchar> m_levels; // the level of every sample, for samples of up to 16 bits
};

// Every colour a pixel of 16 or 32 bits may have, read through the masks.
class BmpMaskedColours {
public:
    explicit BmpMaskedColours(const BmpMasks& masks);
    QRgb colour(quint32 pixel) const
    {
        return 0xff000000u | m_red.level(pixel) << 16 | m_green.level(pixel) << 8
               | m_blue.level(pixel);
    }
    // True for the masks of plain 32-bit files, whose bytes are the levels themselves.
    bool eightBitsEach() const { return m_eightBitsEach; }

private:
    BmpChannel m_red;
    BmpChannel m_green;
    BmpChannel m_blue;
    bool m_eightBitsEach;
};

// The bits of the widest channel's samples.
int BmpWidestChannel(const BmpMasks& masks);

// The colour of each index a pixel of 1, 4 or 8 bits may hold. Past the palette a 4- or 8-bit
// index is black; a 1-bit palette of one colour has white for its second.
using BmpPalette = std::array<QRgb, 256>;
// `entries` holds the layout's palette as stored.
BmpPalette BmpPaletteColours(const uchar* entries, const BmpLayout& layout);

} // namespace picturefile
