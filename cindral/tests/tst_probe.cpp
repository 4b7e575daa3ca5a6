// SPDX-License-Identifier: MIT
// The canvas probe of cindral_dbg: position and colour of the canvas pixel under the pointer.
#include "cindral/tests/Fixtures.h"
#include "cindral/tests/Harness.h"

#include <QTemporaryDir>

using harness::Program;

// Each data row gets a fresh program: init() starts it, opens a small generated bitmap and runs
// Gen, and cleanup() ends it. One test sends a pointer move through the engine and compares the
// five readouts with the expected position and colour. The other hands different event codes
// straight to the canvas callback and expects the readouts to keep their values.
class TestProbe : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pointerMove_data();
    void pointerMove();
    void otherEventsChangeNothing_data();
    void otherEventsChangeNothing();

private:
    QTemporaryDir dir;
    Program program;
};

namespace {

const QList<int> kReadouts = {PANEL_X, PANEL_Y, PANEL_R, PANEL_G, PANEL_B};

// 24 x 24 of (200, 100, 50) with a few marked places; the gray one at x = 3, y = 4 gets a red
// mark from Gen, and (10, 20) and its mirror (20, 10) differ.
QImage probePicture()
{
    QImage picture = picturefixtures::flatFixture({24, 24}, qRgb(200, 100, 50));
    picture.setPixel(1, 2, qRgb(192, 128, 64));
    picture.setPixel(3, 4, qRgb(90, 90, 90));
    picture.setPixel(10, 20, qRgb(7, 8, 9));
    picture.setPixel(20, 10, qRgb(70, 80, 90));
    return picture;
}

} // namespace

void TestProbe::init()
{
    QVERIFY(program.start());
    const QString path = dir.filePath("probe.bmp");
    QVERIFY(fixtures::writeFile(path, fixtures::bmp24(probePicture())));
    program.open(path);
    program.gen();
    // A message box from Open or Gen fails here, and Qt Test then skips the row's test function.
    QVERIFY(program.popups.isEmpty());
}

void TestProbe::cleanup()
{
    program.finish();
}

void TestProbe::pointerMove_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("unmarked pixel") << 1 << 2 << qRgb(192, 128, 64);
    // The file holds (90, 90, 90) here, so red proves that the canvas is read, not the picture.
    QTest::newRow("marked pixel") << 3 << 4 << qRgb(255, 0, 0);
    // Swapped coordinates would give the mirror pixel's (70, 80, 90).
    QTest::newRow("x = 10, y = 20") << 10 << 20 << qRgb(7, 8, 9);
    QTest::newRow("beyond the picture: white canvas") << 300 << 200 << qRgb(255, 255, 255);
}

void TestProbe::pointerMove()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QRgb, colour);
    // The engine's pointer-move event carries y first, then x.
    QVERIFY(SendControlEvent(panelHandle, PANEL_CANVAS, kEventPointerMove, y, x));
    QCOMPARE(Program::shown(PANEL_X), x);
    QCOMPARE(Program::shown(PANEL_Y), y);
    QCOMPARE(Program::shown(PANEL_R), qRed(colour));
    QCOMPARE(Program::shown(PANEL_G), qGreen(colour));
    QCOMPARE(Program::shown(PANEL_B), qBlue(colour));
}

void TestProbe::otherEventsChangeNothing_data()
{
    QTest::addColumn<int>("event");
    QTest::newRow("commit") << kEventCommit;
    QTest::newRow("close") << kEventClose;
    QTest::newRow("event 2") << 2;
    QTest::newRow("event 34") << 34;
}

void TestProbe::otherEventsChangeNothing()
{
    QFETCH(int, event);
    // No position on the canvas or colour channel is -3, so a write to any readout shows.
    for (int control : kReadouts)
        SetCtrlVal(panelHandle, control, -3);
    // In y, x order this is pixel (10, 20); a probe that ignored the event code would show 10, 20,
    // 7, 8, 9.
    cvsc(panelHandle, PANEL_CANVAS, event, nullptr, 20, 10);
    for (int control : kReadouts)
        QCOMPARE(Program::shown(control), -3);
}

QTEST_MAIN(TestProbe)
#include "tst_probe.moc"
