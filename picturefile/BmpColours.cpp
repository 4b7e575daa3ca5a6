// SPDX-License-Identifier: MIT
#include "picturefile/BmpColours.h"

#include <algorithm>
#include <bit>

namespace picturefile {

// A zero mask keeps every field at 0 and the table empty, so level() falls through to WidenSample
// with a max of 0 and yields 0.
BmpChannel::BmpChannel(quint32 mask) : m_mask(mask)
{
    if (mask == 0)
        return;
    // The mask 0x07e0 gives shift 5, max 63, 6 bits and a table of 64 levels.
    m_shift = std::countr_zero(mask);
    m_max = mask >> m_shift;
    m_bits = std::bit_width(m_max);
    // The bound keeps a table within 65536 bytes; level() computes wider samples pixel by pixel.
    if (m_bits <= 16) {
        m_levels.resize(std::size_t(m_max) + 1);
        for (quint32 sample = 0; sample <= m_max; ++sample)
            m_levels[sample] = uchar(WidenSample(sample, m_max));
    }
}

BmpMaskedColours::BmpMaskedColours(const BmpMasks& masks)
    : m_red(masks.red), m_green(masks.green), m_blue(masks.blue),
      m_eightBitsEach(masks.red == 0xff0000 && masks.green == 0x00ff00 && masks.blue == 0x0000ff)
{
}

int BmpWidestChannel(const BmpMasks& masks)
{
    return std::max({BmpChannel(masks.red).bits(), BmpChannel(masks.green).bits(),
                     BmpChannel(masks.blue).bits()});
}

BmpPalette BmpPaletteColours(const uchar* entries, const BmpLayout& layout)
{
    BmpPalette colours;
    colours.fill(0xff000000u);
    if (layout.bits == 1 && layout.paletteSize == 1)
        colours[1] = 0xffffffffu;
    // The clamp keeps the writes inside the 256-entry table whatever size the layout gives.
    const quint32 stored = std::min<quint32>(layout.paletteSize, quint32(colours.size()));
    for (quint32 i = 0; i < stored; ++i) {
        const uchar* entry = entries + std::size_t(i) * std::size_t(layout.paletteEntryBytes);
        // A fourth stored byte is ignored, and qRgb makes each entry opaque.
        colours[i] = qRgb(entry[2], entry[1], entry[0]);
    }
    return colours;
}

} // namespace picturefile
