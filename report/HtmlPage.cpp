// SPDX-License-Identifier: MIT
#include "report/HtmlPage.h"

#include "ProjectVersion.h"
#include "report/PageAssets.h"
#include "report/PathText.h"
#include "report/ReportRows.h"
#include "report/RunSettings.h"

#include <QCoreApplication>
#include <QCryptographicHash>

namespace {

// Builds the HTML report as UTF-8 text in pieces: start() gives the head and the opened table,
// row() one picture's row, and end() closes the table and adds the unread files and the totals.
// row() and notRead() gather the counts and entries that end() prints, so end() comes after the
// last of them. The search settings are fixed in the constructor and decide whether the second
// colour is yellow or cyan in the legend, the headings and the rows.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(HtmlPage)
};

// The browser hashes the exact bytes between the tags, so `text` has to be what the page puts
// there, without added spaces or line feeds.
QByteArray hashSource(const QByteArray& text)
{
    return "'sha256-" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toBase64()
           + '\'';
}

QByteArray oneLineEscaped(const QString& text)
{
    return htmlEscaped(oneLine(text));
}

QByteArray pathSpan(const QByteArray& path)
{
    return "<span class=\"path\">" + htmlEscaped(displayPath(path)) + "</span>";
}

QByteArray swatch(const QString& colour)
{
    return "<span class=\"swatch " + colour.toLatin1() + "\"></span>";
}

// An exact number, as JavaScript's Number() reads it.
QByteArray sortValue(double value)
{
    // 17 significant digits give back the same double when read.
    return QByteArray::number(value, 'g', 17);
}

// A count for reading: its digits in groups of three, apart by a narrow no-break space, as in
// every language (24 000 000).
QByteArray grouped(qint64 value)
{
    QByteArray digits = QByteArray::number(value);
    // Goes from the right, so an insertion never moves a place still to come: 24000000 has 8
    // digits, takes a space at 5, then at 2, and stops at -1.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, "\u202f");
    return digits;
}

QByteArray numberCell(qint64 value, bool grouping)
{
    return "<td class=\"number\" data-value=\"" + QByteArray::number(value) + "\">"
           + (grouping ? grouped(value) : QByteArray::number(value)) + "</td>";
}

// The data-value is the share from 0 to 1, not the percentage shown: 1 of 4 pixels gives 0.25. A
// picture without pixels gives 0 instead of a division by zero.
QByteArray percentCell(qint64 count, qint64 pixels)
{
    return "<td class=\"number figure\" data-value=\""
           + sortValue(pixels > 0 ? double(count) / double(pixels) : 0.0) + "\">"
           + percentText(count, pixels).toLatin1() + "</td>";
}

// Shared by start(), which writes them, and isHtmlPageHead(), which looks for them; after a change
// here, pages written earlier are no longer recognised.
const QByteArray kDoctype = "<!DOCTYPE html>\n";
const QByteArray kGenerator = "<meta name=\"generator\" content=\"";

// Key and label go in as they are: the label may hold a swatch, so the caller escapes its text.
QByteArray heading(const QByteArray& key, const QByteArray& label, bool number)
{
    return QByteArray(number ? "<th class=\"number\">" : "<th>")
           + "<button type=\"button\" data-key=\"" + key + "\">" + label + "</button></th>";
}

} // namespace

QByteArray htmlEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // One pass over the input, so the & of an entity just added is not escaped again: a<b gives
    // a&lt;b, not a&amp;lt;b. Both quotes are replaced too, which lets the result stand in an
    // attribute value.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out.toUtf8();
}

// m_other is both the class of the second colour's swatch and the key of its columns. Trimming
// drops the line feed that ends the settings.
HtmlPage::HtmlPage(const ReportOptions& options)
    : m_search(options.search), m_settingsJson(runSettingsJson(options).trimmed()),
      m_hidden(options.hidden), m_shard(options.shard),
      m_other(options.search.monoMode != 0 ? QStringLiteral("yellow") : QStringLiteral("cyan"))
{
}

