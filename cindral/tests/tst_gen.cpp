// SPDX-License-Identifier: MIT
// Gen: which pixels the worker marks and where, its readouts, and its refusals.
#include "cindral/tests/Fixtures.h"
#include "cindral/tests/Harness.h"

#include <QTemporaryDir>

using harness::Program;

namespace {

// Opaque red, since qRgb sets alpha to 255. Its channels differ, so a marked pixel is not itself
// gray.
const QRgb kMark = qRgb(255, 0, 0);

// 8 x 8, none gray but the pixels listed in grayAt().
QImage mixedPicture()
{
    // Red equals blue in the background, so a gray check that compared only those two channels
    // would mark the whole picture.
    QImage picture = picturefixtures::flatFixture({8, 8}, qRgb(200, 100, 200));
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(3, 1, qRgb(255, 255, 255));
    picture.setPixel(5, 5, qRgb(128, 128, 128));
    picture.setPixel(7, 3, qRgb(128, 128, 128)); // its mirror (3, 7) is not gray
    // The next three pixels each miss gray by one step in one channel: (10, 10, 11) has red equal
    // to green, (11, 10, 10) green equal to blue, (10, 11, 10) red equal to blue. Comparing a
    // single pair of channels would wrongly mark one of them.
    picture.setPixel(1, 2, qRgb(10, 10, 11));
    picture.setPixel(2, 1, qRgb(11, 10, 10));
    picture.setPixel(4, 6, qRgb(10, 11, 10));
    return picture;
}

// Must list exactly the gray pixels that mixedPicture() sets, as (x, y); the order does not
// matter.
QList<QPoint> grayAt()
{
    return {{0, 0}, {3, 1}, {5, 5}, {7, 3}};
}

} // namespace

class TestGen : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void marksGrayPixels();
    void coversAllGrayPicture();
    void runTwiceChangesNothing();
    void refuses_data();
    void refuses();
    void openClearsMarks();

private:
    void openPicture(const QImage& picture);

    QTemporaryDir dir;
    Program program;
};

void TestGen::init()
{
    QVERIFY(program.start());
}

// Qt Test runs this after a failed test too, so the popup hooks, which point into program, are
// removed either way.
void TestGen::cleanup()
{
    program.finish();
}

// A failed check here returns from this helper only; the calling test records the failure but runs
// on.
void TestGen::openPicture(const QImage& picture)
{
    const QString path = dir.filePath("picture.bmp");
    QVERIFY(fixtures::writeFile(path, fixtures::bmp24(picture)));
    program.open(path);
    QVERIFY(program.popups.isEmpty());
    // The file has 24 bits a pixel, yet the loaded picture must report 32.
    QCOMPARE(pixel_depth, 32);
}

void TestGen::marksGrayPixels()
{
    const QImage picture = mixedPicture();
    openPicture(picture);
    // A gray pixel whose unused fourth byte holds something else is still gray.
    bit_data[(1 * 8 + 3) * 4 + 3] = 0x00;

    program.gen();

    QImage expected = picture;
    for (const QPoint& p : grayAt())
        expected.setPixel(p, kMark);
    // canvasWith() takes only the size from the canvas, so the expected pixels stay independent of
    // the result, and everything outside the picture must be white.
    const QImage canvas = Program::canvas();
    const QString diff = harness::firstDifference(canvas, harness::canvasWith(canvas, expected));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // Readouts count from zero, so 8 rows end at 7.
    QCOMPARE(Program::shown(PANEL_ROW), 7);
    QCOMPARE(Program::shown(PANEL_COL), 7);
    QVERIFY(program.popups.isEmpty());
    // The worker released its own ID: a second release is refused.
    QCOMPARE(CmtReleaseThreadPoolFunctionID(kDefaultPool, ThreadID), kRtErrBadFunctionId);
}

void TestGen::coversAllGrayPicture()
{
    // Unequal sides expose swapped axes: the last row is 2, the last column 4.
    const QImage picture = picturefixtures::flatFixture({5, 3}, qRgb(77, 77, 77));
    openPicture(picture);
    program.gen();
    const QImage canvas = Program::canvas();
    const QString diff = harness::firstDifference(
        canvas, harness::canvasWith(canvas, picturefixtures::flatFixture({5, 3}, kMark)));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    QCOMPARE(Program::shown(PANEL_ROW), 2);
    QCOMPARE(Program::shown(PANEL_COL), 4);
}

void TestGen::runTwiceChangesNothing()
{
    openPicture(mixedPicture());
    program.gen();
    const QImage once = Program::canvas();
    // The second run replaces ThreadID, so the first ID is kept to check below that both were
    // released.
    const int firstID = ThreadID;
    program.gen();
    QVERIFY(ThreadID != firstID);
    QCOMPARE(Program::canvas(), once);
    QCOMPARE(Program::shown(PANEL_ROW), 7);
    QCOMPARE(Program::shown(PANEL_COL), 7);
    QCOMPARE(CmtReleaseThreadPoolFunctionID(kDefaultPool, firstID), kRtErrBadFunctionId);
    QCOMPARE(CmtReleaseThreadPoolFunctionID(kDefaultPool, ThreadID), kRtErrBadFunctionId);
}

void TestGen::refuses_data()
{
    QTest::addColumn<int>("depth"); // 0: no picture opened
    QTest::newRow("before any Open") << 0;
    QTest::newRow("depth 24") << 24;
    QTest::newRow("depth 8") << 8;
}

void TestGen::refuses()
{
    QFETCH(int, depth);
    if (depth != 0) {
        openPicture(picturefixtures::flatFixture({4, 2}, qRgb(9, 9, 9)));
        pixel_depth = depth; // the loader gives every picture depth 32
    }
    // No row or column index is negative, so a readout written despite the refusal would show.
    for (int control : {PANEL_ROW, PANEL_COL})
        SetCtrlVal(panelHandle, control, -7);
    const QImage before = Program::canvas();

    program.gen();

    // Checked first because a mismatch returns before popups[0] is read from an empty list.
    QCOMPARE(program.popups.size(), 1);
    QCOMPARE(program.popups[0].first, QString("Error"));
    QCOMPARE(program.popups[0].second, QString("This image doesn't have RGB information"));
    QCOMPARE(Program::canvas(), before);
    QCOMPARE(Program::shown(PANEL_ROW), -7);
    QCOMPARE(Program::shown(PANEL_COL), -7);
    QCOMPARE(CmtReleaseThreadPoolFunctionID(kDefaultPool, ThreadID), kRtErrBadFunctionId);
}

void TestGen::openClearsMarks()
{
    const QImage picture = mixedPicture();
    openPicture(picture);
    program.gen();
    program.open(std::nullopt); // Cancel: the canvas is cleared and the picture drawn again
    const QImage canvas = Program::canvas();
    // Compared with the unmarked picture: Gen's red must not have reached the pixels that Open
    // draws again.
    const QString diff = harness::firstDifference(canvas, harness::canvasWith(canvas, picture));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

QTEST_MAIN(TestGen)
#include "tst_gen.moc"
