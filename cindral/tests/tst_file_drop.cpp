// SPDX-License-Identifier: MIT
// A file dropped on the panel opens as Open does: which drags the panel takes, that a taken one
// changes what Open changes, that a refused file gets Open's own message and loses nothing, and
// that nothing is taken while Open could not be pressed. Built for both deliverables, whose
// buffers differ. (A drop while Gen runs: tst_gen_threads.)
#include "cindral/tests/Fixtures.h"
#include "cindral/tests/Harness.h"
#include "testsupport/FileDrops.h"

#include <QMessageBox>
#include <QTemporaryDir>

using filedrops::afterDrop;
using filedrops::dragAndDrop;
using filedrops::fileOf;
using harness::Program;

namespace {

const QString kPicture = QStringLiteral("Ærø café 1.bmp"); // spaces and letters beyond ASCII

QImage dropped()
{
    return picturefixtures::flatFixture({5, 3}, qRgb(20, 200, 20));
}
QImage previous()
{
    return picturefixtures::flatFixture({4, 4}, qRgb(60, 60, 60));
}

QWidget& panel()
{
    return *PanelWidget(panelHandle);
}

} // namespace

class TestFileDrop : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void takesOneLocalFileOnly_data();
    void takesOneLocalFileOnly();
    void dropOpensAsOpenDoes();
    void refusedFileSaysWhatOpenSays_data();
    void refusedFileSaysWhatOpenSays();
    void nothingIsTakenUnderAModalWindow();

private:
    // Opens previous() through Open and marks it with Gen.
    void showMarkedPicture();

    QTemporaryDir dir;
    Program program;
};

void TestFileDrop::init()
{
    QVERIFY(dir.isValid());
    QVERIFY(fixtures::writeFile(dir.filePath(kPicture), fixtures::bmp24(dropped())));
    QVERIFY(fixtures::writeFile(dir.filePath("other.bmp"), fixtures::bmp24(previous())));
    QVERIFY(fixtures::writeFile(dir.filePath("previous.bmp"), fixtures::bmp24(previous())));
    QVERIFY(QDir(dir.path()).mkpath("a folder.bmp"));
    QVERIFY(program.start());
}

void TestFileDrop::cleanup()
{
    program.finish();
}

void TestFileDrop::showMarkedPicture()
{
    program.open(dir.filePath("previous.bmp"));
    program.gen();
    QCOMPARE(w, 4);
    QCOMPARE(Program::canvas().pixel(0, 0), qRgb(255, 0, 0));
    program.dialogTitle.clear();
    program.choice.reset();
}

// Each drag either is taken at enter, move and drop (as a copy) and opens the picture, or is
// refused at enter and changes nothing.
void TestFileDrop::takesOneLocalFileOnly_data()
{
    filedrops::addDragRows(kPicture, "other.bmp", "a folder.bmp");
}

void TestFileDrop::takesOneLocalFileOnly()
{
    QFETCH(filedrops::MakeData, data);
    QFETCH(int, offered);
    QFETCH(bool, taken);
    showMarkedPicture();
    const QImage before = Program::canvas();

    const auto mime = data(QDir(dir.path()));
    const filedrops::DragOutcome outcome = dragAndDrop(panel(), *mime, Qt::DropActions(offered));
    afterDrop();

    QVERIFY2(taken ? outcome.taken() : outcome.refused(), outcome.text().constData());
    QVERIFY(program.popups.isEmpty());
    QVERIFY(program.dialogTitle.isEmpty()); // no dialog was built, let alone shown
    QCOMPARE(w, taken ? 5 : 4);
    if (!taken)
        QCOMPARE(Program::canvas(), before);
}

// What Open changes: the canvas cleared of the picture and its marks, the new picture drawn, the
// buffer, the globals and the readouts.
void TestFileDrop::dropOpensAsOpenDoes()
{
    showMarkedPicture();
    const auto mime = fileOf(dir.filePath(kPicture));
    QVERIFY(dragAndDrop(panel(), *mime).dropped);
    QCOMPARE(w, 4); // opened just after the drop
    afterDrop();

    QVERIFY(program.popups.isEmpty());
    QVERIFY(program.dialogTitle.isEmpty());
    QCOMPARE(w, 5);
    QCOMPARE(h, 3);
    QCOMPARE(pixel_depth, 32);
    QCOMPARE(Program::shown(PANEL_WIDTH), 5);
    QCOMPARE(Program::shown(PANEL_HEIGHT), 3);
    QString diff = harness::firstDifference(harness::bufferPicture(5, 3), dropped());
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    const QImage canvas = Program::canvas();
    diff = harness::firstDifference(canvas, harness::canvasWith(canvas, dropped()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    // The answer went with that Open: the next one asks the user again.
    program.open(std::nullopt);
    QVERIFY(!program.dialogTitle.isEmpty());
}

// A file Open refuses gets the very message Open gives for it, and the picture, the buffer and the
// panel stay as they were.
void TestFileDrop::refusedFileSaysWhatOpenSays_data()
{
    QTest::addColumn<QString>("name"); // under the temporary folder
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("vanishes"); // removed between the drop and the opening
    const QByteArray good = fixtures::bmp24(picturefixtures::flatFixture({2, 2}, qRgb(9, 9, 9)));
    QTest::newRow("not a picture") << "notes.bmp" << QByteArray("just some text\n") << false;
    QTest::newRow("too large for the buffer")
        << "large.bmp" << fixtures::bmpHeader(BIT_DATA_WIDTH + 1, BIT_DATA_HEIGHT, 32) << false;
    QTest::newRow("vanished") << "gone.bmp" << good << true;
    QTest::newRow("path too long")
        << QString(120, u'p') + '/' + QString(120, u'q') + "/picture.bmp" << good << false;
}

void TestFileDrop::refusedFileSaysWhatOpenSays()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, vanishes);
    const QString path = dir.filePath(name);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(fixtures::writeFile(path, bytes));
    showMarkedPicture();
    const QImage buffer = harness::bufferPicture(4, 4);

    const auto mime = fileOf(path);
    QVERIFY(dragAndDrop(panel(), *mime).dropped);
    if (vanishes)
        QVERIFY(QFile::remove(path));
    afterDrop();
    const harness::Popups byDrop = program.popups;

    QCOMPARE(byDrop.size(), 1);
    QCOMPARE(w, 4);
    QCOMPARE(h, 4);
    QCOMPARE(harness::bufferPicture(4, 4), buffer);
    // As after a refused Open: the picture drawn again, without the marks Open cleared first.
    const QImage canvas = Program::canvas();
    const QString diff = harness::firstDifference(canvas, harness::canvasWith(canvas, previous()));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    showMarkedPicture();
    program.popups.clear();
    program.open(path);
    QCOMPARE(byDrop, program.popups);
    QCOMPARE(Program::canvas(), canvas);
}

// A modal window (a message box) keeps clicks on Open out, and so drops too.
void TestFileDrop::nothingIsTakenUnderAModalWindow()
{
    showMarkedPicture();
    QMessageBox box(QMessageBox::NoIcon, "Error", "This image doesn't have RGB information",
                    QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    const auto mime = fileOf(dir.filePath(kPicture));
    QVERIFY(!dragAndDrop(panel(), *mime).entered);
    box.close();
    QVERIFY(dragAndDrop(panel(), *mime).dropped);
    afterDrop();
    QCOMPARE(w, 5);
}

QTEST_MAIN(TestFileDrop)
#include "tst_file_drop.moc"
