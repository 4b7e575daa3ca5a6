// SPDX-License-Identifier: MIT
// Open: one table over small generated files, checking the buffer, the image globals, the
// readouts, the canvas and the whole text of the message shown. Built for both deliverables, whose
// buffers differ.
#include "cindral/tests/Fixtures.h"
#include "cindral/tests/Harness.h"
#include "picturefile/PictureFile.h"
#include "testsupport/PictureFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <vector>

using harness::Program;

namespace {

enum class Outcome { Opened, Damaged, Refused, Cancelled };

// How a row's file is made: written with the row's bytes, written empty, not made at all (missing,
// or a path the test does not own), or a named pipe.
enum class File { Written, Empty, Absent, Fifo };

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

} // namespace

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
    QTest::addColumn<bool>("previous");    // open previousPicture() first
    QTest::addColumn<QString>("name");     // file name in the temporary directory, or an absolute
                                           // path ("" = Cancel)
    QTest::addColumn<int>("file");         // how the file is made (File)
    QTest::addColumn<QByteArray>("bytes"); // what a written file holds
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QImage>("expected"); // opened: the picture as it should be read
    QTest::addColumn<int>("tolerance");   // per channel, for JPEG (255: the size alone counts)
    QTest::addColumn<QString>("title");   // of the message box ("" = no message)
    QTest::addColumn<QString>("text");    // its whole text; %1 stands for the chosen path

    using fixtures::bmp24;
    using picturefixtures::bmpFile;
    using picturefixtures::bmpPalette;
    const int W = BIT_DATA_WIDTH;
    const int H = BIT_DATA_HEIGHT;
    const int most = BIT_DATA_SIZE / 4; // pixels that fit
    const bool release = BIT_DATA_SIZE == 8294400;
    const QString capacity =
        release ? "2073600 pixels (1920 x 1080, 7.9 MiB)" : "786432 pixels (1024 x 768, 3.0 MiB)";
    const QImage none;
    const int written = int(File::Written);
    const int refused = int(Outcome::Refused);
    auto cannotOpen = [](const QString& reason) {
        return QString::fromUtf8("\u201c%1\u201d cannot be opened: ") + reason + ".";
    };
    auto tooLarge = [&](const QString& size, const QString& most = QString()) {
        return QString::fromUtf8("\u201c%1\u201d is too large to open: it has ") + size
               + ", and this program holds at most " + (most.isEmpty() ? capacity : most) + ".";
    };
    // Just over the limit, both sizes are given in bytes: rounded, they would read the same.
    const QString exactCapacity = release ? "2073600 pixels (1920 x 1080, 8294400 bytes)"
                                          : "786432 pixels (1024 x 768, 3145728 bytes)";
    auto damaged = [](const char* reason) {
        return QString::fromUtf8("\u201c%1\u201d was opened, but ") + reason + ".";
    };

    QTest::newRow("cancel before any picture")
        << false << "" << written << QByteArray() << int(Outcome::Cancelled) << none << 0 << ""
        << "";
    QTest::newRow("cancel redraws the previous picture")
        << true << "" << written << QByteArray() << int(Outcome::Cancelled) << none << 0 << ""
        << "";
    QTest::newRow("path too long for the dialog's buffer")
        << true << QString(300, 'a') + ".jpg" << int(File::Absent) << QByteArray() << refused
        << none << 0 << "Error"
        << "The chosen file cannot be opened: its path is longer than 259 bytes.";
    QTest::newRow("not a picture")
        << true << "notes.bmp" << written << QByteArray("just some text, not a bitmap\n") << refused
        << none << 0 << "Error" << cannotOpen("it is not a BMP, JPG or PNG picture");
    QTest::newRow("a GIF picture")
        << true << "moving.jpg" << written << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14)
        << refused << none << 0 << "Error"
        << cannotOpen("it is a GIF picture, and only BMP, JPG and PNG pictures are read");
    QTest::newRow("empty file") << true << "empty.jpg" << int(File::Empty) << QByteArray()
                                << refused << none << 0 << "Error"
                                << cannotOpen("the file is empty");
    QTest::newRow("missing file, before any picture")
        << false << "gone.jpg" << int(File::Absent) << QByteArray() << refused << none << 0
        << "Error" << cannotOpen("the file does not exist");
    QTest::newRow("a FIFO is not read")
        << true << "pipe.jpg" << int(File::Fifo) << QByteArray() << refused << none << 0 << "Error"
        << cannotOpen("it is not a regular file, so it was not read");
    // A regular file whose first byte cannot be read, whoever runs the test. The reason in
    // parentheses is the system's ("Input/output error" in English).
    QTest::newRow("unreadable file")
        << true << "/proc/self/mem" << int(File::Absent) << QByteArray() << refused << none << 0
        << "Error"
        << cannotOpen("the file cannot be read (" + QString::fromLocal8Bit(std::strerror(EIO))
                      + ")");
    QTest::newRow("header without pixels")
        << true << "header.bmp" << written << headerOnlyBmp(2, 2) << refused << none << 0 << "Error"
        << cannotOpen("the file holds none of the pixels its header promises");
    QTest::newRow("invalid size") << true << "no-width.bmp" << written << headerOnlyBmp(0, 5)
                                  << refused << none << 0 << "Error"
                                  << cannotOpen(
                                         "its header declares an invalid size, 0 x 5 pixels");
    QTest::newRow("unsupported kind of BMP")
        << true << "two-bit.bmp" << written
        << bmpFile(4, 1, 2, 0, bmpPalette({0, 0xffffff, 0x808080, 0x404040}), QByteArray(4, '\x1b'))
        << refused << none << 0 << "Error"
        << cannotOpen("it is a kind of BMP that is not read (JPEG or PNG inside, or an unusual bit "
                      "depth)");
    QTest::newRow("JPEG with a bogus marker length")
        << true << "bogus.jpg" << written << QByteArray::fromHex("ffd8ffdb0001ffd9") << refused
        << none << 0 << "Error"
        << cannotOpen("its JPG data cannot be decoded (Bogus marker length)");
    QTest::newRow("JPEG with too many scans")
        << true << "scans.jpg" << written << picturefixtures::progressiveWithScans(150) << refused
        << none << 0 << "Error"
        << cannotOpen(
               "it has more than 100 progressive scans, and decoding it could take very long");
    QTest::newRow("too large by one pixel")
        << true << "one-too-many.bmp" << written << headerOnlyBmp(most + 1, 1) << refused << none
        << 0 << "Error"
        << tooLarge(release ? "2073601 pixels (2073601 x 1, 8294404 bytes)"
                            : "786433 pixels (786433 x 1, 3145732 bytes)",
                    exactCapacity);
    QTest::newRow("one column too wide")
        << true << "wide.bmp" << written << headerOnlyBmp(W + 1, H) << refused << none << 0
        << "Error"
        << tooLarge(release ? "2074680 pixels (1921 x 1080, 8298720 bytes)"
                            : "787200 pixels (1025 x 768, 3148800 bytes)",
                    exactCapacity);
    QTest::newRow("65536 x 65536 (0 bytes in 32-bit arithmetic)")
        << false << "huge.bmp" << written << headerOnlyBmp(65536, 65536) << refused << none << 0
        << "Error" << tooLarge("4294967296 pixels (65536 x 65536, 16.0 GiB)");

    const QImage exact = pattern(W, H);
    QTest::newRow("exact fit") << true << "exact.bmp" << written << bmp24(exact)
                               << int(Outcome::Opened) << exact << 0 << ""
                               << "";
    const QImage portrait = pattern(H, W);
    QTest::newRow("exact fit, portrait") << false << "portrait.bmp" << written << bmp24(portrait)
                                         << int(Outcome::Opened) << portrait << 0 << ""
                                         << "";
    const QImage band = pattern(W * 3 / 2, H * 2 / 3);
    QTest::newRow("exact fit, wide band")
        << false << "band.bmp" << written << bmp24(band) << int(Outcome::Opened) << band << 0 << ""
        << "";

    const QList<QRgb> palette = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(200, 100, 50),
                                 qRgb(1, 2, 3)};
    const QList<int> index = {2, 0, 1, 3, 3, 2};
    QList<QRgb> paletteColours;
    for (int k : index)
        paletteColours.append(palette[k]);
    QTest::newRow("palette BMP") << true << "palette.bmp" << written
                                 << fixtures::bmp8(3, 2, palette, index) << int(Outcome::Opened)
                                 << fromRows(3, paletteColours) << 0 << ""
                                 << "";
    const QImage small = pattern(3, 4);
    QTest::newRow("top-down BMP") << true << "topdown.bmp" << written << bmp24(small, true)
                                  << int(Outcome::Opened) << small << 0 << ""
                                  << "";

    // 4 x 2 gray levels stored landscape, shown a quarter turn clockwise: 2 x 4.
    QImage stored(4, 2, QImage::Format_RGB32);
    for (int i = 0; i < 8; ++i)
        stored.setPixel(i % 4, i / 4, qRgb(i * 32, i * 32, i * 32));
    const QImage turned = stored.transformed(QTransform().rotate(90));
    QTest::newRow("JPEG with EXIF orientation 6")
        << false << "turned.jpg" << written << fixtures::jpegWithExifOrientation(stored, 6)
        << int(Outcome::Opened) << turned << 6 << ""
        << "";

    // A bottom-up file cut after its first two rows: the bottom half of the picture is there, the
    // top half is gray.
    const QByteArray wholeBmp = bmp24(small);
    QImage cutSmall = small;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < small.width(); ++x)
            cutSmall.setPixel(x, y, picturefile::kMissingPixelColour);
    QTest::newRow("truncated BMP")
        << true << "cut.bmp" << written << wholeBmp.left(wholeBmp.size() - 2 * 12)
        << int(Outcome::Damaged) << cutSmall << 0 << "Warning"
        << damaged("the file is damaged and holds only 2 of its 4 rows, so the missing rows are "
                   "shown gray");
    // What libjpeg makes of the missing half is its own; the picture keeps its full size.
    const QByteArray wholeJpeg = fixtures::jpeg(pattern(64, 64), 90);
    QTest::newRow("truncated JPEG")
        << true << "cut.jpg" << written << wholeJpeg.left(wholeJpeg.size() / 2)
        << int(Outcome::Damaged) << pattern(64, 64) << 255 << "Warning"
        << damaged("its JPG data are damaged, and what could not be decoded is shown gray "
                   "(Premature end of JPEG file)");
    // Bottom row: 2 pixels and the end of the line; middle row: a jump of one pixel, 1 pixel and
    // the end of the bitmap. 9 of the 12 pixels are left out.
    const QRgb g = picturefile::kMissingPixelColour;
    const QRgb b = qRgb(0xa0, 0xb0, 0xc0), c = qRgb(0x44, 0x55, 0x66);
    QTest::newRow("run-length BMP with pixels left out")
        << true << "holes.bmp" << written
        << bmpFile(4, 3, 8, 1, bmpPalette({0x102030, 0xa0b0c0, 0x445566}),
                   QByteArray::fromHex("0201"
                                       "0000"
                                       "00020100"
                                       "0102"
                                       "0001"),
                   3)
        << int(Outcome::Damaged) << fromRows(4, {g, g, g, g, g, c, g, g, b, b, g, g}) << 0
        << "Warning"
        << damaged("its run-length data are damaged and leave out 9 of its 12 pixels, which are "
                   "shown gray");
}

