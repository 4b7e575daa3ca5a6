// SPDX-License-Identifier: MIT
// The report's page in process: names and messages that try to be markup or script stay text,
// damaged and refused files are shown, the settings and version are recorded, the security
// policy allows the page's own style and script; and the thumbnails' sizes and marks.
#include "report/HtmlPage.h"
#include "report/PageAssets.h"
#include "report/PathText.h"
#include "report/ReportSearch.h"
#include "report/RunSettings.h"
#include "report/Thumbnail.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>
#include <QXmlStreamReader>

#include <vector>

namespace {

// What the page shows, read back as XML.
struct ReadPage {
    // Empty when the whole page parsed as XML; otherwise the parser's message with its line. The
    // tests check it first, because after an error the other fields hold only what was read up to
    // that point.
    QString error;
    QStringList paths;    // the text of every element of class "path", in order
    QStringList messages; // of class "message"
    QStringList notes;    // of class "note"
    QStringList kinds;    // of class "kind"
    QStringList scripts;  // the text of each <script>, with its type when it has one first
    // Names of attributes that begin with "on" in any letter case, such as onerror. A name that
    // broke out of its text into a tag would show up here.
    QStringList eventAttributes;
    QString style;
    // The content of the meta element that carries Content-Security-Policy.
    QString policy;
    QString title;
    // Unlike the lists above, this one and the next two hold the element's whole text, children
    // included.
    QString summary;
    QString search;
    QString version;
    // The full class attribute of each tr with a data-index, so a damaged row reads "picture
    // damaged".
    QStringList rowClasses;
};

// Walks the page with a strict XML parser, so a stray tag or a bare ampersand from a badly escaped
// name ends the walk with an error. Start tags push a kind on a stack, characters gather in one
// buffer, and end tags pop the kind and file the buffer under it.
ReadPage readPage(const QByteArray& page)
{
    ReadPage read;
    QXmlStreamReader xml(page);
    QStringList open; // the class of each element open, innermost last
    // Cleared at each start and end tag, so an element yields only the text after its last child
    // tag. A path that turned into markup therefore loses part of its text: "x<b>y</b>" read as
    // markup would give an empty path, and the comparison with the expected name fails.
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes attributes = xml.attributes();
            for (const QXmlStreamAttribute& attribute : attributes)
                if (attribute.name().startsWith(QLatin1String("on"), Qt::CaseInsensitive))
                    read.eventAttributes << attribute.name().toString();
            if (xml.name() == QLatin1String("meta")
                && attributes.value(QLatin1String("http-equiv"))
                       == QLatin1String("Content-Security-Policy"))
                read.policy = attributes.value(QLatin1String("content")).toString();
            if (xml.name() == QLatin1String("tr")
                && attributes.hasAttribute(QLatin1String("data-index")))
                read.rowClasses << attributes.value(QLatin1String("class")).toString();
            const QString elementClass = attributes.value(QLatin1String("class")).toString();
            // These elements may have children whose text belongs to them, so they are read whole
            // here instead of through the stack.
            if (elementClass == QLatin1String("search") || elementClass == QLatin1String("version")
                || attributes.value(QLatin1String("id")) == QLatin1String("summary")) {
                QString& whole = elementClass == QLatin1String("search")    ? read.search
                                 : elementClass == QLatin1String("version") ? read.version
                                                                            : read.summary;
                // This consumes everything up to and including the matching end tag. The element
                // must then not be pushed, hence the continue: its end tag will not come round to
                // pop it.
                whole = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                continue;
            }
            // Script, style and title are known by their tag whatever class they have; the rest go
            // by class. An element without a class pushes an empty string, which keeps the stack
            // in step with the end tags.
            QString kind = elementClass;
            if (xml.name() == QLatin1String("script") || xml.name() == QLatin1String("style")
                || xml.name() == QLatin1String("title"))
                kind = xml.name().toString();
            // A script with a type attribute is taken for a data block, not for code that runs,
            // and is later marked with the prefix "json:".
            if (kind == QLatin1String("script") && attributes.hasAttribute(QLatin1String("type")))
                kind = QStringLiteral("data script");
            open << kind;
            text.clear();
        } else if (xml.isCDATA()) { // as the browser reads it: part of the script's text
            // The parser strips the CDATA markers, but in HTML they are part of a script's text,
            // so they are put back. This branch has to come before the next one, since CDATA also
            // counts as characters.
            text += QStringLiteral("<![CDATA[") + xml.text().toString() + QStringLiteral("]]>");
        } else if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isEndElement()) {
            const QString kind = open.takeLast();
            // Kinds are matched exactly except for notes, where a class that merely begins with
            // "note" is enough, so a note may carry further classes.
            if (kind == QLatin1String("path"))
                read.paths << text;
            else if (kind == QLatin1String("message"))
                read.messages << text;
            else if (kind.startsWith(QLatin1String("note")))
                read.notes << text;
            else if (kind == QLatin1String("kind"))
                read.kinds << text;
            else if (kind == QLatin1String("script"))
                read.scripts << text;
            else if (kind == QLatin1String("data script"))
                read.scripts << QStringLiteral("json:") + text;
            else if (kind == QLatin1String("style"))
                read.style = text;
            else if (kind == QLatin1String("title"))
                read.title = text;
            text.clear();
        }
    }
    // The loop also ends on an error, since atEnd() is then true; only here is a broken page told
    // from a finished one.
    if (xml.hasError())
        read.error = xml.errorString() + QStringLiteral(" at line %1").arg(xml.lineNumber());
    return read;
}

