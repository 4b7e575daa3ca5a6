// SPDX-License-Identifier: MIT
#pragma once
// The rows of the report in one of its formats, as the bytes to write. Every row stands alone once
// written, so rows go out as pictures finish, in the order of the inputs.
//   csv:   a header line (unless left out), then
//          path,width,height,red,red_percent,<other>,<other>_percent,reduced_to_8_bits,damaged
//   json:  an array of objects with the same names
//   jsonl: the same objects, one a line, nothing before or after them
//   table: columns aligned for reading, the paths padded to the longest one
// <other> is yellow for the mono search and cyan for the low-saturation search; percentages have
// two decimals; reduced_to_8_bits and damaged are true or false (a table notes "damaged" and
// "reduced to 8 bits" or nothing). The path is the file name's bytes in CSV, exactly as opened;
// a JSON path is text, and when the name is not valid UTF-8 its invalid bytes are U+FFFD there
// and "path_bytes" holds the exact name in base64. A table shows the name escaped (displayPath).
#include "report/PictureReport.h"
#include "report/ReportOptions.h"

#include <QByteArray>
#include <QString>

#include <array>

class ReportRows {
public:
    // `longestPath`: the longest path as the table shows it; `withHeader` false leaves out the
    // header line of CSV and of a table.
    ReportRows(ReportFormat format, const SearchSettings& search, qsizetype longestPath,
               bool withHeader = true);

    QByteArray header() const;
    QByteArray row(const PictureReport& report);
    QByteArray footer() const;

private:
    QByteArray csvRow(const PictureReport& report, qint64 other) const;
    QByteArray jsonRow(const PictureReport& report, qint64 other) const;
    QByteArray tableRow(const PictureReport& report, qint64 other) const;

    // The table's columns after the path: width, height, red, red %, <other>, <other> %.
    static constexpr int kNumberColumns = 6;
    using NumberCells = std::array<QString, kNumberColumns>;
    QString tableLine(const QString& path, const NumberCells& cells) const;

    ReportFormat m_format;
    QString m_other;        // yellow or cyan
    NumberCells m_headings; // the table's, in the user's language
    std::array<int, kNumberColumns> m_widths{};
    int m_pathWidth;
    bool m_withHeader;
    bool m_firstRow = true;
};

// The percentage of `count` in `pixels` (0 to pixels), with two decimals, the same in every
// locale, rounded as the window rounds: to the nearest hundredth, a half to the even one (1 of
// 800 pixels is 0.12).
QString percentText(qint64 count, qint64 pixels);
