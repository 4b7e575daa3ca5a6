// SPDX-License-Identifier: MIT
#include "MarkScan.h"

#include <algorithm>
#include <stdexcept>

// Only pairs with smallest <= largest are asked for; no pixel can reach the other entries, which
// keep code 0.
MarkTable::MarkTable(const std::function<COLORREF(int, int, int)>& markFor)
{
    for (int largest = 0; largest < 256; ++largest)
        for (int smallest = 0; smallest <= largest; ++smallest) {
            const COLORREF mark = markFor(largest, smallest, smallest);
            if (mark == kNoMark)
                continue;
            // Slot 0 means no mark, so the search starts at 1 and stops at a free slot or the one
            // already holding this colour. A second colour passes slot 1 and takes 2; a fourth
            // reaches 4, the array's size, and throws.
            Code code = 1;
            while (m_colours[code] != kNoMark && m_colours[code] != mark)
                if (++code == m_colours.size())
                    throw std::logic_error("a mark table holds at most three colours");
            m_colours[code] = mark;
            m_codes[largest << 8 | smallest] = code;
        }
}

// Nothing is clipped here: the columns and rows must lie inside the source, and `codes` must have
// room for rows * (x1 - x0) entries.
void classifyColumns(const QImage& source, int x0, int x1, int rows, const MarkTable& table,
                     MarkTable::Code* codes)
{
    const int columns = x1 - x0;
    for (int y = 0; y < rows; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y)) + x0;
        MarkTable::Code* out = codes + size_t(y) * columns;
        for (int i = 0; i < columns; ++i) {
            const QRgb p = line[i];
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            out[i] = table.code(std::max(std::max(r, g), b), std::min(std::min(r, g), b));
        }
    }
}

int paintColumn(QImage& target, int x, int rows, const MarkTable::Code* columnCodes, int stride,
                const MarkTable& table)
{
    if (x < 0 || x >= target.width())
        return 0;
    const int last = std::min(rows, target.height());
    // Taken once for the whole column, because bits() copies the image's pixels first when they
    // are shared.
    uchar* const bits = target.bits();
    const qsizetype bytesPerLine = target.bytesPerLine();
    int written = 0;
    for (int y = 0; y < last; ++y) {
        const MarkTable::Code code = columnCodes[size_t(y) * stride];
        if (code == 0)
            continue;
        const COLORREF mark = table.colour(code);
        // COLORREF has red in its lowest byte and blue in its third, the reverse of QRgb: 0x0000FF
        // gives red 255, green 0, blue 0.
        reinterpret_cast<QRgb*>(bits + y * bytesPerLine)[x] =
            qRgb(mark & 0xFF, (mark >> 8) & 0xFF, (mark >> 16) & 0xFF);
        ++written;
    }
    return written;
}