// Options with the given search; the other members keep their defaults.
ReportOptions optionsOf(const SearchSettings& search)
{
    ReportOptions options;
    options.search = search;
    return options;
}

// A report of a picture that was read without trouble: only the red count is set, and the
// thumbnail has the picture's own size. Tests add damage, bit depth or write problems afterwards.
PictureReport classified(const QByteArray& path, int width, int height, qint64 red)
{
    PictureReport report;
    report.path = path;
    report.classified = true;
    report.width = width;
    report.height = height;
    report.counts.red = red;
    report.thumbnail.size = QSize(width, height);
    report.thumbnail.jpeg = "jpeg bytes";
    report.thumbnail.marksPng = "png bytes";
    return report;
}

// Builds the page in the order start, rows, end. Files not read are given to the page before this
// call, yet they come out after the rows, as the expected lists in the tests show.
QByteArray pageOf(HtmlPage& page, const std::vector<PictureReport>& reports)
{
    QByteArray bytes = page.start();
    for (const PictureReport& report : reports)
        bytes += page.row(report);
    return bytes + page.end();
}

// A policy's source expression for inline content: the Base64 of the SHA-256 of its UTF-8 bytes,
// in single quotes. A browser hashes the element's exact text, so one differing space would block
// it.
QString hashOf(const QString& text)
{
    return QStringLiteral("'sha256-%1'")
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toBase64()));
}

