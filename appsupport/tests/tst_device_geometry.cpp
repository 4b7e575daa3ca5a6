// SPDX-License-Identifier: MIT
// A widget's place in its window and the device geometry its layout gives it, for the controls of
// both programs that draw one pixel per device pixel.
#include "appsupport/DeviceGeometry.h"

#include <QTest>
#include <QWidget>

class TestDeviceGeometry : public QObject {
    Q_OBJECT
private slots:
    void placeInWindowAddsUpTheContainers()
    {
        QWidget window;
        window.setGeometry(300, 200, 100, 80); // where the window lies on the screen is left out
        QWidget frame(&window);
        frame.setGeometry(10, 20, 50, 40);
        QWidget inner(&frame);
        inner.setGeometry(3, 4, 5, 6);
        QCOMPARE(placeInWindow(window), QRect(0, 0, 100, 80));
        QCOMPARE(placeInWindow(frame), QRect(10, 20, 50, 40));
        QCOMPARE(placeInWindow(inner), QRect(13, 24, 5, 6));
    }

    void geometryFromLayoutCountsFromTheContainer()
    {
        QWidget window;
        window.resize(100, 80);
        QWidget frame(&window);
        frame.setGeometry(10, 20, 50, 40);
        QWidget inner(&frame);
        inner.setGeometry(3, 4, 5, 6);
        const qreal ratio = inner.devicePixelRatioF();
        const QPoint frameOrigin = (QPointF(10, 20) * ratio).toPoint();
        const DeviceGeometry geometry = geometryFromLayout(inner, inner.geometry(), frameOrigin);
        QCOMPARE(geometry.device, QRect((QPointF(13, 24) * ratio).toPoint() - frameOrigin,
                                        (QSizeF(5, 6) * ratio).toSize()));
        QVERIFY(geometry.belongsTo(inner.geometry(), ratio));
        QVERIFY(!geometry.belongsTo(inner.geometry().translated(1, 0), ratio));
        QVERIFY(!geometry.belongsTo(inner.geometry(), ratio * 2));
        QVERIFY(!DeviceGeometry().belongsTo(QRect(), ratio)); // never taken
    }
};

QTEST_MAIN(TestDeviceGeometry)
#include "tst_device_geometry.moc"