QByteArray HtmlPage::start() const
{
    const bool mono = m_search.monoMode != 0;
    QString search;
    QByteArray marks;
    if (mono) {
        search = Text::tr("Mono/gray search, colour range %1").arg(m_search.colourRange);
        marks =
            swatch(QStringLiteral("red")) + htmlEscaped(Text::tr("red: red, green and blue equal"));
        // A range of 0 leaves only equal channels, which are red, so the legend leaves yellow out.
        if (m_search.colourRange > 0)
            marks +=
                "; " + swatch(QStringLiteral("yellow"))
                + htmlEscaped(
                    Text::tr("yellow: they differ by no more than %1").arg(m_search.colourRange));
    } else {
        // arg() replaces %1 and leaves the percent sign after it: a threshold of 15 reads
        // "threshold 15%".
        search =
            m_search.checkZero
                ? Text::tr("Low-saturation search, threshold %1%, check 0%").arg(m_search.threshold)
                : Text::tr("Low-saturation search, threshold %1%").arg(m_search.threshold);
        marks = swatch(QStringLiteral("cyan"))
                + htmlEscaped(Text::tr("cyan: saturation from 1% to %1%").arg(m_search.threshold));
        if (m_search.checkZero)
            marks +=
                "; " + swatch(QStringLiteral("red")) + htmlEscaped(Text::tr("red: saturation 0%"));
    }
    QStringList walk;
    if (m_hidden)
        walk << Text::tr("Hidden folders and files included.");
    if (m_shard.count > 1)
        walk << Text::tr("Share %1 of %2 of the pictures.").arg(m_shard.index).arg(m_shard.count);

    const QString other = mono ? Text::tr("Yellow") : Text::tr("Cyan");
    const QByteArray otherKey = m_other.toLatin1();
    // Images come only from data: URLs, and the style and script are accepted only when they match
    // their hashes.
    const QByteArray policy = "default-src 'none'; img-src data:; style-src "
                              + hashSource(pageStyle()) + "; script-src " + hashSource(pageScript())
                              + "; base-uri 'none'; form-action 'none'";
    const QByteArray version = QByteArray(kReportProgram) + ' ' + ProjectVersion::Text;

    QByteArray page;
    // The policy stands before the style because a policy in a meta element governs only what
    // follows it. The settings block needs no hash: its type is not a script's, so the browser
    // does not run it.
    page += kDoctype + "<html lang=\""
            + htmlEscaped(Text::tr("en", "the language of the page, as its lang attribute"))
            + "\">\n<head>\n<meta charset=\"utf-8\"/>\n"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
              "<meta http-equiv=\"Content-Security-Policy\" content=\""
            + policy + "\"/>\n" + kGenerator + htmlEscaped(QString::fromUtf8(version))
            + "\"/>\n<title>" + htmlEscaped(Text::tr("Tintwise report: %1").arg(search))
            + "</title>\n<style>" + pageStyle()
            + "</style>\n<script type=\"application/json\" id=\"settings\">" + m_settingsJson
            + "</script>\n</head>\n<body>\n<header>\n<h1>"
            + htmlEscaped(Text::tr("Tintwise report")) + "</h1>\n<p class=\"search\">"
            + htmlEscaped(search) + ": " + marks + ".</p>\n";
    if (!walk.isEmpty())
        page += "<p class=\"walk\">" + htmlEscaped(walk.join(QLatin1Char(' '))) + "</p>\n";
    page += "<p class=\"version\">" + htmlEscaped(QString::fromUtf8(version))
            + "</p>\n"
              "<label><input type=\"checkbox\" id=\"show-marks\" checked=\"checked\"/> "
            + htmlEscaped(Text::tr("Show the marks"))
            + "</label>\n</header>\n"
              "<main>\n<table id=\"pictures\">\n<thead><tr><th></th>"
            + heading("path", htmlEscaped(Text::tr("Name")), false)
            + heading("width", htmlEscaped(Text::tr("Width")), true)
            + heading("height", htmlEscaped(Text::tr("Height")), true)
            + heading("red", swatch(QStringLiteral("red")) + htmlEscaped(Text::tr("Red")), true)
            + heading("red_percent", htmlEscaped(Text::tr("Red %")), true)
            + heading(otherKey, swatch(m_other) + htmlEscaped(other), true)
            + heading(otherKey + "_percent",
                      htmlEscaped(mono ? Text::tr("Yellow %") : Text::tr("Cyan %")), true)
            + "</tr></thead>\n<tbody>\n";
    return page;
}

// start() writes the program name, a space and the version, so the version does not matter, while
// the space keeps out a longer name that begins the same.
bool isHtmlPageHead(const QByteArray& head)
{
    // The policy comes before the generator: a few hundred bytes into the page.
    return head.startsWith(kDoctype)
           && head.left(kPageHeadBytes).contains(kGenerator + kReportProgram + ' ');
}

