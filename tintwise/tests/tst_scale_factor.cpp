// SPDX-License-Identifier: MIT
// Tintwise at a screen scale factor other than 1 (started once at 2 and once at 1.5): the controls
// grow with the screen, the picture and its marks are drawn one picture pixel per device pixel, and
// the inspector and panning work in device pixels, so a marked pixel and the caption are checked at
// known device positions of the window.
#include "testsupport/ScreenPointer.h"
#include "tintwise/frmMain.h"
#include "tintwise/platform/MessageBox.h"
#include "tintwise/platform/MessageBoxTesting.h"

#include <QPaintEvent>
#include <QPushButton>
#include <QTest>

namespace {

constexpr QRgb kPlain = 0xffc86432; // (200, 100, 50)

// 60 x 40 of one colour; the gray pixel at (7, 3) and the one in the far corner get red marks from
// the mono search.
QImage picture()
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(kPlain);
    image.setPixel(7, 3, qRgb(90, 90, 90));
    image.setPixel(59, 39, qRgb(128, 128, 128));
    return image;
}

QString colourText(QRgb c)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// The window, shown, with the picture open and searched.
struct Searched {
    frmMain window;

    Searched()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the window was not exposed");
        window.PicOrg->setPicture(picture());
        window.PicPhoto->setPicture(window.PicOrg->picture());
        window.cmdBt[1]->click();
    }

    // The device pixel of the window under picture pixel (x, y), at the current pan position.
    QPoint onScreen(int x, int y) const
    {
        return QPoint(int(window.PicPhoto->Left()) + x,
                      int(window.PicPan->Top() + window.PicPhoto->Top()) + y);
    }
};

} // namespace

