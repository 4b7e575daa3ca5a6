// SPDX-License-Identifier: MIT
// The page of --html in a real browser: Chromium, headless, takes a screenshot of it and gives back
// its document once its script has run. The screenshot must show each thumbnail with its marks in
// their colours where the pictures have them (a single marked pixel of a large picture among
// them), the page's own style applied; the document must be sorted by each figure as the page's
// address asks (the page clicks the column's heading itself), and a hostile file name must stay
// text. Needs chromium on the PATH (ctest -LE browser leaves it out).
#include "report/tests/ReportProcess.h"
#include "testsupport/PictureFixtures.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kCyan = qRgb(0, 255, 255);
constexpr QRgb kThirdsBlue = qRgb(20, 40, 220);
constexpr QRgb kDotGreen = qRgb(30, 200, 60);

// Thirds of 1200 x 800: equal channels (red), channels 2 apart (yellow under range 2), blue.
QImage thirds()
{
    QImage picture(1200, 800, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y,
                             x < 400   ? qRgb(128, 128, 128)
                             : x < 800 ? qRgb(120, 121, 122)
                                       : kThirdsBlue);
    return picture;
}

// Green, 2400 x 1600, with one gray pixel at (1800, 400).
QImage greenWithOneGrayPixel()
{
    QImage picture(2400, 1600, QImage::Format_RGB32);
    picture.fill(kDotGreen);
    picture.setPixel(1800, 400, qRgb(90, 90, 90));
    return picture;
}

// 10 x 10, its left half gray (red), its right half 2 apart (yellow).
QImage smallHalves()
{
    QImage picture(10, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, x < 5 ? qRgb(50, 50, 50) : qRgb(100, 101, 102));
    return picture;
}

// 600 x 400: gray on the left (red under check 0%), saturation 7% on the right (cyan under 10%).
QImage grayAndPale()
{
    QImage picture(600, 400, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, x < 300 ? qRgb(90, 90, 90) : qRgb(200, 190, 186));
    return picture;
}

const QByteArray kHostileName = "<img src=x onerror=\"document.title='injected'\">&amp;'\n.png";

// The pixels of an image with a property, and where they are.
struct Found {
    QRect box;
    int count = 0;
};

Found find(const QImage& image, const QRect& within, const std::function<bool(QRgb)>& wanted)
{
    Found found;
    const QRect area = within & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (wanted(image.pixel(x, y))) {
                found.box |= QRect(x, y, 1, 1);
                ++found.count;
            }
    return found;
}

// Within a JPEG's error of the colour.
std::function<bool(QRgb)> near(QRgb colour)
{
    return [colour](QRgb pixel) {
        return qAbs(qRed(pixel) - qRed(colour)) <= 24 && qAbs(qGreen(pixel) - qGreen(colour)) <= 24
               && qAbs(qBlue(pixel) - qBlue(colour)) <= 24;
    };
}

std::function<bool(QRgb)> exactly(QRgb colour)
{
    return [colour](QRgb pixel) { return (pixel & 0xffffff) == (colour & 0xffffff); };
}

// A row of the rows the run printed beside the page.
struct CsvRow {
    qint64 pixels = 0;
    qint64 red = 0;
    qint64 other = 0;
};

} // namespace

