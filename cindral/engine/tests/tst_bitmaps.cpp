// SPDX-License-Identifier: MIT
// Loading BMP and JPG files into depth-32 bitmaps, damaged files, refused files, and the
// header-only size query.
#include "cindral/engine/RunTime.h"
#include "cindral/engine/tests/Fixtures.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace bmpfiles;

namespace {

// The bitmap's pixels as 0x00RRGGBB values, top row first, after checking the depth-32 layout.
QVector<uint32_t> LoadPixels(const QString& file, int32_t* status, int* width = nullptr,
                             int* height = nullptr)
{
    int32_t id = 0;
    *status = GetBitmapFromFile(file.toUtf8().constData(), &id);
    // Only a negative status is a failure. kBitmapDamaged is not negative, so a damaged file still
    // yields its pixels here and the caller compares the status itself.
    if (*status < 0)
        return {};
    // Both table and mask sizes start at -1, so a query that leaves them unset fails the check for
    // 0 further down.
    int32_t size = 0, tableSize = -1, maskSize = -1, rowBytes = 0, depth = 0, w = 0, h = 0;
    GetBitmapInfo(id, &tableSize, &size, &maskSize);
    int32_t table[32];
    // A depth-32 bitmap has no colour table, so the first entry of this pattern must still be
    // there after the copy.
    std::fill(std::begin(table), std::end(table), 0x5A5A5A5A);
    // Eight spare bytes follow the pixel data. The first of them is checked afterwards and shows a
    // write past the reported size.
    std::vector<unsigned char> bits(size_t(size) + 8, 0xEE);
    GetBitmapData(id, &rowBytes, &depth, &w, &h, table, bits.data(), nullptr);
    // Released before the checks, so the early return below does not leak the bitmap.
    DiscardBitmap(id);
    // Rows must be packed without padding: a 3 x 2 bitmap has 12 bytes per row and 24 bytes in
    // all.
    if (depth != 32 || rowBytes != 4 * w || size != 4 * w * h || tableSize != 0 || maskSize != 0
        || table[0] != 0x5A5A5A5A || bits[size_t(size)] != 0xEE) {
        // The status becomes INT32_MIN, which no test expects, so a wrong layout fails the
        // caller's status comparison.
        qWarning("bad layout: depth %d, row bytes %d, %d x %d, size %d, table %d", depth, rowBytes,
                 w, h, size, tableSize);
        *status = INT32_MIN;
        return {};
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    QVector<uint32_t> pixels;
    for (int32_t i = 0; i < w * h; ++i) {
        const unsigned char* p = &bits[size_t(i) * 4];
        // Memory order is blue, green, red, so the bytes 30 20 10 become 0x102030. The fourth byte
        // is left out of the result, and no test here depends on it.
        pixels << (uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    }
    return pixels;
}

// A JPEG as cameras write it (4:2:0 chroma), with the given APP1 payloads.
QByteArray Jpeg(const QImage& image, int quality = 90, const QList<QByteArray>& app1 = {})
{
    picturefixtures::JpegOptions options;
    options.quality = quality;
    options.subsampled = true;
    options.app1 = app1;
    return picturefixtures::encodeJpeg(image, options);
}

// The rows are stored in the order given, so for a bottom-up BMP the caller passes the bottom row
// first. The number of pixels must be a multiple of the width, or the last row gets no padding.
QByteArray Rows24(const QVector<uint32_t>& rgb, int width) // rows as given, padded
{
    QByteArray b;
    for (int i = 0; i < rgb.size(); ++i) {
        b += char(rgb[i] & 0xFF), b += char(rgb[i] >> 8 & 0xFF), b += char(rgb[i] >> 16 & 0xFF);
        // BMP rows end on a 4-byte boundary. Width 2 gives 6 bytes and 2 of padding; width 4 gives
        // 12 bytes, where the outer % 4 turns a padding of 4 into 0.
        if ((i + 1) % width == 0)
            b += QByteArray((4 - width * 3 % 4) % 4, '\0');
    }
    return b;
}

} // namespace

// Qt Test runs the private slots in order and feeds each row of a _data slot to the slot of the
// same name. The files they write share one temporary directory, which is removed with the object.
class TestBitmaps : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Gives back an empty path when the write fails or falls short. A file of the same name is
    // replaced, so data rows can reuse one name.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString file = m_dir.filePath(name);
        return panelfiles::Write(file, bytes) ? file : QString();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The arguments of bmpFile run: width, height, bits per pixel, compression, palette or masks,
    // stored rows. A positive height means the bottom row is stored first, so the expected pixels
    // list the second stored row before the first.
    void bmpVariants_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QVector<uint32_t>>("expected"); // top row first
        // Each colour has three different channel values, so swapped channels cannot go unnoticed.
        const uint32_t a = 0x102030, b = 0xA0B0C0, c = 0x445566;
        // Bits are read from the high end: a0 starts with 1 0 1, the bottom row b a b, and 60
        // starts with 0 1 1, the top row a b b. The zeros pad each row to 4 bytes.
        QTest::newRow("1 bit, palette") << bmpFile(3, 2, 1, 0, bmpPalette({a, b}),
                                                   QByteArray::fromHex("a0000000"
                                                                       "60000000"))
                                        << QVector<uint32_t>{a, b, b, b, a, b};
        // Two pixels per byte, high half first: 11 20 is b b c, and the last half byte is unused.
        QTest::newRow("4 bits, palette") << bmpFile(3, 2, 4, 0, bmpPalette({a, b, c}),
                                                    QByteArray::fromHex("11200000"
                                                                        "20100000"))
                                         << QVector<uint32_t>{c, a, b, b, b, c};
        // With this palette the index equals the gray level, so index 0x80 must come out as
        // 0x808080.
        QVector<uint32_t> grays;
        for (uint32_t i = 0; i < 256; ++i)
            grays << (i * 0x010101);
        QTest::newRow("8 bits, grayscale") << bmpFile(2, 2, 8, 0, bmpPalette(grays),
                                                      QByteArray::fromHex("80070000"
                                                                          "00ff0000"))
                                           << QVector<uint32_t>{0, 0xFFFFFF, 0x808080, 0x070707};
        // Index 5 lies outside the two-entry palette. It becomes black, and the file still counts
        // as undamaged.
        QTest::newRow("8 bits, index past the palette")
            << bmpFile(2, 1, 8, 0, bmpPalette({a, b}), QByteArray::fromHex("01050000"), 2)
            << QVector<uint32_t>{b, 0};
        // 16-bit channels are widened to the nearest 8-bit level (5 bits: 31 -> 255, 1 -> 8).
        QTest::newRow("16 bits, 5-5-5") << bmpFile(3, 1, 16, 0, {},
                                                   QByteArray::fromHex("ff7f"
                                                                       "007c"
                                                                       "0100"
                                                                       "0000"))
                                        << QVector<uint32_t>{0xFFFFFF, 0xFF0000, 0x000008};
        // Compression 3 means that the channel masks come with the file. The little-endian e007 is
        // 0x07E0, all green bits set, and 1f00 is 0x001F, all blue bits set.
        QTest::newRow("16 bits, 5-6-5 masks")
            << bmpFile(2, 1, 16, 3, bmpMasks(0xF800, 0x07E0, 0x001F),
                       QByteArray::fromHex("e007"
                                           "1f00"))
            << QVector<uint32_t>{0x00FF00, 0x0000FF};
        QTest::newRow("24 bits, bottom-up")
            << bmpFile(2, 2, 24, 0, {}, Rows24({c, a, b, c}, 2)) << QVector<uint32_t>{b, c, c, a};
        // The same stored rows as in the row above, but the negative height keeps them in file
        // order.
        QTest::newRow("24 bits, top-down")
            << bmpFile(2, -2, 24, 0, {}, Rows24({c, a, b, c}, 2)) << QVector<uint32_t>{c, a, b, c};
        QTest::newRow("32 bits") << bmpFile(2, 1, 32, 0, {},
                                            QByteArray::fromHex("30201099"
                                                                "c0b0a000"))
                                 << QVector<uint32_t>{a, b};
        // 0301 repeats index 1 three times for the bottom row and 0000 ends the line. 0003
        // announces three literal indexes, 2 0 1, followed by one zero byte to reach an even
        // length. 0001 ends the bitmap.
        QTest::newRow("RLE8") << bmpFile(3, 2, 8, 1, bmpPalette({a, b, c}),
                                         QByteArray::fromHex("0301"
                                                             "0000"
                                                             "0003020001"
                                                             "00"
                                                             "0001"))
                              << QVector<uint32_t>{c, a, b, b, b, b};
    }