class TestScaleFactor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_ratio = screenpointer::requestedFactor();
        QVERIFY2(m_ratio != 1, "start this test with QT_SCALE_FACTOR set to 2 or 1.5");
        QCOMPARE(qApp->devicePixelRatio(), m_ratio);
        setMessageBoxHandler([](const QString& text) { QFAIL(qPrintable(text)); });
    }

    // The form's layout grows with the screen; its run-time sizes are device pixels.
    void controlsScale()
    {
        frmMain window;
        window.show();
        QCOMPARE(window.size(), QSize(755, 594));
        QCOMPARE(window.cmdBt[0]->geometry(), QRect(3, 9, 55, 25));
        QCOMPARE(window.ScaleWidth(), float(qRound(755 * m_ratio)));
        QCOMPARE(window.PicMenu->Height(), float(qRound(64 * m_ratio)));
        QCOMPARE(window.PicPan->Top(), window.PicMenu->Height());
        QCOMPARE(window.PicPan->Width(), window.ScaleWidth());
        QCOMPARE(window.PicPan->Height(), window.ScaleHeight() - window.PicMenu->Height());
    }

    // Every picture pixel, marks included, lands on its own device pixel, also when the picture is
    // panned by amounts that are no whole logical position; beside the picture the viewport shows.
    void pictureOnDevicePixels_data()
    {
        QTest::addColumn<QPoint>("pan");
        QTest::newRow("at the corner") << QPoint(0, 0);
        QTest::newRow("odd pan") << QPoint(-3, -1);
        QTest::newRow("one device pixel") << QPoint(-1, 0);
        QTest::newRow("far") << QPoint(-10, -7);
    }
    void pictureOnDevicePixels()
    {
        QFETCH(QPoint, pan);
        Searched shown;
        shown.window.PicPhoto->Move(float(pan.x()), float(pan.y()));
        QCOMPARE(shown.window.PicPhoto->Left(), float(pan.x()));
        QCOMPARE(shown.window.PicPhoto->Top(), float(pan.y()));

        const QImage screen = screenpointer::grab(&shown.window);
        QCOMPARE(screen.size(), (QSizeF(755, 594) * m_ratio).toSize());
        const QImage seen = shown.window.PicPhoto->bitmap();
        QCOMPARE(seen.pixel(7, 3), qRgb(255, 0, 0));
        QCOMPARE(seen.pixel(59, 39), qRgb(255, 0, 0));
        for (int y = -pan.y(); y < seen.height(); ++y)
            for (int x = -pan.x(); x < seen.width(); ++x) {
                const QPoint at = shown.onScreen(x, y);
                if (screen.pixel(at) != seen.pixel(x, y))
                    QFAIL(qPrintable(
                        QStringLiteral(
                            "picture pixel %1, %2 shows %3 at device %4, %5, expected %6")
                            .arg(x)
                            .arg(y)
                            .arg(colourText(screen.pixel(at)))
                            .arg(at.x())
                            .arg(at.y())
                            .arg(colourText(seen.pixel(x, y)))));
            }
        const QRgb viewport = shown.window.palette().color(QPalette::Base).rgb();
        QCOMPARE(screen.pixel(shown.onScreen(seen.width(), 10)), viewport);
        QCOMPARE(screen.pixel(shown.onScreen(10, seen.height())), viewport);
    }

    // A pan of one device pixel that leaves the box's logical rectangle as it was (a picture of
    // 59 columns from -5 to -6, at a factor of 2 or 1.5) still repaints the picture at its new place.
    void panWithinLogicalUnitRepaints()
    {
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage narrow(59, 40, QImage::Format_RGB32);
        narrow.fill(kPlain);
        window.PicPhoto->setPicture(narrow);
        window.PicPhoto->Move(-5, 0);
        QCoreApplication::processEvents();
        const QRect logical = window.PicPhoto->geometry();

        struct PaintSpy : QObject {
            QRegion painted;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    painted += static_cast<QPaintEvent*>(event)->region();
                return false;
            }
        } spy;
        window.PicPhoto->installEventFilter(&spy);
        window.PicPhoto->Move(-6, 0);
        QCOMPARE(window.PicPhoto->geometry(), logical);
        QCoreApplication::processEvents();
        QVERIFY(spy.painted.contains(window.PicPhoto->rect()
                                     & QRect(-logical.topLeft(), window.PicPan->size())));
    }

    // The pointer on a device pixel of the window names that picture pixel and its unmarked colour.
    void inspectorAtDevicePosition_data()
    {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QString>("caption");
        QTest::newRow("marked pixel shows its unmarked colour")
            << QPoint(7, 3) << "Tintwise - X:7 Y:3 R:90 G:90 B:90 H:0 S:0 B:35";
        QTest::newRow("odd position")
            << QPoint(31, 21) << "Tintwise - X:31 Y:21 R:200 G:100 B:50 H:20 S:75 B:78";
        QTest::newRow("last pixel")
            << QPoint(59, 39) << "Tintwise - X:59 Y:39 R:128 G:128 B:128 H:0 S:0 B:50";
        QTest::newRow("first pixel")
            << QPoint(0, 0) << "Tintwise - X:0 Y:0 R:200 G:100 B:50 H:20 S:75 B:78";
    }
    void inspectorAtDevicePosition()
    {
        QFETCH(QPoint, pixel);
        QFETCH(QString, caption);
        Searched shown;
        screenpointer::moveTo(&shown.window, shown.onScreen(pixel.x(), pixel.y()));
        QCOMPARE(shown.window.windowTitle(), caption);
    }

    // A left-button drag moves the picture by the device pixels the pointer moved, step by step
    // without drift, and the grabbed pixel stays under the pointer.
    void dragPansByDevicePixels_data()
    {
        QTest::addColumn<QList<QPoint>>("steps");
        QTest::addColumn<QPoint>("pan");
        QTest::newRow("one device pixel at a time")
            << QList<QPoint>{{-1, 0}, {-1, -1}, {-1, 0}, {0, -1}, {-1, 0}} << QPoint(-4, -2);
        QTest::newRow("odd distances") << QList<QPoint>{{-5, -7}, {-3, 0}} << QPoint(-8, -7);
        QTest::newRow("back right stops at the corner")
            << QList<QPoint>{{-3, -3}, {5, 1}} << QPoint(0, -2);
    }
    void dragPansByDevicePixels()
    {
        QFETCH(QList<QPoint>, steps);
        QFETCH(QPoint, pan);
        Searched shown;
        QPoint pointer = shown.onScreen(30, 20);
        screenpointer::press(&shown.window, pointer);
        QCOMPARE(QPoint(shown.window.DownX, shown.window.DownY), QPoint(30, 20));
        for (QPoint step : steps) {
            pointer += step;
            screenpointer::moveTo(&shown.window, pointer, Qt::LeftButton);
        }
        screenpointer::release(&shown.window, pointer);
        QCOMPARE(QPointF(shown.window.PicPhoto->Left(), shown.window.PicPhoto->Top()),
                 QPointF(pan));
        const QImage screen = screenpointer::grab(&shown.window);
        QCOMPARE(screen.pixel(shown.onScreen(59, 39)), qRgb(255, 0, 0));
        QCOMPARE(screen.pixel(shown.onScreen(58, 39)), kPlain);
        QCOMPARE(screen.pixel(shown.onScreen(59, 38)), kPlain);
        // The grabbed pixel is still under the pointer, unless the picture stopped at the corner.
        pointer += QPoint(1, 1); // Qt drops a move to where the pointer already is
        screenpointer::moveTo(&shown.window, pointer);
        const QPoint underPointer = pointer - shown.onScreen(0, 0);
        QVERIFY2(shown.window.windowTitle().startsWith(QStringLiteral("Tintwise - X:%1 Y:%2 ")
                                                           .arg(underPointer.x())
                                                           .arg(underPointer.y())),
                 qPrintable(shown.window.windowTitle()));
        if (pan.x() < 0 && pan.y() < 0)
            QCOMPARE(underPointer, QPoint(31, 21));
    }

private:
    qreal m_ratio = 1;
};

QTEST_MAIN(TestScaleFactor)
#include "tst_scale_factor.moc"