class TestReportBrowser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (m_chromium.isEmpty())
            QFAIL("chromium is not on the PATH: install it (scripts/deps.sh), or leave this test "
                  "out with ctest -LE browser");
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("in")));
        const QString in = m_dir.filePath(QStringLiteral("in/"));
        writeFile(in + "thirds.png", picturefixtures::encodeWithQt(thirds(), "PNG"));
        writeFile(in + "dot.png", picturefixtures::encodeWithQt(greenWithOneGrayPixel(), "PNG"));
        writeFile(in + "small.png", picturefixtures::encodeWithQt(smallHalves(), "PNG"));
        QImage magenta(48, 32, QImage::Format_RGB32);
        magenta.fill(qRgb(200, 50, 150));
        writeFile(in + QFile::decodeName(kHostileName),
                  picturefixtures::encodeWithQt(magenta, "PNG"));
        QImage orange(320, 200, QImage::Format_RGB32);
        orange.fill(qRgb(240, 140, 40));
        const QByteArray jpeg = picturefixtures::encodeJpeg(orange);
        writeFile(in + "cut short.jpg", jpeg.left(jpeg.size() / 2));
        writeFile(in + "notes.jpg", "not a picture\n");

        const ReportRun run = runReport(
            {"--mono", "--range=2", "-f", "jsonl", "--html=page.html", "in"}, m_dir.path());
        QCOMPARE(run.exitCode, 1); // notes.jpg is refused
        for (const QByteArray& line : run.outLines()) {
            const QJsonObject row = QJsonDocument::fromJson(line).object();
            const auto number = [&row](const char* name) {
                return qint64(row.value(QLatin1String(name)).toDouble());
            };
            m_rows.push_back({number("width") * number("height"), number("red"), number("yellow")});
        }
        QCOMPARE(m_rows.size(), size_t(5));
    }

    // The thumbnails in the screenshot: the thirds as red, yellow and blue side by side, 256
    // pixels wide together; the green picture's one gray pixel as one red pixel where it lies;
    // the page's background dark, as its style sheet says.
    void screenshotShowsTheMarks()
    {
        const QImage shot = screenshot(QStringLiteral("page.html"), QSize(1280, 1500));
        QVERIFY(!shot.isNull());
        QCOMPARE(shot.pixel(2, 2) & 0xffffff, qRgb(0x1c, 0x1c, 0x1c) & 0xffffff);

        const Found blue = find(shot, shot.rect(), near(kThirdsBlue));
        QVERIFY2(blue.count > 80 * 160, "the thirds' blue is not there");
        const QRect band(0, blue.box.top(), blue.box.left(), blue.box.height());
        const Found red = find(shot, band, exactly(kRed));
        const Found yellow = find(shot, band, exactly(kYellow));
        QVERIFY2(red.count > 0 && yellow.count > 0, "no red or yellow marks beside the blue");
        QCOMPARE(red.count, red.box.width() * red.box.height()); // solid
        QCOMPARE(yellow.count, yellow.box.width() * yellow.box.height());
        QCOMPARE(red.box.top(), blue.box.top());
        QCOMPARE(red.box.height(), 171);
        QCOMPARE(yellow.box.height(), 171);
        QCOMPARE(red.box.right() + 1, yellow.box.left());
        QVERIFY(qAbs(yellow.box.right() + 1 - blue.box.left()) <= 1);
        QVERIFY(qAbs(blue.box.right() + 1 - red.box.left() - 256) <= 1);
        for (const Found& third : {red, yellow, blue})
            QVERIFY2(qAbs(third.box.width() - 85) <= 2,
                     qPrintable(QString::number(third.box.width())));

        const Found green = find(shot, shot.rect(), near(kDotGreen));
        QCOMPARE(green.box.size(), QSize(256, 171));
        const Found dot = find(shot, green.box, exactly(kRed));
        QCOMPARE(dot.count, 1);
        QCOMPARE(dot.box.topLeft() - green.box.topLeft(),
                 QPoint(1800 * 256 / 2400, 400 * 171 / 1600));
    }

    // The low-saturation search's colours: red for saturation 0, cyan for the pale half.
    void screenshotShowsCyan()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("pale")));
        writeFile(m_dir.filePath(QStringLiteral("pale/pale.png")),
                  picturefixtures::encodeWithQt(grayAndPale(), "PNG"));
        const ReportRun run = runReport(
            {"--low-saturation", "--threshold=10", "--check-zero", "--html=pale.html", "pale"},
            m_dir.path());
        QCOMPARE(run.exitCode, 0);
        const QImage shot = screenshot(QStringLiteral("pale.html"), QSize(900, 500));
        // The rows of the thumbnail: those with more cyan than a swatch in the header has.
        QRect band;
        for (int y = 0; y < shot.height(); ++y)
            if (find(shot, QRect(0, y, shot.width(), 1), exactly(kCyan)).count >= 100)
                band |= QRect(0, y, shot.width(), 1);
        QCOMPARE(band.height(), 171);
        const Found red = find(shot, band, exactly(kRed));
        const Found cyan = find(shot, band, exactly(kCyan));
        QCOMPARE(red.box.size(), QSize(128, 171));
        QCOMPARE(cyan.box.size(), QSize(128, 171));
        QCOMPARE(red.count + cyan.count, 256 * 171);
        QCOMPARE(red.box.right() + 1, cyan.box.left());
    }

    // #sort=-KEY sorts by KEY, largest first, through the column's heading; #sort=KEY smallest
    // first. Ties keep the order of the run.
    void sortsByEachFigure_data()
    {
        QTest::addColumn<QString>("fragment");
        QTest::newRow("red, largest first") << "-red";
        QTest::newRow("red %, largest first") << "-red_percent";
        QTest::newRow("yellow, largest first") << "-yellow";
        QTest::newRow("yellow %, largest first") << "-yellow_percent";
        QTest::newRow("red %, smallest first") << "red_percent";
        QTest::newRow("yellow, smallest first") << "yellow";
    }
    void sortsByEachFigure()
    {
        QFETCH(QString, fragment);
        const bool descending = fragment.startsWith(QLatin1Char('-'));
        const QString key = fragment.mid(descending ? 1 : 0);
        const QByteArray dom = documentOf(QStringLiteral("page.html#sort=") + fragment);
        QVERIFY2(!dom.isEmpty(), "chromium gave no document");

        std::vector<int> shown;
        static const QRegularExpression row(
            QStringLiteral("<tr class=\"picture[^\"]*\" data-index=\"(\\d+)\""));
        for (const QRegularExpressionMatch& match : row.globalMatch(QString::fromUtf8(dom)))
            shown.push_back(match.captured(1).toInt());

        std::vector<int> expected(m_rows.size());
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = int(i);
        const auto value = [&](int index) {
            const CsvRow& r = m_rows[size_t(index)];
            const qint64 count = key.startsWith(QLatin1String("red")) ? r.red : r.other;
            return key.endsWith(QLatin1String("_percent")) ? double(count) / double(r.pixels)
                                                           : double(count);
        };
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return descending ? value(a) > value(b) : value(a) < value(b);
        });
        QCOMPARE(shown, expected);
        // The heading says how the rows are sorted.
        const QString heading =
            QStringLiteral(
                "<th class=\"number\" aria-sort=\"%1\"><button type=\"button\" data-key=\"%2\">")
                .arg(descending ? "descending" : "ascending", key);
        QVERIFY2(dom.contains(heading.toUtf8()), qPrintable(heading));
    }

    // The hostile name is the text of its row, not an element; no script but the page's runs.
    void hostileNameStaysText()
    {
        const QByteArray dom = documentOf(QStringLiteral("page.html"));
        QVERIFY(!dom.isEmpty());
        QVERIFY(dom.contains("<title>Tintwise report: Mono/gray search, colour range 2</title>"));
        QVERIFY(!dom.contains("<img src=\"x\""));
        QVERIFY(!QRegularExpression(QStringLiteral("<[^>]*\\sonerror="))
                     .match(QString::fromUtf8(dom))
                     .hasMatch());
        QVERIFY(dom.contains("<span class=\"path\">in/&lt;img src=x "
                             "onerror=\"document.title='injected'\"&gt;&amp;amp;'\\n.png</span>"));
        QCOMPARE(dom.count("<script"), 2);
        QVERIFY(dom.contains("<span class=\"note damaged\">damaged</span>"));
        QVERIFY(dom.contains(
            "<span class=\"path\">in/notes.jpg</span><span class=\"kind\">refused</span>"));
    }

