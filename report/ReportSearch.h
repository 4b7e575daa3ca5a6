// SPDX-License-Identifier: MIT
#pragma once
// One search, set up once per run exactly as the window sets it up for a Find Pixel: the table of
// marks built from the window's rule (markFor) and the classifier over it. Read-only afterwards,
// so every worker shares it.
#include "tintwise/marking/MarkRule.h"
#include "tintwise/marking/MarkScan.h"

#include <array>
#include <cstdint>

// How many pixels got each mark.
struct MarkCounts {
    qint64 red = 0;
    qint64 yellow = 0;
    qint64 cyan = 0;
};

class ReportSearch {
public:
    explicit ReportSearch(const SearchSettings& search);
    ReportSearch(const ReportSearch&) = delete;
    ReportSearch& operator=(const ReportSearch&) = delete;

    const SearchSettings& settings() const { return m_settings; }
    const MarkTable& table() const { return m_table; }
    const MarkClassifier& classifier() const { return m_classifier; }
    // How many colours these settings can mark in: 1 (mono with range 0, or low saturation
    // without check 0%) or 2.
    int markColours() const { return m_markColours; }

    // The gray level of each code in an 8-bit mask: 255 for red, 128 for yellow or cyan, 0 for
    // no mark.
    std::array<uint8_t, 4> maskLevels() const;

    // Adds the codes [codes, codes + count) to `byCode`.
    static void tally(const MarkTable::Code* codes, int count, std::array<qint64, 4>& byCode);
    // Codes tallied by code, as counts by mark colour.
    MarkCounts countsOf(const std::array<qint64, 4>& byCode) const;

private:
    SearchSettings m_settings;
    MarkTable m_table;
    MarkClassifier m_classifier;
    int m_markColours = 0;
};
