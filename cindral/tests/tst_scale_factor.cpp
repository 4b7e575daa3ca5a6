// SPDX-License-Identifier: MIT
// cindral_dbg at a screen scale factor other than 1 (started once at 2 and once at 1.5): the canvas
// holds one pixel per device pixel of its place and shows them one to one, Gen's marks included, and
// the probe reads the canvas pixel under the pointer at known device positions of the panel.
#include "cindral/tests/Fixtures.h"
#include "cindral/tests/Harness.h"
#include "testsupport/ScreenPointer.h"

#include <QTemporaryDir>

using harness::Program;

class TestScaleFactor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void canvasOnDevicePixels();
    void probeAtDevicePosition_data();
    void probeAtDevicePosition();

private:
    // The device pixel of the panel under canvas pixel (x, y); the canvas lies at (10, 10) in the
    // panel file.
    QPoint onScreen(int x, int y) const
    {
        return QPoint(qRound(10 * ratio), qRound(10 * ratio)) + QPoint(x, y);
    }

    qreal ratio = 1;
    QTemporaryDir dir;
    Program program;
    QWidget* panel = nullptr;
};

namespace {

// 24 x 24 of (200, 100, 50); the gray pixel at (3, 4) gets a red mark from Gen.
QImage picture()
{
    QImage image = picturefixtures::flatFixture({24, 24}, qRgb(200, 100, 50));
    image.setPixel(1, 2, qRgb(192, 128, 64));
    image.setPixel(3, 4, qRgb(90, 90, 90));
    image.setPixel(23, 23, qRgb(7, 8, 9));
    return image;
}

} // namespace

void TestScaleFactor::initTestCase()
{
    ratio = screenpointer::requestedFactor();
    QVERIFY2(ratio != 1, "start this test with QT_SCALE_FACTOR set to 2 or 1.5");
    QCOMPARE(qApp->devicePixelRatio(), ratio);
}

void TestScaleFactor::init()
{
    QVERIFY(program.start());
    panel = PanelWidget(panelHandle);
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    const QString path = dir.filePath("scale.bmp");
    QVERIFY(fixtures::writeFile(path, fixtures::bmp24(picture())));
    program.open(path);
    program.gen();
    QVERIFY(program.popups.isEmpty());
}

void TestScaleFactor::cleanup()
{
    program.finish();
}

// The canvas has as many pixels as the device pixels of 800 x 600 logical units, and the panel
// shows each of them on its own device pixel: the picture, the mark and the white beyond.
void TestScaleFactor::canvasOnDevicePixels()
{
    const QImage canvas = Program::canvas();
    QCOMPARE(canvas.size(), (QSizeF(800, 600) * ratio).toSize());
    QCOMPARE(canvas.pixel(3, 4), qRgb(255, 0, 0));
    const QImage screen = screenpointer::grab(panel);
    const QImage shown = screen.copy(QRect(onScreen(0, 0), canvas.size()));
    QCOMPARE(harness::firstDifference(shown, canvas), QString());
    // Around the canvas the panel shows.
    const QRgb panelColour = screen.pixel(onScreen(-1, 0));
    QVERIFY(panelColour != canvas.pixel(0, 0));
    QCOMPARE(screen.pixel(onScreen(canvas.width(), 0)), panelColour);
    QCOMPARE(screen.pixel(onScreen(0, canvas.height())), panelColour);
}

void TestScaleFactor::probeAtDevicePosition_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("unmarked pixel") << QPoint(1, 2) << qRgb(192, 128, 64);
    QTest::newRow("marked pixel") << QPoint(3, 4) << qRgb(255, 0, 0);
    QTest::newRow("odd position") << QPoint(23, 23) << qRgb(7, 8, 9);
    QTest::newRow("first canvas pixel") << QPoint(0, 0) << qRgb(200, 100, 50);
    QTest::newRow("last canvas pixel") << QPoint(-1, -1) << qRgb(255, 255, 255);
}

void TestScaleFactor::probeAtDevicePosition()
{
    QFETCH(QPoint, pixel);
    QFETCH(QRgb, colour);
    const QSize size = Program::canvas().size();
    if (pixel.x() < 0)
        pixel += QPoint(size.width(), size.height());
    for (int control : {PANEL_X, PANEL_Y, PANEL_R, PANEL_G, PANEL_B})
        SetCtrlVal(panelHandle, control, -3);
    screenpointer::moveTo(panel, onScreen(pixel.x(), pixel.y()));
    QCOMPARE(Program::shown(PANEL_X), pixel.x());
    QCOMPARE(Program::shown(PANEL_Y), pixel.y());
    QCOMPARE(Program::shown(PANEL_R), qRed(colour));
    QCOMPARE(Program::shown(PANEL_G), qGreen(colour));
    QCOMPARE(Program::shown(PANEL_B), qBlue(colour));
}

QTEST_MAIN(TestScaleFactor)
#include "tst_scale_factor.moc"
