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
// values), so a rule is a table over (largest, smallest). The entry is the mark's colour value, or
// kNoMark.
class MarkTable {
public:
    static constexpr COLORREF kNoMark = CLR_INVALID;

    // Builds the table by asking markFor(largest, smallest, smallest) for every pair.
    explicit MarkTable(const std::function<COLORREF(int red, int green, int blue)>& markFor);

    COLORREF at(int largest, int smallest) const { return m_marks[largest << 8 | smallest]; }

private:
    std::array<COLORREF, 256 * 256> m_marks;
};

// Classifies columns [x0, x1) of rows [0, rows) of the source, row by row (the order the bitmap
// is laid out in), and stores the marks column by column: marks[(x - x0) * rows + y].
void classifyColumns(const QImage& source, int x0, int x1, int rows, const MarkTable& table,
                     COLORREF* marks);

// Writes one column's marks into the target where they fall inside it. Returns the number written.
int paintColumn(QImage& target, int x, int rows, const COLORREF* columnMarks);
