// SPDX-License-Identifier: MIT
#include "report/ReportSearch.h"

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
    uint32_t counts[4] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i)
        ++counts[codes[i] & 3];
    for (int code = 0; code < 4; ++code)
        byCode[code] += counts[code];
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
