// SPDX-License-Identifier: MIT
#include "report/ReportRows.h"

#include "report/PathText.h"
#include "tintwise/marking/RoundToInt.h"

#include <QCoreApplication>

namespace {

// Renders picture reports as bytes in the format fixed at construction: CSV, a JSON array, JSON
// lines or an aligned table. The pieces are meant to be joined in order: header(), row() for each
// picture, then footer(). Only that order balances the brackets and commas of the JSON array.
// row() picks the second count, yellow or cyan, and passes it to the builder for the format. The
// one state that changes between calls is m_firstRow, which row() clears for JSON and footer()
// reads.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ReportRows)
};

// Fields with a comma, a quote or a line break are quoted, quotes doubled (RFC 4180). The bytes
// are kept as they are.
QByteArray csvField(const QByteArray& bytes)
{
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n')
        && !bytes.contains('\r'))
        return bytes;
    QByteArray quoted = bytes;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: a"b becomes "a""b".
    quoted.replace("\"", "\"\"");
    return '"' + quoted + '"';
}

// Returns the text with its surrounding quotes. The loop sees UTF-16 units, so a character outside
// the basic plane passes as two halves; converting the whole string at the end joins them into one
// UTF-8 sequence.
QByteArray jsonString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return (out + QLatin1Char('"')).toUtf8();
}

QByteArray flag(bool value)
{
    return value ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
}

constexpr int kCountWidth = 9;   // up to 268,435,456 pixels
constexpr int kPercentWidth = 8; // "100.00", under a heading such as "Yellow %"
constexpr int kSideWidth = 6;    // up to 65535, under "Height"

// The width is a minimum: a longer value is not cut, it pushes the rest of its line to the right.
QString right(const QString& text, int width)
{
    return text.rightJustified(width, QLatin1Char(' '));
}

// One side is widened before multiplying, as 65535 x 65535 = 4,294,836,225 does not fit in a
// 32-bit int.
qint64 pixelsOf(const PictureReport& report)
{
    return qint64(report.width) * report.height;
}

} // namespace