    // Every kind of BMP comes out at depth 32, rows top first, with the right colours.
    void bmpVariants()
    {
        QFETCH(QByteArray, file);
        QFETCH(QVector<uint32_t>, expected);
        int32_t status = 0;
        const QVector<uint32_t> pixels = LoadPixels(write("v.bmp", file), &status);
        // Exactly 0 is required, so a variant that loads but is reported as damaged fails too.
        QCOMPARE(status, 0);
        QCOMPARE(pixels, expected);
    }

    // A file with a single channel must still come out with three equal ones: level 100 is 0x64 in
    // each.
    void grayscaleJpeg()
    {
        QImage gray(8, 8, QImage::Format_Grayscale8);
        gray.fill(100);
        int32_t status = 0;
        const QVector<uint32_t> pixels = LoadPixels(write("gray.jpg", Jpeg(gray)), &status);
        QCOMPARE(status, 0);
        // Checked before the loop, which would pass without comparing anything if the vector were
        // empty.
        QCOMPARE(pixels.size(), 64);
        for (uint32_t p : pixels)
            QCOMPARE(p, 0x646464u); // a flat gray survives JPEG exactly
    }

    // Orientation 6 turns a 16 x 8 picture (left half red, right half blue) into 8 x 16 with red on
    // top, the same for the header query and the pixels.
    void exifOrientation()
    {
        QImage image(16, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        const QString file =
            write("turned.jpg", Jpeg(image, 100, {picturefixtures::exifPayload(6, true)}));
        int32_t w = 0, h = 0;
        int64_t bytes = 0;
        // The size is the one after turning, 8 x 16, and the byte count is for depth 32: 512.
        QCOMPARE(QueryBitmapFile(file.toUtf8().constData(), &w, &h, &bytes), 0);
        QCOMPARE(QSize(w, h), QSize(8, 16));
        QCOMPARE(bytes, int64_t(8 * 16 * 4));
        int32_t status = 0;
        int pw = 0, ph = 0;
        const QVector<uint32_t> pixels = LoadPixels(file, &status, &pw, &ph);
        QCOMPARE(status, 0);
        QCOMPARE(QSize(pw, ph), QSize(8, 16));
        // JPEG is lossy, so the colours are tested against wide limits instead of exact values.
        auto red = [](uint32_t p) { return (p >> 16) > 200 && (p & 0xFF) < 60; };
        auto blue = [](uint32_t p) { return (p >> 16) < 60 && (p & 0xFF) > 200; };
        // The index is y * width + x. Rows 2 and 13 lie well away from the colour border between
        // rows 7 and 8, where the halves may bleed into each other. A turn the wrong way would
        // swap the two colours.
        QVERIFY(red(pixels[2 * 8 + 4]));   // (4, 2)
        QVERIFY(blue(pixels[13 * 8 + 4])); // (4, 13)
    }

    // A JPEG cut in the middle loads as damaged; its lost part is libjpeg's even fill, the same on
    // every load, never stray memory.
    void truncatedJpeg()
    {
        QImage noise(64, 64, QImage::Format_RGB32);
        // The fixed seed gives the same picture on every run. Noise compresses badly, so half of
        // the file's bytes cannot hold the whole picture.
        QRandomGenerator rng(7);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                noise.setPixel(x, y, rng.generate() | 0xFF000000);
        const QByteArray whole = Jpeg(noise);
        const QString file = write("cut.jpg", whole.left(whole.size() / 2));
        int32_t status = 0;
        const QVector<uint32_t> first = LoadPixels(file, &status);
        QCOMPARE(status, kBitmapDamaged);
        QVERIFY(QByteArray(GetLastBitmapError()).contains("damaged"));
        QCOMPARE(first.size(), 64 * 64);
        // The last row, indexes 4032 to 4095, belongs to the lost part, so all its pixels must
        // equal its first one.
        for (int x = 1; x < 64; ++x)
            QCOMPARE(first[63 * 64 + x], first[63 * 64]);
        QCOMPARE(LoadPixels(file, &status), first);
    }

    // A BMP cut short keeps the whole rows it holds; the rest, the row cut in two included, is
    // the mid gray of every damaged area.
    void truncatedBmp()
    {
        const uint32_t a = 0x102030, b = 0xA0B0C0;
        const QByteArray rows =
            Rows24({a, a, a, a, b, b, b, b, a, b, a, b, b, a, b, a}, 4); // bottom first
        // Keeps 54 bytes of headers, two whole rows of 12 bytes and 5 bytes of the third row,
        // which is too little for that row to count.
        const QByteArray cut = bmpFile(4, 4, 24, 0, {}, rows).left(14 + 40 + 2 * 12 + 5);
        int32_t status = 0;
        const QVector<uint32_t> pixels = LoadPixels(write("cut.bmp", cut), &status);
        QCOMPARE(status, kBitmapDamaged);
        const uint32_t g = 0x808080;
        // The two rows that survive are the first ones stored, so they are the bottom ones: b
        // above a, with gray in the upper half.
        const QVector<uint32_t> expected = {g, g, g, g, g, g, g, g, b, b, b, b, a, a, a, a};
        QCOMPARE(pixels, expected);
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("expected");
        QTest::newRow("missing") << "missing.bmp" << QByteArray() << kRtErrFileNotFound;
        QTest::newRow("not a picture")
            << "text.jpg" << QByteArray("hello") << kRtErrUnsupportedFormat;
        // Without a signature the format is unknown. The two bytes BM in the next row are enough
        // to be taken for a BMP, so the error changes to a decoding one.
        QTest::newRow("empty") << "empty.bmp" << QByteArray("") << kRtErrUnsupportedFormat;
        QTest::newRow("BMP header only")
            << "short.bmp" << QByteArray("BM\x10\0\0\0", 6) << kRtErrDecode;
        QTest::newRow("BMP without pixel data")
            << "nodata.bmp" << bmpFile(2, 2, 24, 0, {}, {}) << kRtErrDecode;
        // Compression 4 announces an embedded JPEG, a legal BMP value that the engine does not
        // support.
        QTest::newRow("BMP, JPEG inside")
            << "jpeg.bmp" << bmpFile(2, 2, 24, 4, {}, QByteArray(16, 0)) << kRtErrUnsupportedFormat;
        // At 4 bytes per pixel the product of these sides does not fit into 64 signed bits, so the
        // size check itself must not overflow.
        QTest::newRow("BMP, absurd size")
            << "huge.bmp" << bmpFile(0x7FFFFFFF, -0x7FFFFFFF, 24, 0, {}, QByteArray(16, 0))
            << kRtErrTooLarge;
        // INT32_MIN has no positive counterpart in 32 bits, so it cannot be negated like other
        // top-down heights.
        QTest::newRow("BMP, height INT32_MIN")
            << "min.bmp" << bmpFile(4, INT32_MIN, 24, 0, {}, QByteArray(16, 0)) << kRtErrDecode;
        // A real JPEG whose frame header claims 65000 x 65000: refused before anything is allocated.
        QImage small(8, 8, QImage::Format_RGB32);
        small.fill(Qt::gray);
        QByteArray huge = Jpeg(small);
        // After the frame marker ffc0 come two length bytes and one precision byte, so height and
        // width start at offset 5, two bytes each with the high one first. fde8 is 65000.
        const int sof = huge.indexOf(QByteArray::fromHex("ffc0"));
        huge.replace(sof + 5, 4, QByteArray::fromHex("fde8fde8"));
        QTest::newRow("JPEG, absurd size") << "huge.jpg" << huge << kRtErrTooLarge;
        // Only the start and end markers, with no frame header between them to give a size.
        QTest::newRow("JPEG, no frame")
            << "noframe.jpg" << QByteArray::fromHex("ffd8ffd9") << kRtErrDecode;
    }

    // Refused files fail with a reason and leave the bitmap ID untouched.
    void refusedFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, expected);
        const QString file = name == "missing.bmp" ? m_dir.filePath(name) : write(name, bytes);
        // An arbitrary value that must survive the failed call.
        int32_t id = 4242;
        QCOMPARE(GetBitmapFromFile(file.toUtf8().constData(), &id), expected);
        QCOMPARE(id, 4242);
        QVERIFY(*GetLastBitmapError() != '\0');
    }

    // A FIFO, a directory: refused at once, without reading (no writer ever opens the FIFO).
    void onlyRegularFiles()
    {
        const QByteArray fifo = m_dir.filePath("pipe.jpg").toUtf8();
        // Opening a FIFO for reading normally blocks until a writer comes, so an engine that
        // opened it that way would hang here.
        QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
        int32_t id = 0, w = 0, h = 0;
        int64_t bytes = 0;
        QCOMPARE(GetBitmapFromFile(fifo.constData(), &id), kRtErrNotRegularFile);
        QCOMPARE(QueryBitmapFile(fifo.constData(), &w, &h, &bytes), kRtErrNotRegularFile);
        QCOMPARE(GetBitmapFromFile(m_dir.path().toUtf8().constData(), &id), kRtErrNotRegularFile);
    }

    void headerQuery_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<qint64>("dataBytes");
        // Headers only: no pixel data is needed, nor read.
        QTest::newRow("1921 x 1080")
            << bmpFile(1921, 1080, 24, 0, {}, {}) << 1921 << 1080 << qint64(1921) * 1080 * 4;
        QTest::newRow("1080 x 1920, top-down")
            << bmpFile(1080, -1920, 32, 0, {}, {}) << 1080 << 1920 << qint64(8294400);
        // The byte count is for depth 32, not for the file's 1 bit, and goes beyond 32 bits:
        // 8589934588.
        QTest::newRow("widest") << bmpFile(0x7FFFFFFF, 1, 1, 0, {}, {}) << 0x7FFFFFFF << 1
                                << qint64(0x7FFFFFFF) * 4;
        // The true product exceeds INT64_MAX, so the count stops there, while width and height are
        // still reported exactly.
        QTest::newRow("absurd, saturates") << bmpFile(0x7FFFFFFF, -0x7FFFFFFF, 8, 0, {}, {})
                                           << 0x7FFFFFFF << 0x7FFFFFFF << qint64(INT64_MAX);
        QImage image(24, 10, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QTest::newRow("JPEG") << Jpeg(image) << 24 << 10 << qint64(960);
    }

    void headerQuery()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(qint64, dataBytes);
        // The name has no extension and serves BMP and JPEG rows alike, so the format must be
        // found from the content.
        const QString file = write("header", bytes);
        int32_t w = 0, h = 0;
        int64_t size = 0;
        // Most rows hold no pixels, which GetBitmapFromFile refuses with kRtErrDecode, yet the
        // query succeeds.
        QCOMPARE(QueryBitmapFile(file.toUtf8().constData(), &w, &h, &size), 0);
        QCOMPARE(w, width);
        QCOMPARE(h, height);
        QCOMPARE(size, dataBytes);
        // Each output pointer may be null.
        QCOMPARE(QueryBitmapFile(file.toUtf8().constData(), nullptr, nullptr, nullptr), 0);
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(TestBitmaps)
#include "tst_bitmaps.moc"