private:
    QStringList chromiumArguments(const QString& userData) const
    {
        QStringList arguments{"--headless",
                              "--disable-gpu",
                              "--disable-quic",
                              "--no-first-run",
                              "--disable-background-networking",
                              "--disable-component-update",
                              "--disable-sync",
                              "--user-data-dir=" + userData};
        if (::geteuid() == 0) // Chromium's sandbox refuses to run as root
            arguments << QStringLiteral("--no-sandbox");
        return arguments;
    }

    // Chromium's output for the page, in a profile of its own that goes afterwards.
    QByteArray runChromium(const QStringList& what)
    {
        QTemporaryDir profile;
        QProcess chromium;
        chromium.setProcessChannelMode(QProcess::SeparateChannels);
        chromium.start(m_chromium, chromiumArguments(profile.path()) + what);
        if (!chromium.waitForFinished(120000)) {
            chromium.kill();
            chromium.waitForFinished();
            return QByteArray();
        }
        if (chromium.exitStatus() != QProcess::NormalExit || chromium.exitCode() != 0) {
            qWarning("chromium: %s", chromium.readAllStandardError().constData());
            return QByteArray();
        }
        return chromium.readAllStandardOutput();
    }

    QString address(const QString& page) const
    {
        return QUrl::fromLocalFile(m_dir.path()).toString() + QLatin1Char('/') + page;
    }

    QImage screenshot(const QString& page, QSize window)
    {
        const QString file = m_dir.filePath(page + QStringLiteral(".png"));
        QFile::remove(file);
        runChromium({QStringLiteral("--window-size=%1,%2").arg(window.width()).arg(window.height()),
                     "--force-device-scale-factor=1", "--hide-scrollbars",
                     "--force-color-profile=srgb", "--screenshot=" + file, address(page)});
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

    QByteArray documentOf(const QString& page)
    {
        return runChromium({QStringLiteral("--dump-dom"), address(page)});
    }

    QString m_chromium;
    QTemporaryDir m_dir;
    std::vector<CsvRow> m_rows;
};

QTEST_GUILESS_MAIN(TestReportBrowser)
#include "tst_report_browser.moc"
