// SPDX-License-Identifier: MIT
// The classifying kernel: every path of the kernel gives the marks of the readable per-pixel rule
// and counts them as it classifies them.
#include "tintwise/marking/ClassifyAhead.h"
#include "tintwise/marking/MarkRule.h"
#include "tintwise/marking/MarkScan.h"

#include <QTest>

#include <vector>

namespace {

// Every setting either search can run with.
std::vector<SearchSettings> everySetting()
{
    std::vector<SearchSettings> settings;
    for (int range = 0; range <= 5; ++range)
        settings.push_back({1, range, 1, false});
    for (int threshold = 1; threshold <= 20; ++threshold)
        for (bool zero : {false, true})
            settings.push_back({0, 0, threshold, zero});
    return settings;
}

QString describe(const SearchSettings& s)
{
    return s.monoMode != 0 ? QStringLiteral("mono, range %1").arg(s.colourRange)
                           : QStringLiteral("low saturation, threshold %1, check 0%% %2")
                                 .arg(s.threshold)
                                 .arg(int(s.checkZero));
}

// Each (largest, smallest) pair in all 65,536 combinations of two values a and b, with the odd
// value in each of the three channels: (a, b, b), (b, a, b), (b, b, a).
std::vector<QRgb> everyPair()
{
    std::vector<QRgb> pixels;
    pixels.reserve(3 * 65536 + 5); // a tail that is no whole block of 32
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            pixels.push_back(qRgb(a, b, b));
            pixels.push_back(qRgb(b, a, b));
            pixels.push_back(qRgb(b, b, a));
        }
    for (int i = 0; i < 5; ++i)
        pixels.push_back(qRgba(8, 7, 7, 255 - i));
    return pixels;
}

} // namespace

class TestMarkScan : public QObject {
    Q_OBJECT
private slots:
    void everyPathEqualsTheRule_data()
    {
        QTest::addColumn<int>("path");
        QTest::newRow("table") << int(ClassifyPath::Table);
        QTest::newRow("bounds") << int(ClassifyPath::Bounds);
        QTest::newRow("avx2") << int(ClassifyPath::Avx2);
    }
    void everyPathEqualsTheRule()
    {
        QFETCH(int, path);
        if (ClassifyPath(path) == ClassifyPath::Avx2 && !avx2Available())
            QSKIP("this processor runs no AVX2 code");

        const std::vector<QRgb> pixels = everyPair();
        std::vector<MarkTable::Code> codes(pixels.size());
        for (const SearchSettings& setting : everySetting()) {
            const MarkTable table([&](int r, int g, int b) { return markFor(setting, r, g, b); });
            const MarkClassifier classifier(table, ClassifyPath(path));
            // Every rule of the searches has the shape the fast paths need.
            QCOMPARE(int(classifier.path()), path);
            classifier.classify(pixels.data(), int(pixels.size()), codes.data());
            for (size_t i = 0; i < pixels.size(); ++i) {
                const QRgb p = pixels[i];
                const MarkColour expected = markFor(setting, qRed(p), qGreen(p), qBlue(p));
                const MarkColour actual = codes[i] == 0 ? kNoMarkColour : table.colour(codes[i]);
                if (actual != expected)
                    QFAIL(qPrintable(QStringLiteral("%1: (%2, %3, %4) gives %5, expected %6")
                                         .arg(describe(setting))
                                         .arg(qRed(p))
                                         .arg(qGreen(p))
                                         .arg(qBlue(p))
                                         .arg(actual, 8, 16, QLatin1Char('0'))
                                         .arg(expected, 8, 16, QLatin1Char('0'))));
            }
            // Counting without codes gives the counts of these codes, for runs of any length (the
            // vector paths take eight or 32 pixels at a time).
            for (const int length : {0, 1, 7, 8, 9, 33, int(pixels.size())}) {
                std::array<qint64, 4> expected{};
                for (int i = 0; i < length; ++i)
                    ++expected[codes[size_t(i)]];
                std::array<qint64, 4> counted{5, 6, 7, 8}; // added to, not overwritten
                classifier.count(pixels.data(), length, counted);
                for (int code = 0; code < 4; ++code)
                    QVERIFY2(counted[size_t(code)] == expected[size_t(code)] + 5 + code,
                             qPrintable(QStringLiteral("%1, %2 pixels: code %3 counted %4 times, "
                                                       "classified %5 times")
                                            .arg(describe(setting))
                                            .arg(length)
                                            .arg(code)
                                            .arg(counted[size_t(code)] - 5 - code)
                                            .arg(expected[size_t(code)])));
            }
        }
    }

    // A rule that is not monotonic in the smallest channel keeps the full table.
    void ruleWithoutBoundsKeepsTheTable()
    {
        const MarkTable table(
            [](int, int green, int) { return green % 2 == 0 ? kMarkRed : MarkTable::kNoMark; });
        QVERIFY(!MarkBounds::of(table));
        const MarkClassifier classifier(table, ClassifyPath::Avx2);
        QCOMPARE(classifier.path(), ClassifyPath::Table);
        const QRgb pixels[2] = {qRgb(9, 4, 9), qRgb(9, 3, 9)};
        MarkTable::Code codes[2];
        classifier.classify(pixels, 2, codes);
        QCOMPARE(table.colour(codes[0]), kMarkRed);
        QCOMPARE(codes[1], MarkTable::Code(0));
    }

    // The worker fills every code of the area, band after band, whatever its width.
    void classifiesAheadIntoEveryCode()
    {
        QImage source(1100, 3, QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                source.setPixel(x, y, (x + y) % 3 == 0 ? qRgb(5, 5, 5) : qRgb(5, 90, 5));
        const MarkTable table([](int r, int g, int b) {
            return markFor({1, 0, 1, false}, r, g, b);
        });
        const MarkClassifier classifier(table);
        const qsizetype stride = 1104;
        std::vector<MarkTable::Code> codes(size_t(stride) * 2, 0xEE);
        {
            ClassifyAhead ahead(source, QSize(1100, 2), classifier, codes.data(), stride);
            while (!ahead.waitForColumn(1099, std::chrono::milliseconds(100))) {
            }
            QCOMPARE(ahead.finishedColumns(), 1100);
        }
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 1100; ++x)
                QCOMPARE(codes[size_t(y * stride + x)], MarkTable::Code((x + y) % 3 == 0 ? 1 : 0));
        QCOMPARE(codes[size_t(stride - 1)], MarkTable::Code(0xEE)); // padding untouched
    }

    // Stopping while the worker runs is safe at any time.
    void stopsWhileClassifying()
    {
        QImage source(2000, 500, QImage::Format_RGB32);
        source.fill(qRgb(3, 3, 3));
        const MarkTable table([](int, int, int) { return kMarkRed; });
        const MarkClassifier classifier(table);
        std::vector<MarkTable::Code> codes(size_t(2000) * 500);
        ClassifyAhead ahead(source, source.size(), classifier, codes.data(), 2000);
        QVERIFY(ahead.finishedColumns() <= 2000);
    }
};

QTEST_MAIN(TestMarkScan)
#include "tst_mark_scan.moc"