void TestOpen::open()
{
    QFETCH(bool, previous);
    QFETCH(QString, name);
    QFETCH(int, file);
    QFETCH(QByteArray, bytes);
    QFETCH(int, outcome);
    QFETCH(QImage, expected);
    QFETCH(int, tolerance);
    QFETCH(QString, title);
    QFETCH(QString, text);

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
        choice = QDir::isAbsolutePath(name) ? name : dir.filePath(name);
        if (file == int(File::Fifo))
            QCOMPARE(::mkfifo(QFile::encodeName(*choice).constData(), 0600), 0);
        else if (file == int(File::Written) || file == int(File::Empty))
            QVERIFY(fixtures::writeFile(*choice, bytes));
    }
    program.open(choice);

    // The message box: none, or exactly the expected title and text.
    if (title.isEmpty()) {
        QVERIFY2(program.popups.isEmpty(), qPrintable(program.popups.value(0).second));
    } else {
        QCOMPARE(program.popups.size(), 1);
        QCOMPARE(program.popups[0].first, title);
        QCOMPARE(program.popups[0].second, QString(text).replace("%1", choice.value_or(QString())));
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
    const QString bufferDiff = harness::firstDifference(inBuffer, expected, tolerance);
    QVERIFY2(bufferDiff.isEmpty(), qPrintable("buffer: " + bufferDiff));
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
