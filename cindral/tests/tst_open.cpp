// SPDX-License-Identifier: MIT
// Open: one table over small generated files, checking the buffer, the image globals, the
// readouts, the canvas and the message shown. Built for both deliverables, whose buffers differ.
#include "fixtures.h"
#include "harness.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <vector>

using harness::Program;

namespace {

enum class Outcome { Opened, Damaged, Refused, Cancelled };

// A picture whose every pixel differs from its neighbours and from its mirror image.
QImage pattern(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x & 0xff, y & 0xff, (x * 7 + y * 3) & 0xff);
    }
    return picture;
}

QImage fromRows(int width, const QList<QRgb>& colours)
{
    QImage picture(width, int(colours.size()) / width, QImage::Format_RGB32);
    for (int i = 0; i < colours.size(); ++i)
        picture.setPixel(i % width, i / width, colours[i]);
    return picture;
}

// The picture opened first in rows that start from an earlier picture.
QImage previousPicture()
{
    return fromRows(2, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(192, 128, 64)});
}

QByteArray headerOnlyBmp(qint32 width, qint32 height)
{
    return fixtures::bmpHeader(width, height, 32);
}

QString bytesOf(qint64 width, qint64 height)
{
    return QString::number(width * height * 4);
}

}  // namespace

class TestOpen : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void open_data();
    void open();
    void dialog();

private:
    QTemporaryDir dir;
    Program program;
};

void TestOpen::init()
{
    QVERIFY(dir.isValid());
    QVERIFY(program.start());
    for (int control : {PANEL_WIDTH, PANEL_HEIGHT})
        SetCtrlVal(panelHandle, control, 77);
}

void TestOpen::cleanup()
{
    program.finish();
}