QString percentText(qint64 count, qint64 pixels)
{
    // Hundredths of a percent, rounded as the window rounds. The rounding sees the exact ratio:
    // 10000 * count is a whole number below 2^53, so the quotient is correctly rounded and comes
    // out a half exactly when the ratio is one; a ratio that is not lies at least 1 / (2 * pixels)
    // from a half, far more than the quotient's error below 10000 (2^-40) for any picture.
    const int hundredths = pixels > 0 ? roundToInt(10000.0 * double(count) / double(pixels)) : 0;
    // The padding keeps the zero after the point: 1 of 2000 pixels is 5 hundredths, "0.05" and not
    // "0.5". Building the text from whole numbers gives a point in every locale, as CSV and JSON
    // need. A picture of no pixels gives "0.00".
    return QStringLiteral("%1.%2")
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// m_other is an untranslated key, used in CSV and JSON names and by row() to choose the count,
// while m_headings holds translated text for the table. longestPath is measured against a
// QString's size and used to pad text, so it counts UTF-16 units, not bytes.
ReportRows::ReportRows(ReportFormat format, const SearchSettings& search, qsizetype longestPath,
                       bool withHeader)
    : m_format(format),
      m_other(search.monoMode != 0 ? QStringLiteral("yellow") : QStringLiteral("cyan")),
      m_headings{Text::tr("Width"),
                 Text::tr("Height"),
                 Text::tr("Red"),
                 Text::tr("Red %"),
                 search.monoMode != 0 ? Text::tr("Yellow") : Text::tr("Cyan"),
                 search.monoMode != 0 ? Text::tr("Yellow %") : Text::tr("Cyan %")},
      m_pathWidth(int(std::max(longestPath, Text::tr("Path").size()))), m_withHeader(withHeader)
{
    // A column is as wide as its widest value or its heading, whichever is wider, so that the
    // headings of any language stand over their columns.
    const int valueWidths[kNumberColumns] = {kSideWidth,    kSideWidth,  kCountWidth,
                                             kPercentWidth, kCountWidth, kPercentWidth};
    for (int i = 0; i < kNumberColumns; ++i)
        m_widths[i] = std::max(valueWidths[i], int(m_headings[i].size()));
}

QByteArray ReportRows::header() const
{
    switch (m_format) {
    case ReportFormat::Csv:
        if (!m_withHeader)
            return QByteArray();
        // One arg() fills both %1 places. The names must stay in the order in which csvRow()
        // writes its fields.
        return QStringLiteral("path,width,height,red,red_percent,%1,%1_percent,reduced_to_8_bits,"
                              "damaged\n")
            .arg(m_other)
            .toUtf8();
    case ReportFormat::Json:
        // The bracket belongs to the array itself, so it is written even when no header is wanted.
        return QByteArrayLiteral("[");
    case ReportFormat::JsonLines:
        return QByteArray();
    case ReportFormat::Table:
        if (!m_withHeader)
            return QByteArray();
        // Notes come last and unpadded, so tableRow() can append remarks of any length without
        // moving a column.
        return (tableLine(Text::tr("Path"), m_headings) + QLatin1Char(' ') + Text::tr("Notes")
                + QLatin1Char('\n'))
            .toUtf8();
    }
    return QByteArray();
}

QByteArray ReportRows::row(const PictureReport& report)
{
    const qint64 other =
        m_other == QLatin1String("yellow") ? report.counts.yellow : report.counts.cyan;
    switch (m_format) {
    case ReportFormat::Csv:
        return csvRow(report, other);
    case ReportFormat::Json: {
        // The separator goes before a row because a row cannot know whether it is the last. The
        // first follows the opening bracket without a comma.
        const QByteArray text =
            (m_firstRow ? QByteArrayLiteral("\n  ") : QByteArrayLiteral(",\n  "))
            + jsonRow(report, other);
        m_firstRow = false;
        return text;
    }
    case ReportFormat::JsonLines:
        return jsonRow(report, other) + '\n';
    case ReportFormat::Table:
        return tableRow(report, other);
    }
    return QByteArray();
}

QByteArray ReportRows::footer() const
{
    // With no rows the output closes as "[]"; otherwise the bracket gets a line of its own.
    return m_format == ReportFormat::Json
               ? (m_firstRow ? QByteArrayLiteral("]\n") : QByteArrayLiteral("\n]\n"))
               : QByteArray();
}

QByteArray ReportRows::csvRow(const PictureReport& report, qint64 other) const
{
    const qint64 pixels = pixelsOf(report);
    // The path is joined as bytes, outside the QString part, so a name that is not valid UTF-8
    // comes through unchanged.
    return csvField(report.path) + ','
           + (QString::number(report.width) + QLatin1Char(',') + QString::number(report.height)
              + QLatin1Char(',') + QString::number(report.counts.red) + QLatin1Char(',')
              + percentText(report.counts.red, pixels) + QLatin1Char(',') + QString::number(other)
              + QLatin1Char(',') + percentText(other, pixels))
                 .toUtf8()
           + ',' + flag(report.channelBits > 8) + ',' + flag(!report.damage.isEmpty()) + '\n';
}

QByteArray ReportRows::jsonRow(const PictureReport& report, qint64 other) const
{
    const qint64 pixels = pixelsOf(report);
    QByteArray path = "\"path\": " + jsonString(QString::fromUtf8(report.path));
    // Decoding replaces invalid bytes, so different names could look alike in "path". The Base64
    // field keeps the exact bytes for such names.
    if (!isValidUtf8(report.path))
        path += ", \"path_bytes\": \"" + report.path.toBase64() + '"';
    // The path stays outside the arg() chain, where a "%1" in a file name would be taken for a
    // placeholder.
    return '{' + path
           + QStringLiteral(", \"width\": %1, \"height\": %2, \"red\": %3, "
                            "\"red_percent\": %4, \"%5\": %6, \"%5_percent\": %7, ")
                 .arg(report.width)
                 .arg(report.height)
                 .arg(report.counts.red)
                 .arg(percentText(report.counts.red, pixels))
                 .arg(m_other)
                 .arg(other)
                 .arg(percentText(other, pixels))
                 .toUtf8()
           + "\"reduced_to_8_bits\": " + flag(report.channelBits > 8)
           + ", \"damaged\": " + flag(!report.damage.isEmpty()) + '}';
}

QByteArray ReportRows::tableRow(const PictureReport& report, qint64 other) const
{
    const qint64 pixels = pixelsOf(report);
    QString line =
        tableLine(displayPath(report.path),
                  {QString::number(report.width), QString::number(report.height),
                   QString::number(report.counts.red), percentText(report.counts.red, pixels),
                   QString::number(other), percentText(other, pixels)});
    // Both remarks can follow one another on the same line; a picture with neither ends at its
    // last number.
    if (!report.damage.isEmpty())
        line += QLatin1Char(' ') + Text::tr("damaged");
    if (report.channelBits > 8)
        line += QLatin1Char(' ') + Text::tr("reduced to 8 bits");
    return (line + QLatin1Char('\n')).toUtf8();
}
// The heading and the rows share this layout, which keeps them aligned. A path longer than
// m_pathWidth is not cut and shifts its numbers right.
QString ReportRows::tableLine(const QString& path, const NumberCells& cells) const
{
    QString line = path.leftJustified(m_pathWidth);
    for (int i = 0; i < kNumberColumns; ++i)
        line += QLatin1Char(' ') + right(cells[i], m_widths[i]);
    return line;
}