// Returns the row instead of keeping it, so the page need not be held in memory; only the counts
// stay for end().
QByteArray HtmlPage::row(const PictureReport& report)
{
    // Widened before the multiplication: 50000 by 50000 is 2500000000, more than a 32-bit int
    // holds.
    const qint64 pixels = qint64(report.width) * report.height;
    const qint64 other = m_search.monoMode != 0 ? report.counts.yellow : report.counts.cyan;
    const bool damaged = !report.damage.isEmpty();
    m_damaged += damaged ? 1 : 0;

    // m_rows serves as the index before it is raised and as the number of pictures after: the
    // first row gets 0.
    QByteArray row = "<tr class=\"picture" + QByteArray(damaged ? " damaged" : "")
                     + "\" data-index=\"" + QByteArray::number(m_rows++)
                     + "\">\n<td class=\"thumbnail\">";
    const Thumbnail& thumbnail = report.thumbnail;
    // Without a thumbnail the cell stays, empty, so that the other cells keep their columns.
    if (!thumbnail.size.isEmpty()) {
        const QByteArray size = "width=\"" + QByteArray::number(thumbnail.size.width())
                                + "\" height=\"" + QByteArray::number(thumbnail.size.height())
                                + "\"";
        row += "<span class=\"thumb\"><img alt=\"\" " + size + " src=\"data:image/jpeg;base64,"
               + thumbnail.jpeg.toBase64() + "\"/>";
        if (!thumbnail.marksPng.isEmpty())
            row += "<img class=\"marks\" alt=\"\" " + size + " src=\"data:image/png;base64,"
                   + thumbnail.marksPng.toBase64() + "\"/>";
        row += "</span>";
    }
    row += "</td>\n<td class=\"name\">" + pathSpan(report.path);
    if (damaged)
        row += "<span class=\"note damaged\">" + htmlEscaped(Text::tr("damaged")) + "</span>";
    if (report.channelBits > 8)
        row += "<span class=\"note\">" + htmlEscaped(Text::tr("reduced to 8 bits")) + "</span>";
    if (!report.writeProblems.isEmpty())
        row +=
            "<span class=\"note not-written\">" + htmlEscaped(Text::tr("not written")) + "</span>";
    if (damaged)
        row += "<span class=\"message\">" + oneLineEscaped(report.damage) + "</span>";
    for (const QString& problem : report.writeProblems)
        row += "<span class=\"message\">" + oneLineEscaped(problem) + "</span>";
    row += "</td>\n" + numberCell(report.width, false) + numberCell(report.height, false)
           + numberCell(report.counts.red, true) + percentCell(report.counts.red, pixels)
           + numberCell(other, true) + percentCell(other, pixels) + "\n</tr>\n";
    return row;
}

// Kept until end(), since these files are listed below the table, whose rows may still be coming.
void HtmlPage::notRead(const QByteArray& path, const QString& kind, const QString& message)
{
    m_notRead.push_back({path, kind, message});
}

QByteArray HtmlPage::end() const
{
    QByteArray page = "</tbody>\n</table>\n</main>\n";
    if (!m_notRead.empty()) {
        page += "<section id=\"not-read\">\n<h2>"
                + htmlEscaped(Text::tr("Not read: %1").arg(m_notRead.size())) + "</h2>\n<ul>\n";
        for (const NotRead& file : m_notRead)
            page += "<li>" + pathSpan(file.path) + "<span class=\"kind\">" + htmlEscaped(file.kind)
                    + "</span>: <span class=\"message\">" + oneLineEscaped(file.message)
                    + "</span></li>\n";
        page += "</ul>\n</section>\n";
    }
    // Damaged pictures have a row and so count in the first number too: 5 rows, 1 of them damaged,
    // and 2 unread files read 5, 1 and 2. The script comes after the table so that the rows exist
    // when it runs, and its bytes have to be those start() hashed.
    page += "<p id=\"summary\">"
            + htmlEscaped(Text::tr("Pictures classified: %1; damaged: %2; not read: %3.")
                              .arg(m_rows)
                              .arg(m_damaged)
                              .arg(m_notRead.size()))
            + "</p>\n<script>" + pageScript() + "</script>\n</body>\n</html>\n";
    return page;
}
