// SPDX-License-Identifier: MIT
// The mapping between logical units and device pixels, at whole and fractional scale factors.
#include "appsupport/DevicePixels.h"

#include <QTest>

namespace {

bool holds(const QRect& outer, const QRect& inner)
{
    return outer.left() <= inner.left() && outer.top() <= inner.top()
           && outer.left() + outer.width() >= inner.left() + inner.width()
           && outer.top() + outer.height() >= inner.top() + inner.height();
}

QString text(const QRect& r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestDevicePixels : public QObject {
    Q_OBJECT
private slots:
    void ratios_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.25") << 1.25;
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("1.75") << 1.75;
        QTest::newRow("2") << 2.0;
        QTest::newRow("3") << 3.0;
    }

    // Every device rectangle, at every place, gets the smallest logical cover that reaches over all
    // of its pixels (and, for the pointer, that receives the pointer on each of them); Qt's device
    // pixels for the cover hold the rectangle. The cover's edges times the ratio are the
    // rectangle's exactly where they can be.
    void coverHoldsDevicePixels_data() { ratios_data(); }
    void coverHoldsDevicePixels()
    {
        QFETCH(qreal, ratio);
        const auto reachesOver = [ratio](const QRect& logical, const QRect& device) {
            return logical.left() * ratio <= device.left() && logical.top() * ratio <= device.top()
                   && (logical.left() + logical.width()) * ratio >= device.left() + device.width()
                   && (logical.top() + logical.height()) * ratio >= device.top() + device.height();
        };
        const auto receivesPointer = [ratio](const QRect& logical, const QRect& device) {
            for (int y = device.top(); y < device.top() + device.height(); ++y)
                for (int x = device.left(); x < device.left() + device.width(); ++x)
                    if (!logical.contains((QPointF(x, y) / ratio).toPoint()))
                        return false;
            return true;
        };
        const auto smallest = [](const QRect& cover, const QRect& device, auto&& fits) {
            if (!fits(cover, device))
                return false;
            for (const QRect& smaller : {cover.adjusted(1, 0, 0, 0), cover.adjusted(0, 1, 0, 0),
                                         cover.adjusted(0, 0, -1, 0), cover.adjusted(0, 0, 0, -1)})
                if (fits(smaller, device))
                    return false;
            return true;
        };
        const auto fitsPointer = [&](const QRect& logical, const QRect& device) {
            return reachesOver(logical, device) && receivesPointer(logical, device);
        };
        for (int left = -7; left <= 7; ++left)
            for (int width = 1; width <= 9; ++width) {
                const QRect device(left, 1 - left, width, 10 - width);
                const QRect cover = DevicePixels::logicalCover(device, ratio);
                const QRect forPointer = DevicePixels::pointerCover(device, ratio);
                const QString what = text(cover) + QStringLiteral(", ") + text(forPointer)
                                     + QStringLiteral(" for ") + text(device);
                QVERIFY2(smallest(cover, device, reachesOver), qPrintable(what));
                QVERIFY2(smallest(forPointer, device, fitsPointer), qPrintable(what));
                QVERIFY2(holds(DevicePixels::fromLogical(cover, ratio), device), qPrintable(what));
                const bool exact =
                    cover.left() * ratio == device.left() && cover.top() * ratio == device.top()
                    && (cover.left() + cover.width()) * ratio == device.left() + device.width()
                    && (cover.top() + cover.height()) * ratio == device.top() + device.height();
                QCOMPARE(DevicePixels::touchedBy(cover, ratio) == device, exact);
            }
    }

    // A repaint asked for in logical units reaches every device pixel of the content, wherever the
    // content's origin lies against the widget's.
    void repaintAreaHoldsContent_data() { ratios_data(); }
    void repaintAreaHoldsContent()
    {
        QFETCH(qreal, ratio);
        for (int widgetX = 0; widgetX <= 3; ++widgetX)
            for (int shift = -1; shift <= 1; ++shift) {
                const QPoint widget(widgetX, 2 * widgetX);
                const QPoint origin =
                    DevicePixels::fromLogical(QRect(widget, QSize(1, 1)), ratio).topLeft()
                    + QPoint(shift, 0);
                const DevicePixelMap map(ratio, widget, origin);
                for (int x = 0; x <= 6; ++x) {
                    const QRect content(x, x / 2, 1 + x % 3, 2);
                    const QRect repainted =
                        DevicePixels::fromLogical(map.toLogical(content).translated(widget), ratio)
                            .translated(-origin);
                    QVERIFY2(holds(repainted, content), qPrintable(text(content)));
                    QVERIFY(holds(map.toContent(map.toLogical(content)), content));
                }
            }
    }

    // The pointer in device pixels of content at `origin`, from the positions Qt gives an event.
    void pointer_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QPoint>("widgetInWindow");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<QPointF>("inWidget");
        QTest::addColumn<QPointF>("inWindow");
        QTest::addColumn<QPointF>("expected");
        QTest::newRow("1: the position in the widget")
            << 1.0 << QPoint(4, 6) << QPoint(4, 6) << QPointF(1.5, -3) << QPointF(5.5, 3)
            << QPointF(1.5, -3);
        // Device (3, 3) of the window: logical (2, 2), the widget at (1, 1) whose content starts at
        // device (2, 2). Qt rounds the position in the widget to (1, 1).
        QTest::newRow("2 of 1.5: whole logical unit")
            << 1.5 << QPoint(1, 1) << QPoint(2, 2) << QPointF(1, 1) << QPointF(2, 2)
            << QPointF(1, 1);
        // Device (4, 5): logical (2.667, 3.333), rounded in the widget to (2, 2).
        QTest::newRow("1.5: the fraction Qt drops")
            << 1.5 << QPoint(1, 1) << QPoint(2, 2) << QPointF(2, 2) << QPointF(8.0 / 3, 10.0 / 3)
            << QPointF(2, 3);
        QTest::newRow("1.5: content a device pixel left of the widget's origin")
            << 1.5 << QPoint(1, 1) << QPoint(1, 2) << QPointF(2, 2) << QPointF(8.0 / 3, 10.0 / 3)
            << QPointF(3, 3);
        QTest::newRow("2: an event made by hand carries no window position")
            << 2.0 << QPoint(0, 32) << QPoint(0, 64) << QPointF(10, 5) << QPointF(10, 5)
            << QPointF(20, 10);
        QTest::newRow("2: left of and above the content")
            << 2.0 << QPoint(0, 32) << QPoint(-7, 64) << QPointF(-2, -1) << QPointF(-2, 31)
            << QPointF(3, -2);
    }
    void pointer()
    {
        QFETCH(qreal, ratio);
        QFETCH(QPoint, widgetInWindow);
        QFETCH(QPoint, origin);
        QFETCH(QPointF, inWidget);
        QFETCH(QPointF, inWindow);
        QFETCH(QPointF, expected);
        QCOMPARE(DevicePixelMap(ratio, widgetInWindow, origin).pointer(inWidget, inWindow),
                 expected);
    }
};

QTEST_GUILESS_MAIN(TestDevicePixels)
#include "tst_device_pixels.moc"
