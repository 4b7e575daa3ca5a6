// SPDX-License-Identifier: MIT
#pragma once
// The rows of the report in one of its formats. Every row stands alone once written, so rows go
// out as pictures finish, in the order of the inputs.
//   csv:   a header line, then path,width,height,red,red_percent,<other>,<other>_percent,damaged
//   json:  an array of objects with the same names
//   table: columns aligned for reading, the paths padded to the longest one
// <other> is yellow for the mono search and cyan for the low-saturation search; percentages have
// two decimals; damaged is true or false (a table shows "damaged" or nothing).
#include "report/PictureReport.h"
#include "report/ReportOptions.h"

#include <QString>

#include <array>

class ReportRows {
public:
    ReportRows(ReportFormat format, const SearchSettings& search, qsizetype longestPath);

    QString header() const;
    QString row(const PictureReport& report);
    QString footer() const;

private:
    QString csvRow(const PictureReport& report, qint64 other) const;
    QString jsonRow(const PictureReport& report, qint64 other) const;
    QString tableRow(const PictureReport& report, qint64 other) const;

    // The table's columns after the path: width, height, red, red %, <other>, <other> %.
    static constexpr int kNumberColumns = 6;
    using NumberCells = std::array<QString, kNumberColumns>;
    QString tableLine(const QString& path, const NumberCells& cells) const;

    ReportFormat m_format;
    QString m_other;        // yellow or cyan
    NumberCells m_headings; // the table's, in the user's language
    std::array<int, kNumberColumns> m_widths{};
    int m_pathWidth;
    bool m_firstRow = true;
};

// The percentage of `count` in `pixels`, with two decimals, the same in every locale.
QString percentText(qint64 count, qint64 pixels);
