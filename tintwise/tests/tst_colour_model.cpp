// SPDX-License-Identifier: MIT
// The colour model's results, including the halfway cases that its single-precision rounding
// points decide, and the channel range.
#include "tintwise/frmMain.h"
#include "tintwise/modColorConvert2.h"

#include <QTest>

#include <algorithm>

using modColorConvert2::HSBColor;
using modColorConvert2::RGBToHSB;

// Checks two pure calculations, the conversion of RGB to hue, saturation and brightness and the
// spread between channel values, without creating a window. Two tests are table-driven: a _data
// method fills rows and the method of the same name runs once for each. The other two loop over
// every gray and every 24-bit colour, so a rounding change that the rows miss still shows up.
class TestColourModel : public QObject {
    Q_OBJECT
private slots:
    void rgbToHsb_data()
    {
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<int>("H");
        QTest::addColumn<int>("S");
        QTest::addColumn<int>("B");
        // The values must be streamed in the order of the columns above, since they are matched by
        // position; v fills column B.
        auto row = [](const char* name, int r, int g, int b, int h, int s, int v) {
            QTest::newRow(name) << r << g << b << h << s << v;
        };
        row("red", 255, 0, 0, 0, 100, 100);
        row("green", 0, 255, 0, 120, 100, 100);
        row("blue", 0, 0, 255, 240, 100, 100);
        row("red and green share the maximum: red formula", 255, 255, 0, 60, 100, 100);
        row("green and blue share the maximum: green formula", 0, 255, 255, 180, 100, 100);
        row("magenta", 255, 0, 255, 300, 100, 100);
        row("orange", 255, 128, 0, 30, 100, 100);
        row("brown", 200, 100, 50, 20, 75, 78);
        row("navy", 18, 52, 86, 210, 79, 34);
        row("mid gray", 128, 128, 128, 0, 0, 50);
        row("white", 255, 255, 255, 0, 0, 100);
        row("black", 0, 0, 0, 0, 0, 0);
        row("gray 1", 1, 1, 1, 0, 0, 0);
        row("gray 254", 254, 254, 254, 0, 0, 100);
        row("channels differ, saturation rounds to 0", 255, 254, 254, 0, 0, 100);
        // Hue is 60 * (0 - 1) / 255, about -0.24, which a full turn lifts to 359.76. It rounds to
        // 360 and is not wrapped to 0.
        row("hue just short of a full turn stays 360", 255, 0, 1, 360, 100, 100);
        row("saturation 12.5 rounds up through the float stores", 8, 7, 7, 0, 13, 3);
        // The exact saturation is 100 * 23 / 40 = 57.5, yet 57 is expected, while 12.5 above gives
        // 13. Exact halves thus go either way, and changing the precision of an intermediate step
        // can flip these rows.
        row("saturation 57.5", 40, 17, 17, 0, 57, 16);
        row("hue 142.5 rounds up through the float stores", 0, 8, 3, 143, 100, 3);
    }
    void rgbToHsb()
    {
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QFETCH(int, H);
        QFETCH(int, S);
        QFETCH(int, B);
        const HSBColor c = RGBToHSB(int16_t(red), int16_t(green), int16_t(blue));
        // A failed QCOMPARE leaves the method, so a wrong hue hides the other two results of that
        // row.
        QCOMPARE(c.H, int16_t(H));
        QCOMPARE(c.S, int16_t(S));
        QCOMPARE(c.B, int16_t(B));
    }

    // Equal channels give hue 0 and saturation 0 whatever the value; brightness is the nearest
    // integer to 100 * value / 255 (no value lands on a half).
    void equalChannelsHaveNoHueOrSaturation()
    {
        for (int v = 0; v <= 255; ++v) {
            const HSBColor c = RGBToHSB(int16_t(v), int16_t(v), int16_t(v));
            QCOMPARE(c.H, int16_t(0));
            QCOMPARE(c.S, int16_t(0));
            // 100 * v / 255 reduces to 20 * v / 51, and an odd divisor cannot leave a half, so
            // lround's treatment of halves has no influence.
            QCOMPARE(c.B, int16_t(std::lround(100.0 * v / 255)));
        }
    }

    // The searches classify a pixel by a table over its largest and smallest channel; that is
    // exact only if the saturation, rounding included, depends on nothing else. Every colour.
    void saturationDependsOnlyOnLargestAndSmallestChannel()
    {
        for (int r = 0; r < 256; ++r)
            for (int g = 0; g < 256; ++g)
                for (int b = 0; b < 256; ++b) {
                    const int high = std::max({r, g, b}), low = std::min({r, g, b});
                    const int16_t s = RGBToHSB(int16_t(r), int16_t(g), int16_t(b)).S;
                    // The reference colour has the largest channel as red and the smallest as both
                    // others: (10, 200, 30) is held against (200, 10, 10). QFAIL returns at the
                    // first mismatch and names the colour.
                    if (s != RGBToHSB(int16_t(high), int16_t(low), int16_t(low)).S)
                        QFAIL(qPrintable(QStringLiteral("(%1, %2, %3)").arg(r).arg(g).arg(b)));
                }
    }

    void channelRange_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<int>("range");
        QTest::newRow("equal") << QList<int>{7, 7, 7} << 0;
        QTest::newRow("full span") << QList<int>{0, 255, 128} << 255;
        QTest::newRow("largest last") << QList<int>{100, 102, 103} << 3;
        QTest::newRow("smallest last") << QList<int>{104, 100, 101} << 4;
        QTest::newRow("single value") << QList<int>{42} << 0;
        QTest::newRow("negative values") << QList<int>{-5, 3, 0, 9} << 14;
    }
    void channelRange()
    {
        QFETCH(QList<int>, values);
        QFETCH(int, range);
        int16_t result = 0;
        // The number of arguments is fixed at compile time, so each list length needs its own
        // call. A row of another length fails here before the initial 0 can be compared.
        switch (values.size()) {
        case 1:
            result = frmMain::ChannelRange(values[0]);
            break;
        case 3:
            result = frmMain::ChannelRange(values[0], values[1], values[2]);
            break;
        case 4:
            result = frmMain::ChannelRange(values[0], values[1], values[2], values[3]);
            break;
        default:
            QFAIL("no call for this many values");
        }
        QCOMPARE(result, int16_t(range));
    }
};

// No application object is created, which suffices while the tests call only static and free
// functions; constructing a widget here would abort.
QTEST_APPLESS_MAIN(TestColourModel)
#include "tst_colour_model.moc"