// Each name attacks a different spot: tags, an attribute's closing quote, text that already looks
// escaped, the end of a CDATA section or script, bytes that are not UTF-8, line breaks, the
// table's own structure, and comments. "&amp;" must be escaped once more, or the reader would see
// a plain "&".
const char* const kHostileNames[] = {
    "<script>alert(1)</script>.jpg",
    "\"><img src=x onerror=alert(1)>.jpg",
    "a&amp;b'c\".jpg",
    "]]></script><script>alert(2)</script>",
    "caf\xe9\xff.jpg",
    "line\nfeed\r.jpg",
    "</td></tr></tbody></table><b>bold</b>",
    "<!-- comment --> &#x3c;",
};

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data runs first and supplies the
// rows for its namesake. A failed QCOMPARE or QVERIFY returns from the function it stands in.
class TestReportPage : public QObject {
    Q_OBJECT
private slots:
    // Every name as a row, as a file not read and in a message: the page is still well-formed,
    // shows each name as the table does, runs no script but its own and has no event attribute.
    void hostileNamesStayText()
    {
        HtmlPage page(optionsOf({1, 2, 1, false}));
        std::vector<PictureReport> reports;
        QStringList shown;
        for (const char* name : kHostileNames) {
            PictureReport report = classified(name, 4, 2, 3);
            // The message holds markup of its own, the hostile name and a line feed, so escaping
            // and the joining into one line are tested together. Bytes that are not UTF-8 become
            // replacement characters here, whereas the path shows them through displayPath.
            report.damage =
                QStringLiteral("cut short in <b>%1</b> & more\nlines").arg(QString::fromUtf8(name));
            reports.push_back(report);
            shown << displayPath(name);
        }
        // The same names again as files not read. They are appended to the expected list after all
        // the rows, which is the order on the page.
        for (const char* name : kHostileNames) {
            page.notRead(name, QStringLiteral("refused <i>"), QString::fromUtf8(name));
            shown << displayPath(name);
        }
        const ReadPage read = readPage(pageOf(page, reports));
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.paths, shown);
        // One is the settings data block, the other the page's own script. A name that got through
        // as a script element would add a third.
        QCOMPARE(read.scripts.size(), 2);
        QVERIFY(read.scripts[0].startsWith(QLatin1String("json:")));
        QCOMPARE(read.scripts[1], QString::fromUtf8(pageScript()));
        QCOMPARE(read.eventAttributes, QStringList());
        QCOMPARE(read.kinds.size(), std::size(kHostileNames));
        // The parser undoes the escaping, so text equal to the original shows that it was escaped
        // exactly once.
        QCOMPARE(read.kinds.first(), QStringLiteral("refused <i>"));
        // The damage messages and the reasons, each on one line.
        QCOMPARE(read.messages.size(), 2 * std::size(kHostileNames));
        // The line feed between "more" and "lines" has become a space, while the tags are still
        // plain text.
        QCOMPARE(read.messages.first(),
                 QStringLiteral("cut short in <b><script>alert(1)</script>.jpg</b> & more lines"));
        for (const QString& message : read.messages)
            QVERIFY2(!message.contains(QLatin1Char('\n')), qPrintable(message));
    }

    void escaped()
    {
        // Both kinds of quote are escaped too, so the result also fits inside an attribute value.
        QCOMPARE(htmlEscaped(QStringLiteral("<a href=\"x\">'&'</a>")),
                 QByteArray("&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;"));
        // Letters outside ASCII are written as UTF-8 bytes, not as character references.
        QCOMPARE(htmlEscaped(QStringLiteral("café")), QByteArray("caf\xc3\xa9"));
    }

    // The security policy loads nothing but data: pictures, and allows exactly the page's style
    // and script by their hashes.
    void policyAllowsOnlyThePagesOwn()
    {
        HtmlPage page(optionsOf({1, 0, 1, false}));
        const ReadPage read = readPage(pageOf(page, {classified("a.jpg", 1, 1, 1)}));
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QVERIFY(read.policy.startsWith(QLatin1String("default-src 'none'; img-src data:;")));
        // The semicolon straight after the hash matters: a second source in the directive, such as
        // 'unsafe-inline', would fail the match. The hash is taken from the style as read back,
        // not from pageStyle().
        QVERIFY(read.policy.contains(QStringLiteral("style-src ") + hashOf(read.style) + ';'));
        QVERIFY(
            read.policy.contains(QStringLiteral("script-src ") + hashOf(read.scripts[1]) + ';'));
        QCOMPARE(read.style, QString::fromUtf8(pageStyle()));
    }

    // The search and its settings, in the title and the header, the version, and the settings
    // record of --settings as a data block.
    void settingsAndVersion_data()
    {
        // The first four columns follow the order in which SearchSettings is initialised below;
        // the last is the sentence expected in the header.
        QTest::addColumn<int>("monoMode");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("checkZero");
        QTest::addColumn<QString>("search");
        QTest::newRow("mono, range 0") << 1 << 0 << 1 << false
                                       << "Mono/gray search, colour range 0: red: red, green and "
                                          "blue equal.";
        // With a range above 0 the sentence gains a yellow part, which range 0 leaves out.
        QTest::newRow("mono, range 3")
            << 1 << 3 << 1 << false
            << "Mono/gray search, colour range 3: red: red, green and blue equal; yellow: they "
               "differ by no more than 3.";
        QTest::newRow("low saturation") << 0 << 0 << 10 << false
                                        << "Low-saturation search, threshold 10%: cyan: "
                                           "saturation from 1% to 10%.";
        // Checking 0% adds red for saturation 0%; cyan still starts at 1%.
        QTest::newRow("low saturation, check 0%")
            << 0 << 0 << 20 << true
            << "Low-saturation search, threshold 20%, check 0%: cyan: saturation from 1% to "
               "20%; red: saturation 0%.";
    }
    void settingsAndVersion()
    {
        QFETCH(int, monoMode);
        QFETCH(int, range);
        QFETCH(int, threshold);
        QFETCH(bool, checkZero);
        QFETCH(QString, search);
        const ReportOptions options = optionsOf({monoMode, range, threshold, checkZero});
        HtmlPage page(options);
        const ReadPage read = readPage(pageOf(page, {}));
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.search, search);
        // The title takes the sentence only up to its first colon, for example "Mono/gray search,
        // colour range 3".
        QCOMPARE(read.title,
                 QStringLiteral("Tintwise report: ") + search.section(QLatin1Char(':'), 0, 0));
        QCOMPARE(read.version, QStringLiteral("tintwise-report " TINTWISE_VERSION));
        // mid(5) drops the "json:" that readPage put in front. The newline is added because
        // runSettingsJson() ends with one and the block in the page does not.
        QCOMPARE(read.scripts[0].mid(5).toUtf8() + '\n', runSettingsJson(options));
        QCOMPARE(read.summary, QStringLiteral("Pictures classified: 0; damaged: 0; not read: 0."));
    }

    // A damaged picture is flagged with its message, a 16-bit one noted, a picture whose marks
    // were not written noted with why; refused files are listed with theirs; the summary counts
    // them all.
    void damagedAndRefused()
    {
        HtmlPage page(optionsOf({0, 0, 10, true}));
        PictureReport damaged = classified("d.jpg", 2, 2, 1);
        damaged.damage = QStringLiteral("The JPEG decoder reports \"Premature end of JPEG file\".");
        PictureReport deep = classified("deep.png", 2, 2, 0);
        // Sixteen bits per channel lead to the note "reduced to 8 bits", and the write problem
        // below to "not written". Neither counts as damage, so this row keeps the plain class.
        deep.channelBits = 16;
        deep.writeProblems << QStringLiteral("m/deep.png.jpg cannot be written: No space.");
        page.notRead("gone.jpg", QStringLiteral("refused"),
                     QStringLiteral("The file does not exist."));
        page.notRead("locked", QStringLiteral("not searched"),
                     QStringLiteral("Permission denied."));
        const ReadPage read = readPage(pageOf(page, {classified("a.jpg", 1, 1, 1), damaged, deep}));
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.rowClasses, (QStringList{"picture", "picture damaged", "picture"}));
        QCOMPARE(read.notes, (QStringList{"damaged", "reduced to 8 bits", "not written"}));
        QCOMPARE(read.messages, (QStringList{damaged.damage, deep.writeProblems.first(),
                                             "The file does not exist.", "Permission denied."}));
        QCOMPARE(read.kinds, (QStringList{"refused", "not searched"}));
        // The damaged picture is counted among the classified ones as well: three rows, one of
        // them damaged, and two files without a row.
        QCOMPARE(read.summary, QStringLiteral("Pictures classified: 3; damaged: 1; not read: 2."));
    }

    void thumbnailSize_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("thumbnail");
        // The longer side becomes 256 and the other is rounded to nearest: 4000 * 256 / 6000 is
        // 170.67, so 171.
        QTest::newRow("24 megapixels") << QSize(6000, 4000) << QSize(256, 171);
        QTest::newRow("upright") << QSize(4000, 6000) << QSize(171, 256);
        // A picture that already fits is not enlarged.
        QTest::newRow("small: as it is") << QSize(100, 50) << QSize(100, 50);
        QTest::newRow("exactly the side") << QSize(256, 10) << QSize(256, 10);
        // 2 * 256 / 65535 is far below half a pixel and would round to 0, so the side is held at
        // 1.
        QTest::newRow("a thin line keeps a pixel") << QSize(65535, 2) << QSize(256, 1);
    }
    void thumbnailSize()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, thumbnail);
        QCOMPARE(thumbnailSizeOf(picture), thumbnail);
    }

    // Random codes over pictures of awkward widths: the counts by code are those of the whole
    // picture, and each thumbnail pixel holds the code that covers most of its area, red on a tie,
    // none only where none is marked.
    void thumbnailMarksAgainstCounting_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("markedOneIn");
        QTest::newRow("6000 x 400, dense") << QSize(6000, 400) << 2;
        QTest::newRow("1001 x 333, sparse") << QSize(1001, 333) << 40;
        QTest::newRow("small, one to one") << QSize(37, 5) << 3;
        QTest::newRow("tall and thin") << QSize(3, 2000) << 5;
    }
    void thumbnailMarksAgainstCounting()
    {
        QFETCH(QSize, picture);
        QFETCH(int, markedOneIn);
        // Seeded from the picture's size, so each run draws the same codes and a failure can be
        // repeated.
        QRandomGenerator random(uint(picture.width() * 7 + picture.height()));
        const QSize small = thumbnailSizeOf(picture);
        // Four counters for each thumbnail pixel, indexed by code; 0 means unmarked.
        std::vector<std::array<int, 4>> cells(size_t(small.width() * small.height()));
        std::array<qint64, 4> expectedCounts{};
        ThumbnailMarks marks(picture);
        std::array<qint64, 4> counts{};
        std::vector<MarkTable::Code> row(size_t(picture.width()));
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // One pixel in markedOneIn, on average, gets a code from 1 to 3; the others get 0.
                const MarkTable::Code code =
                    random.bounded(markedOneIn) == 0 ? MarkTable::Code(1 + random.bounded(3)) : 0;
                row[size_t(x)] = code;
                ++expectedCounts[code];
                // A pixel belongs to the thumbnail pixel given by rounding down: in a picture 6000
                // wide, x = 1800 gives 1800 * 256 / 6000 = 76.8, so column 76.
                const int cx = int(qint64(x) * small.width() / picture.width());
                const int cy = int(qint64(y) * small.height() / picture.height());
                ++cells[size_t(cy * small.width() + cx)][code];
            }
            // Rows go in from top to bottom, and counts keeps adding up over the calls, so at the
            // end it covers the whole picture, unmarked pixels included.
            marks.addRow(y, row.data(), counts);
        }
        QCOMPARE(counts, expectedCounts);
        const QImage& codes = marks.codes();
        QCOMPARE(codes.size(), small);
        for (int cy = 0; cy < small.height(); ++cy)
            for (int cx = 0; cx < small.width(); ++cx) {
                const std::array<int, 4>& cell = cells[size_t(cy * small.width() + cx)];
                // The first code present replaces 0 however few its pixels are; a later one needs
                // strictly more. With counts 90, 2, 5, 5 the result goes from 0 to 1, then to 2,
                // and stays 2 because 5 is not more than 5.
                int expected = 0;
                for (int code = 1; code < 4; ++code)
                    if (cell[code] > cell[expected] || (expected == 0 && cell[code] > 0))
                        expected = code;
                QCOMPARE(int(codes.constScanLine(cy)[cx]), expected);
            }
    }

    // One marked pixel in 24 megapixels is one thumbnail pixel of its colour, where it lies; the
    // reduced picture is the picture's colour, and the marks are drawn in the search's colours.
    void aSingleMarkSurvives()
    {
        const QSize size(6000, 4000);
        QImage picture(size, QImage::Format_RGB32);
        // One flat colour, so the reduced picture must have that colour everywhere.
        picture.fill(qRgb(30, 200, 60));
        ThumbnailMarks marks(size);
        std::array<qint64, 4> counts{};
        std::vector<MarkTable::Code> row(size_t(size.width()), 0);
        for (int y = 0; y < size.height(); ++y) {
            // The row buffer is reused, so the mark has to be cleared again on every row but 400.
            row[1800] = y == 400 ? 1 : 0;
            marks.addRow(y, row.data(), counts);
        }
        QCOMPARE(counts[1], 1);
        const ReportSearch search({1, 0, 1, false});
        const Thumbnail thumbnail = makeThumbnail(picture, marks, search.table().palette());
        QCOMPARE(thumbnail.size, QSize(256, 171));
        QImage overlay = QImage::fromData(thumbnail.marksPng, "PNG");
        QCOMPARE(overlay.size(), QSize(256, 171));
        overlay = overlay.convertToFormat(QImage::Format_ARGB32);
        int marked = 0;
        for (int y = 0; y < overlay.height(); ++y)
            for (int x = 0; x < overlay.width(); ++x)
                if (qAlpha(overlay.pixel(x, y)) != 0) {
                    ++marked;
                    // The same rounding down as in the counting test: 76.8 gives column 76, and
                    // 400 * 171 / 4000 = 17.1 gives row 17.
                    QCOMPARE(QPoint(x, y), QPoint(1800 * 256 / 6000, 400 * 171 / 4000));
                    // qRgb has full alpha, so the mark must be opaque as well as red.
                    QCOMPARE(overlay.pixel(x, y), qRgb(255, 0, 0));
                }
        QCOMPARE(marked, 1);
        const QImage reduced = QImage::fromData(thumbnail.jpeg, "JPEG");
        QCOMPARE(reduced.size(), QSize(256, 171));
        const QColor middle = reduced.pixelColor(128, 85);
        // JPEG is lossy, so each channel may be off by up to 5.
        QVERIFY(qAbs(middle.red() - 30) < 6 && qAbs(middle.green() - 200) < 6
                && qAbs(middle.blue() - 60) < 6);

        // No mark, no overlay.
        ThumbnailMarks none(QSize(8, 8));
        // Nothing is marked in this 8 by 8 picture, and the empty PNG data is how a thumbnail says
        // it has no overlay. The counts left from above are not looked at again.
        const std::vector<MarkTable::Code> zeros(8, 0);
        for (int y = 0; y < 8; ++y)
            none.addRow(y, zeros.data(), counts);
        QVERIFY(makeThumbnail(picture.copy(0, 0, 8, 8), none, search.table().palette())
                    .marksPng.isEmpty());
    }
};

// The guiless main creates a QCoreApplication, so no display is needed; QImage works without one.
// The moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestReportPage)
#include "tst_report_page.moc"
