// SPDX-License-Identifier: MIT
#include "report/ReportSearch.h"

// Builds the table of marks from markFor once, then translates between its codes and what a report
// needs: gray levels for a mask and counts by colour. Codes 1 to 3 are looked up by colour, and
// code 0 is left out as unmarked. tally changes only the array passed in, so totals can build up
// over many calls before countsOf reads them.
ReportSearch::ReportSearch(const SearchSettings& search)
    : m_settings(search),
      m_table([search](int red, int green, int blue) { return markFor(search, red, green, blue); }),
      m_classifier(m_table)
{
    for (MarkTable::Code code = 1; code < 4; ++code)
        if (m_table.colour(code) != MarkTable::kNoMark)
            ++m_markColours;
}

std::array<uint8_t, 4> ReportSearch::maskLevels() const
{
    std::array<uint8_t, 4> levels{};
    for (MarkTable::Code code = 1; code < 4; ++code) {
        const MarkColour colour = m_table.colour(code);
        levels[code] = colour == kMarkRed ? 255 : colour == MarkTable::kNoMark ? 0 : 128;
    }
    return levels;
}

void ReportSearch::tally(const MarkTable::Code* codes, int count, std::array<qint64, 4>& byCode)
{
    // A row has at most 65535 pixels: its counts fit 32 bits, the picture's are added in 64.
    // Counted by comparisons rather than by indexing a table of counters, which the compiler turns
    // into vector code without a chain of increments of one counter.
    uint32_t ones = 0, twos = 0, threes = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned code = codes[i] & 3u;
        ones += code == 1;
        twos += code == 2;
        threes += code == 3;
    }
    byCode[0] += uint32_t(count) - ones - twos - threes;
    byCode[1] += ones;
    byCode[2] += twos;
    byCode[3] += threes;
}

MarkCounts ReportSearch::countsOf(const std::array<qint64, 4>& byCode) const
{
    MarkCounts counts;
    for (MarkTable::Code code = 1; code < 4; ++code) {
        const MarkColour colour = m_table.colour(code);
        if (colour == kMarkRed)
            counts.red += byCode[code];
        else if (colour == kMarkYellow)
            counts.yellow += byCode[code];
        else if (colour == kMarkCyan)
            counts.cyan += byCode[code];
    }
    return counts;
}
