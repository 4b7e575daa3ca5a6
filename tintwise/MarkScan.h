// SPDX-License-Identifier: MIT
#pragma once
// The marking kernel: classify the pixels of a source surface and paint their marks on a working
// surface. Pure pixel code over QImages (Format_RGB32), no widgets.
#include "Colour.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>

// Every rule the two searches apply depends on a pixel only through its largest and its smallest
// channel (the channel range is their difference; the saturation is computed from exactly those two
// values), so a rule is a table over (largest, smallest). An entry is a small mark code: 0 for no
// mark, otherwise an index into the table's mark colours.
class MarkTable {
public:
    static constexpr COLORREF kNoMark = CLR_INVALID;
    using Code = uint8_t;

    // Builds the table by asking markFor(largest, smallest, smallest) for every pair; markFor
    // answers with a colour value or kNoMark, and uses at most three distinct colours.
    explicit MarkTable(const std::function<COLORREF(int red, int green, int blue)>& markFor);

    Code code(int largest, int smallest) const { return m_codes[largest << 8 | smallest]; }
    COLORREF colour(Code code) const { return m_colours[code]; }

private:
    std::array<Code, 256 * 256> m_codes{};
    std::array<COLORREF, 4> m_colours{kNoMark, kNoMark, kNoMark, kNoMark};
};

// Classifies columns [x0, x1) of rows [0, rows) of the source, row by row (the order the bitmap is
// laid out in), into codes[y * (x1 - x0) + (x - x0)].
void classifyColumns(const QImage& source, int x0, int x1, int rows, const MarkTable& table,
                     MarkTable::Code* codes);

// Writes the marks of column x, whose codes lie `stride` apart, into the target where they fall
// inside it. Returns the number written.
int paintColumn(QImage& target, int x, int rows, const MarkTable::Code* columnCodes, int stride,
                const MarkTable& table);