void TestOpen::open_data()
{
    QTest::addColumn<bool>("previous");     // open previousPicture() first
    QTest::addColumn<QString>("name");      // file name in the temporary directory ("" = Cancel)
    QTest::addColumn<QByteArray>("bytes");  // what the file holds
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QImage>("expected");   // opened: the picture as it should be read
    QTest::addColumn<int>("tolerance");     // per channel, for JPEG
    QTest::addColumn<QStringList>("message");  // parts of the message box text, title first

    using fixtures::bmp24;
    const int W = BIT_DATA_WIDTH;
    const int H = BIT_DATA_HEIGHT;
    const int most = BIT_DATA_SIZE / 4;  // pixels that fit
    const QString capacity = QString::number(BIT_DATA_SIZE);
    const QImage none;

    QTest::newRow("cancel before any picture")
        << false << "" << QByteArray() << int(Outcome::Cancelled) << none << 0 << QStringList();
    QTest::newRow("cancel redraws the previous picture")
        << true << "" << QByteArray() << int(Outcome::Cancelled) << none << 0 << QStringList();
    QTest::newRow("not a picture")
        << true << "notes.bmp" << QByteArray("just some text, not a bitmap\n")
        << int(Outcome::Refused) << none << 0 << QStringList{"Error", "notes.bmp", "cannot be opened: "};
    QTest::newRow("missing file, before any picture")
        << false << "gone.jpg" << QByteArray() << int(Outcome::Refused) << none << 0
        << QStringList{"Error", "gone.jpg"};
    QTest::newRow("a FIFO is not read")
        << true << "pipe.jpg" << QByteArray() << int(Outcome::Refused) << none << 0
        << QStringList{"Error", "pipe.jpg"};
    QTest::newRow("too large by one pixel")
        << true << "one-too-many.bmp" << headerOnlyBmp(most + 1, 1) << int(Outcome::Refused) << none << 0
        << QStringList{"Error", "one-too-many.bmp", bytesOf(most + 1, 1), capacity};
    QTest::newRow("one column too wide")
        << true << "wide.bmp" << headerOnlyBmp(W + 1, H) << int(Outcome::Refused) << none << 0
        << QStringList{"Error", QStringLiteral("%1 x %2").arg(W + 1).arg(H), bytesOf(W + 1, H), capacity};
    QTest::newRow("65536 x 65536 (0 bytes in 32-bit arithmetic)")
        << false << "huge.bmp" << headerOnlyBmp(65536, 65536) << int(Outcome::Refused) << none << 0
        << QStringList{"Error", "17179869184", capacity};

    const QImage exact = pattern(W, H);
    QTest::newRow("exact fit") << true << "exact.bmp" << bmp24(exact) << int(Outcome::Opened)
                               << exact << 0 << QStringList();
    const QImage portrait = pattern(H, W);
    QTest::newRow("exact fit, portrait") << false << "portrait.bmp" << bmp24(portrait)
                                         << int(Outcome::Opened) << portrait << 0 << QStringList();
    const QImage band = pattern(W * 3 / 2, H * 2 / 3);
    QTest::newRow("exact fit, wide band") << false << "band.bmp" << bmp24(band)
                                          << int(Outcome::Opened) << band << 0 << QStringList();

    const QList<QRgb> palette = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(200, 100, 50), qRgb(1, 2, 3)};
    const QList<int> index = {2, 0, 1, 3, 3, 2};
    QList<QRgb> paletteColours;
    for (int k : index)
        paletteColours.append(palette[k]);
    QTest::newRow("palette BMP") << true << "palette.bmp" << fixtures::bmp8(3, 2, palette, index)
                                 << int(Outcome::Opened) << fromRows(3, paletteColours) << 0
                                 << QStringList();
    const QImage small = pattern(3, 4);
    QTest::newRow("top-down BMP") << true << "topdown.bmp" << bmp24(small, true)
                                  << int(Outcome::Opened) << small << 0 << QStringList();

    // 4 x 2 gray levels stored landscape, shown a quarter turn clockwise: 2 x 4.
    QImage stored(4, 2, QImage::Format_RGB32);
    for (int i = 0; i < 8; ++i)
        stored.setPixel(i % 4, i / 4, qRgb(i * 32, i * 32, i * 32));
    const QImage turned = stored.transformed(QTransform().rotate(90));
    QTest::newRow("JPEG with EXIF orientation 6")
        << false << "turned.jpg" << fixtures::withExifOrientation(fixtures::jpeg(stored), 6)
        << int(Outcome::Opened) << turned << 6 << QStringList();

    // A bottom-up file cut after its first two rows: the bottom half of the picture is there.
    const QByteArray wholeBmp = bmp24(small);
    QTest::newRow("truncated BMP") << true << "cut.bmp" << wholeBmp.left(wholeBmp.size() - 2 * 12)
                                   << int(Outcome::Damaged) << small << 0
                                   << QStringList{"Warning", "cut.bmp", "damaged"};
    const QByteArray wholeJpeg = fixtures::jpeg(pattern(64, 64), 90);
    QTest::newRow("truncated JPEG") << true << "cut.jpg" << wholeJpeg.left(wholeJpeg.size() / 2)
                                    << int(Outcome::Damaged) << pattern(64, 64) << 0
                                    << QStringList{"Warning", "cut.jpg", "damaged"};
}

