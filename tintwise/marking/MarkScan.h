// SPDX-License-Identifier: MIT
#pragma once
// The marking kernel: classify the pixels of a source surface into mark codes, one byte per pixel.
// Pure pixel code over QImages (Format_RGB32), no widgets.
#include "tintwise/marking/MarkColour.h"

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// Every rule the two searches apply depends on a pixel only through its largest and its smallest
// channel (the channel range is their difference; the saturation is computed from exactly those two
// values), so a rule is a table over (largest, smallest). An entry is a small mark code: 0 for no
// mark, otherwise an index into the table's mark colours.
class MarkTable {
public:
    static constexpr MarkColour kNoMark = kNoMarkColour;
    using Code = uint8_t;

    // Builds the table by asking markFor(largest, smallest, smallest) for every pair; markFor
    // answers with a colour value or kNoMark, and uses at most three distinct colours.
    explicit MarkTable(const std::function<MarkColour(int red, int green, int blue)>& markFor);

    Code code(int largest, int smallest) const { return m_codes[largest << 8 | smallest]; }
    MarkColour colour(Code code) const { return m_colours[code]; }
    // The colour of every code as a 32-bit pixel (code 0, no mark, is black and never drawn).
    std::array<QRgb, 256> palette() const;

private:
    std::array<Code, 256 * 256> m_codes{};
    std::array<MarkColour, 4> m_colours{kNoMark, kNoMark, kNoMark, kNoMark};
};

// The same rule as two comparisons. For a fixed largest channel every rule of the searches is
// monotonic in the smallest one: from smallest = largest downwards the pixel first gets one code
// (red: equal channels, or a saturation that rounds to 0), then another (yellow or cyan: a small
// range or saturation), then none. So per largest channel two bounds say it all:
//   code = smallest >= innerFrom[largest] ? inner : smallest >= outerFrom[largest] ? outer : 0.
// Derived from a table, and only when the table has that shape.
struct MarkBounds {
    static std::optional<MarkBounds> of(const MarkTable& table);

    MarkTable::Code code(int largest, int smallest) const
    {
        const uint32_t b = bounds[largest];
        // Counting the bounds reached picks the code without a branch: 0 none, 1 outer, 2 inner.
        const int reached = int(smallest >= int(b & 0xFFFF)) + int(smallest >= int(b >> 16));
        return codes[reached];
    }

    std::array<uint32_t, 256> bounds{}; // innerFrom | outerFrom << 16, with outerFrom <= innerFrom
    MarkTable::Code inner = 0;
    MarkTable::Code outer = 0;
    std::array<MarkTable::Code, 3> codes{}; // {0, outer, inner}
};

// How a row of pixels is classified: the full table, the bounds one pixel at a time (the readable
// twin of the next, which also takes the last pixels of a row), or the bounds eight pixels at a
// time with AVX2. All give the same codes.
enum class ClassifyPath { Table, Bounds, Avx2 };

// True when this processor runs AVX2 code.
bool avx2Available();

class MarkClassifier {
public:
    // Takes the fastest path this processor and this rule allow.
    explicit MarkClassifier(const MarkTable& table);
    // Takes the given path where it is possible, a slower one otherwise.
    MarkClassifier(const MarkTable& table, ClassifyPath wanted);

    ClassifyPath path() const { return m_path; }
    // codes[i] = the code of pixels[i], for i in [0, count).
    void classify(const QRgb* pixels, int count, MarkTable::Code* codes) const;
    // Adds to byCode[c] how many of pixels[0] to pixels[count - 1] have code c, as classify would
    // give them, without writing the codes.
    void count(const QRgb* pixels, int count, std::array<qint64, 4>& byCode) const;

private:
    const MarkTable& m_table;
    std::optional<MarkBounds> m_bounds;
    ClassifyPath m_path = ClassifyPath::Table;
};

// Classifies the pixels of `area` (inside the source) row by row, the order the bitmap is laid out
// in, into codes[y * bytesPerLine + x].
void classifyArea(const QImage& source, const QRect& area, const MarkClassifier& classifier,
                  MarkTable::Code* codes, qsizetype bytesPerLine);