void TestOpen::open()
{
    QFETCH(bool, previous);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, outcome);
    QFETCH(QImage, expected);
    QFETCH(int, tolerance);
    QFETCH(QStringList, message);

    const QImage before = previous ? previousPicture() : QImage();
    if (previous) {
        const QString path = dir.filePath("previous.bmp");
        QVERIFY(fixtures::writeFile(path, fixtures::bmp24(before)));
        program.open(path);
        QVERIFY(program.popups.isEmpty());
    }
    const std::vector<unsigned char> bufferBefore(bit_data, bit_data + BIT_DATA_SIZE);
    const int wBefore = w, hBefore = h, depthBefore = pixel_depth;
    const int widthShown = Program::shown(PANEL_WIDTH), heightShown = Program::shown(PANEL_HEIGHT);

    std::optional<QString> choice;
    if (!name.isEmpty()) {
        choice = dir.filePath(name);
        if (name == "pipe.jpg")
            QCOMPARE(::mkfifo(QFile::encodeName(*choice).constData(), 0600), 0);
        else if (!bytes.isEmpty())
            QVERIFY(fixtures::writeFile(*choice, bytes));
    }
    program.open(choice);

    // The message box: none, or the expected title with every expected part of the text.
    if (message.isEmpty()) {
        QVERIFY2(program.popups.isEmpty(), qPrintable(program.popups.value(0).second));
    } else {
        QCOMPARE(program.popups.size(), 1);
        QCOMPARE(program.popups[0].first, message[0]);
        for (const QString& part : message.mid(1))
            QVERIFY2(program.popups[0].second.contains(part),
                     qPrintable(program.popups[0].second + " lacks " + part));
    }

    const QImage canvas = Program::canvas();
    if (outcome == int(Outcome::Cancelled) || outcome == int(Outcome::Refused)) {
        // Nothing changed; the cleared canvas shows the previous picture again, or nothing.
        QVERIFY(std::equal(bufferBefore.begin(), bufferBefore.end(), bit_data));
        QCOMPARE(w, wBefore);
        QCOMPARE(h, hBefore);
        QCOMPARE(pixel_depth, depthBefore);
        QCOMPARE(Program::shown(PANEL_WIDTH), widthShown);
        QCOMPARE(Program::shown(PANEL_HEIGHT), heightShown);
        const QString diff = harness::firstDifference(canvas, harness::canvasWith(canvas, before));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        return;
    }

    QCOMPARE(w, expected.width());
    QCOMPARE(h, expected.height());
    QCOMPARE(pixel_depth, 32);
    QCOMPARE(bytes_per_row, 4 * w);
    QCOMPARE(Program::shown(PANEL_WIDTH), w);
    QCOMPARE(Program::shown(PANEL_HEIGHT), h);
    // Beyond the picture the buffer keeps what it held.
    const size_t used = size_t(w) * size_t(h) * 4;
    QVERIFY(std::equal(bufferBefore.begin() + used, bufferBefore.end(), bit_data + used));

    const QImage inBuffer = harness::bufferPicture(w, h);
    if (outcome == int(Outcome::Opened)) {
        const QString diff = harness::firstDifference(inBuffer, expected, tolerance);
        QVERIFY2(diff.isEmpty(), qPrintable("buffer: " + diff));
    } else if (name.endsWith(".bmp")) {
        // The rows that the cut file still holds (the bottom two) are read as they were.
        const QString diff = harness::firstDifference(inBuffer.copy(0, 2, w, 2), expected.copy(0, 2, w, 2));
        QVERIFY2(diff.isEmpty(), qPrintable("buffer: " + diff));
    }
    // The canvas shows what the buffer holds.
    const QString diff = harness::firstDifference(canvas, harness::canvasWith(canvas, inBuffer));
    QVERIFY2(diff.isEmpty(), qPrintable("canvas: " + diff));

    // The same file read over a buffer holding something else gives the same bytes: nothing of
    // the picture comes from memory that was not written.
    std::memset(bit_data, 0x5A, BIT_DATA_SIZE);
    program.popups.clear();
    program.open(choice);
    QVERIFY2(harness::firstDifference(harness::bufferPicture(w, h), inBuffer).isEmpty(),
             "a second read of the same file differs");
}

void TestOpen::dialog()
{
    program.open(std::nullopt);
    QCOMPARE(program.dialogTitle, QString::fromUtf8("이미지 파일을 선택하세요."));
    QCOMPARE(QFileInfo(program.dialogDirectory).canonicalFilePath(),
             QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
    QVERIFY2(program.dialogFilters.join(' ').contains("*.bmp")
                 && program.dialogFilters.join(' ').contains("*.jpg"),
             qPrintable(program.dialogFilters.join(' ')));
}

QTEST_MAIN(TestOpen)
#include "tst_open.moc"
