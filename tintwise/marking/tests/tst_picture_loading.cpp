// SPDX-License-Identifier: MIT
// Picture loading: JPEG through libjpeg with the Exif orientation, PNG through libpng, BMP through
// Qt, and the refusals (files that are no pictures, special files, absurd sizes, crafted slow
// files). Every fixture is generated here (PictureFixtures.h), a few pixels large, into a temporary
// folder.
#include "picturefile/ExifOrientation.h"
#include "testsupport/PictureFixtures.h"
#include "tintwise/marking/PictureLoading.h"
#include "tintwise/marking/PictureLoadingLimits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <future>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace picturefixtures;
using picturefile::ExifOrientationFromApp1;
using picturefile::kMissingPixelColour;

namespace {

// ---- fixtures -----------------------------------------------------------------------------------

QRgb colourByLetter(QChar letter)
{
    // Any letter other than R, G or B gives yellow, and a character outside Latin-1 does too,
    // since toLatin1() then returns 0. A mistyped corner string therefore shows up as a colour
    // mismatch, not as an error here.
    switch (letter.toLatin1()) {
    case 'R':
        return kRed;
    case 'G':
        return kGreen;
    case 'B':
        return kBlue;
    default:
        return kYellow;
    }
}

} // namespace

// Qt Test runs the private slots. A slot with a companion of the same name plus _data runs once
// for each row of that table, and QFETCH finds a column by the name and type given to addColumn,
// so both sides must change together.
class TestPictureLoading : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run. The names absent.jpg, folder.jpg and pipe.jpg are taken by
    // tests below, and absent.jpg must never be created, or the missing-file row would test
    // something else.
    picturefixtures::FixtureFolder m_dir;

    QString writeFile(const QByteArray& bytes) { return m_dir.write(bytes); }

private slots:
    // When initTestCase fails, Qt Test runs none of the test slots, so they may rely on the folder
    // being there.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // ---- pictures that open ---------------------------------------------------------------------

    void opensPictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QImage>("expected");
        // Handed to firstDifference: 16 for the colour JPEG rows because their compression is
        // lossy, 0 for PNG and BMP, which must come back exactly.
        QTest::addColumn<int>("tolerance");

        const QImage corners = cornerFixture();
        QTest::newRow("baseline JPEG") << encodeJpeg(corners) << corners << 16;
        JpegOptions progressive;
        progressive.progressive = true;
        QTest::newRow("progressive JPEG") << encodeJpeg(corners, progressive) << corners << 16;
        QImage onePixel(1, 1, QImage::Format_RGB32);
        onePixel.fill(qRgb(10, 200, 90));
        QTest::newRow("1x1 JPEG") << encodeJpeg(onePixel) << onePixel << 16;
        // Neither side is a multiple of the 8-pixel JPEG block (37 = 4 * 8 + 5, 21 = 2 * 8 + 5),
        // so the last block in each direction is only partly picture, and its padding must not
        // reach the result.
        const QImage gradient = gradientFixture(37, 21);
        QTest::newRow("37x21 JPEG, rows past one band") << encodeJpeg(gradient) << gradient << 16;

        // Gray levels come back as equal channels.
        QImage gray(4, 1, QImage::Format_RGB32);
        // The four levels are 0, 85, 170 and 255, both ends of the range included.
        for (int x = 0; x < 4; ++x)
            gray.setPixel(x, 0, qRgb(x * 85, x * 85, x * 85));
        // A grayscale JPEG carries no colour channels to convert or subsample, so this row can
        // hold the decoder to a tolerance of 2.
        JpegOptions grayscale;
        grayscale.kind = JpegKind::Grayscale;
        QTest::newRow("grayscale JPEG") << encodeJpeg(gray, grayscale) << gray << 2;

        // Stored inverted CMYK (C', M', Y', K' in the red, green, blue, alpha bytes) and the
        // colours they stand for: R = C' * K' / 255 and so on.
        QImage cmykStored(4, 1, QImage::Format_ARGB32);
        // C' = 255 and K' = 255 mean no cyan and no black, while M' = Y' = 0 mean full magenta and
        // yellow: red is 255 * 255 / 255 = 255, green and blue are 0.
        cmykStored.setPixel(0, 0, qRgba(255, 0, 0, 255));
        // No ink but half black: each channel is 255 * 128 / 255 = 128.
        cmykStored.setPixel(1, 0, qRgba(255, 255, 255, 128));
        cmykStored.setPixel(2, 0, qRgba(200, 100, 50, 255));
        // K' = 0 makes the pixel black whatever the other channels hold. The image is ARGB32 and
        // not premultiplied, so an alpha of 0 does not wipe the stored colour bytes.
        cmykStored.setPixel(3, 0, qRgba(255, 255, 255, 0));
        QImage cmykShown(4, 1, QImage::Format_RGB32);
        cmykShown.setPixel(0, 0, qRgb(255, 0, 0));
        cmykShown.setPixel(1, 0, qRgb(128, 128, 128));
        cmykShown.setPixel(2, 0, qRgb(200, 100, 50));
        cmykShown.setPixel(3, 0, qRgb(0, 0, 0));
        JpegOptions cmyk;
        cmyk.kind = JpegKind::Cmyk;
        QTest::newRow("CMYK JPEG, Adobe inverted")
            << encodeJpeg(cmykStored, cmyk) << cmykShown << 16;

        // Other formats are recognised by their content, whatever the name says.
        QTest::newRow("PNG named .jpg") << encodeWithQt(corners, "PNG") << corners << 0;
        // The two BMP rows differ in depth and in row order: this one is stored bottom-up, the
        // next one top-down with a palette.
        QTest::newRow("BMP 24-bit named .jpg") << encodeBmp(corners, 24, false) << corners << 0;
        QTest::newRow("BMP 8-bit top-down") << encodeBmp(corners, 8, true) << corners << 0;
    }

    void opensPictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QImage, expected);
        QFETCH(int, tolerance);
        const LoadedPicture loaded = LoadPicture(writeFile(bytes));
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        QVERIFY(loaded.error.isEmpty());
        // An intact file must load without a warning; the tests of damaged files below require
        // one.
        QVERIFY2(loaded.warning.isEmpty(), qPrintable(loaded.warning));
        // Grayscale, CMYK and palette sources must all arrive in this one pixel format.
        QCOMPARE(loaded.image.format(), QImage::Format_RGB32);
        const QString difference = firstDifference(loaded.image, expected, tolerance);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // ---- Exif orientation -----------------------------------------------------------------------

    void orientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("bigEndian");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("xmpFirst");
        // Corners of the shown corner fixture: top left, top right, bottom left, bottom right.
        QTest::addColumn<QString>("corners");

        // Indexed by the Exif value, which starts at 1, so entry 0 is a filler. Value 6 is a
        // quarter turn clockwise: the stored corners RGBY become BRYG, with the old bottom left
        // (B) now at the top left and the old top left (R) at the top right.
        const char* corners[9] = {"",     "RGBY", "GRYB", "YBGR", "BYRG",
                                  "RBGY", "BRYG", "YGBR", "GYRB"};
        for (int o = 1; o <= 8; ++o) {
            QTest::addRow("%d, 3x2, little-endian", o)
                << o << false << QSize(3, 2) << false << QString::fromLatin1(corners[o]);
        }
        for (int o : {3, 6, 8})
            QTest::addRow("%d, 3x2, big-endian", o)
                << o << true << QSize(3, 2) << false << QString::fromLatin1(corners[o]);
        // The first APP1 segment is not Exif here, so the loader has to go on to the next one
        // instead of settling for an upright picture.
        QTest::newRow("6, after an XMP segment")
            << 6 << true << QSize(3, 2) << true << QString::fromLatin1(corners[6]);
        // Several bands of rows, a side that is no multiple of the band or block size.
        for (int o = 2; o <= 8; ++o)
            QTest::addRow("%d, 37x21", o) << o << false << QSize(37, 21) << false << QString();
    }

    void orientation()
    {
        QFETCH(int, orientation);
        QFETCH(bool, bigEndian);
        QFETCH(QSize, size);
        QFETCH(bool, xmpFirst);
        QFETCH(QString, corners);

        // Only the 3x2 size gets the corner fixture. A row of another size must leave its corners
        // text empty, because the letters describe that fixture alone.
        const QImage stored =
            size == QSize(3, 2) ? cornerFixture() : gradientFixture(size.width(), size.height());
        JpegOptions options;
        // The length 41 is given because the text contains a NUL, at which the one-argument
        // constructor would stop: 28 characters, the NUL, then 12 more.
        if (xmpFirst)
            options.app1.append(QByteArray("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41));
        options.app1.append(exifPayload(orientation, bigEndian));
        // The same pixels are encoded without an orientation. Both loads then carry the same
        // compression loss, which is why the comparison below can ask for a tolerance of 0.
        const LoadedPicture upright = LoadPicture(writeFile(encodeJpeg(stored)));
        const LoadedPicture turned = LoadPicture(writeFile(encodeJpeg(stored, options)));
        QVERIFY2(upright.ok() && turned.ok(), qPrintable(upright.error + turned.error));
        QVERIFY(turned.warning.isEmpty());

        // Exactly what Qt's own transformation makes of the same decoded pixels...
        const QString difference =
            firstDifference(turned.image, orientedWithQt(upright.image, orientation), 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // ...and, for the corner fixture, the corners a viewer shows.
        if (!corners.isEmpty()) {
            const QImage& shown = turned.image;
            // Same order as the letters in corners. The sides come from the turned image because
            // values 5 to 8 swap them: 3x2 becomes 2x3, and its bottom right pixel is (1, 2).
            const QPoint places[4] = {{0, 0},
                                      {shown.width() - 1, 0},
                                      {0, shown.height() - 1},
                                      {shown.width() - 1, shown.height() - 1}};
            for (int i = 0; i < 4; ++i) {
                // A single-pixel image lets firstDifference apply its tolerance to one corner; the
                // JPEG loss rules out an exact comparison with the pure colour.
                QImage expected(1, 1, QImage::Format_RGB32);
                expected.fill(colourByLetter(corners[i]));
                const QString corner =
                    firstDifference(shown.copy(QRect(places[i], QSize(1, 1))), expected, 16);
                QVERIFY2(corner.isEmpty(),
                         qPrintable(QStringLiteral("corner %1: %2").arg(i).arg(corner)));
            }
        }
    }

    // The Exif reader on its own, with malformed blocks held in buffers of their exact size so
    // that AddressSanitizer sees any read past the end.
    void exifOrientationParsing_data()
    {
        QTest::addColumn<QByteArray>("app1");
        QTest::addColumn<int>("expected");

        // The edits below rely on this layout: the Exif signature in bytes 0 to 5, the byte order
        // at 6, the number 42 at 8, the directory offset at 10, the entry count at 14, then the
        // first entry with its tag at 16, type at 18 and value at 24.
        const QByteArray little = exifPayload(6, false);
        const QByteArray big = exifPayload(8, true);
        QTest::newRow("little-endian") << little << 6;
        QTest::newRow("big-endian") << big << 8;
        // 0 says that the segment is not Exif at all, whereas a block with the Exif signature but
        // no usable orientation gives 1, the upright value.
        QTest::newRow("not Exif (XMP)") << QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) << 0;
        QTest::newRow("Exif header only") << QByteArray("Exif\0\0", 6) << 1;
        QTest::newRow("cut inside the entry") << little.left(little.size() - 8) << 1;
        // Keeps the six signature bytes and seven of the eight bytes of the TIFF header.
        QTest::newRow("cut inside the TIFF header") << little.left(6 + 7) << 1;

        QByteArray badOrder = little;
        badOrder[6] = 'X';
        QTest::newRow("unknown byte order") << badOrder << 1;
        QByteArray badMagic = little;
        badMagic[8] = 43;
        QTest::newRow("not 42") << badMagic << 1;
        QByteArray farDirectory = little;
        // With the next line the little-endian offset becomes 0xfffffff0. Adding 16 or more to it
        // in 32 bits wraps round to a small number, so a bounds check written that way would let
        // it through.
        farDirectory[10] = char(0xf0);
        farDirectory[11] = farDirectory[12] = farDirectory[13] = char(0xff);
        QTest::newRow("directory offset past the end") << farDirectory << 1;
        QByteArray lowDirectory = little;
        // Offsets count from the start of the TIFF header, which is eight bytes long, so 2 points
        // back into the header itself.
        lowDirectory[10] = 2;
        QTest::newRow("directory offset inside the header") << lowDirectory << 1;
        QByteArray manyEntries = little;
        // The count now claims 65535 entries. The one real entry must still be read, hence the
        // expected 6.
        manyEntries[14] = manyEntries[15] = char(0xff);
        QTest::newRow("entry count past the end, tag still found") << manyEntries << 6;
        QByteArray otherTag = little;
        // Turns the little-endian tag 0x0112 (orientation) into 0x0113. With the inflated count
        // added below, the search finds no match and has to stop at the end of the buffer.
        otherTag[16] = 0x13;
        manyEntries = otherTag;
        manyEntries[14] = manyEntries[15] = char(0xff);
        QTest::newRow("entry count past the end, no tag") << manyEntries << 1;
        QByteArray longType = little;
        // Type 4 is LONG. The orientation counts only as a SHORT, type 3, even though the value
        // bytes still hold 6.
        longType[18] = 4;
        QTest::newRow("orientation as LONG") << longType << 1;
        QByteArray zero = little;
        // The valid values are 1 to 8. A stored 0 must come back as 1, because a returned 0 would
        // mean that the segment is not Exif.
        zero[24] = 0;
        QTest::newRow("value 0") << zero << 1;
        QByteArray nine = little;
        nine[24] = 9;
        QTest::newRow("value 9") << nine << 1;
    }

    void exifOrientationParsing()
    {
        QFETCH(QByteArray, app1);
        QFETCH(int, expected);
        // A QByteArray keeps a NUL behind its data, so reading one byte too far would go unnoticed
        // there. The vector's copy has no such spare byte.
        const std::vector<std::uint8_t> exact(app1.begin(), app1.end());
        QCOMPARE(ExifOrientationFromApp1(exact.data(), exact.size()), expected);
    }

    // ---- damaged files that still open ----------------------------------------------------------

    void damagedJpegOpensWithWarning_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");

        const QImage picture = gradientFixture(64, 48);
        const QByteArray baseline = encodeJpeg(picture);
        QTest::newRow("baseline cut at 60%")
            << baseline.left(baseline.size() * 6 / 10) << picture.size();
        JpegOptions options;
        options.progressive = true;
        const QByteArray progressive = encodeJpeg(picture, options);
        QTest::newRow("progressive cut at 60%")
            << progressive.left(progressive.size() * 6 / 10) << picture.size();
        // FF DA is the marker that starts a scan. For three components the marker and its header
        // take 14 bytes, so cutting 20 bytes after it leaves only six bytes of compressed data.
        const qsizetype firstScan = baseline.indexOf("\xff\xda");
        QTest::newRow("baseline cut after its first scan header")
            << baseline.left(firstScan + 20) << picture.size();
    }

    void damagedJpegOpensWithWarning()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const LoadedPicture loaded = LoadPicture(writeFile(bytes));
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        QVERIFY(loaded.error.isEmpty());
        // The decoder's words, quoted, once; the message around it says "damaged" (Open).
        QVERIFY2(loaded.warning.startsWith(QString::fromUtf8("The JPEG decoder reports \u201c")),
                 qPrintable(loaded.warning));
        QVERIFY2(!loaded.warning.contains(QLatin1String("damaged")), qPrintable(loaded.warning));
        // The picture keeps the full size its header declares, however little of the data was
        // there.
        QCOMPARE(loaded.image.size(), size);
        QCOMPARE(loaded.image.format(), QImage::Format_RGB32);
    }

    // Qt's BMP reader leaves the rows a short file lacks unwritten: they must come out gray, the
    // rows that are there unchanged, and the user warned.
    void truncatedBmp_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("topDown");
        QTest::addColumn<int>("rowsKept");
        // Adds half a stride of the next row to the cut file. That partial row counts as missing
        // and is expected gray over its whole width.
        QTest::addColumn<bool>("halfRowMore");

        QTest::newRow("24-bit bottom-up, 2 rows and a half") << 24 << false << 2 << true;
        QTest::newRow("24-bit top-down, 1 row") << 24 << true << 1 << false;
        QTest::newRow("8-bit bottom-up, 3 rows") << 8 << false << 3 << false;
        QTest::newRow("8-bit top-down, 1 row and a half") << 8 << true << 1 << true;
    }

    void truncatedBmp()
    {
        QFETCH(int, bits);
        QFETCH(bool, topDown);
        QFETCH(int, rowsKept);
        QFETCH(bool, halfRowMore);

        QImage picture(3, 4, QImage::Format_RGB32);
        // Red depends on x and green on y, so the twelve pixels all differ and a row that lands in
        // the wrong place cannot pass.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x)
                picture.setPixel(x, y, qRgb(40 + 60 * x, 30 + 50 * y, 220 - 40 * y));
        const QByteArray whole = encodeBmp(picture, bits, topDown);
        // BMP rows are padded to a multiple of four bytes: three pixels take 12 bytes at 24 bits
        // (103 / 32 = 3, times 4) and 4 bytes at 8 bits.
        const int stride = (3 * bits + 31) / 32 * 4;
        // Counted back from the end of the file, so headers and palette of either depth are
        // covered. It holds only while the four rows are the last thing in the file.
        const int pixelStart = int(whole.size()) - 4 * stride;
        const QByteArray cut =
            whole.left(pixelStart + rowsKept * stride + (halfRowMore ? stride / 2 : 0));

        const LoadedPicture loaded = LoadPicture(writeFile(cut));
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        QVERIFY2(loaded.warning.startsWith(QLatin1String("The file ends after "))
                     && loaded.warning.endsWith(QLatin1String(" are shown in gray.")),
                 qPrintable(loaded.warning));
        QCOMPARE(loaded.image.size(), picture.size());
        for (int y = 0; y < 4; ++y) {
            // A bottom-up file stores the last row first, so with two rows kept, rows 2 and 3 are
            // present and 0 and 1 are missing; top-down it is the other way round.
            const bool inFile = topDown ? y < rowsKept : y >= 4 - rowsKept;
            for (int x = 0; x < 3; ++x) {
                const QRgb expected = inFile ? picture.pixel(x, y) : kMissingPixelColour;
                QVERIFY2(loaded.image.pixel(x, y) == expected,
                         qPrintable(QStringLiteral("pixel (%1, %2) is #%3, expected #%4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(loaded.image.pixel(x, y), 8, 16, QLatin1Char('0'))
                                        .arg(expected, 8, 16, QLatin1Char('0'))));
            }
        }
    }

    // ---- refusals -------------------------------------------------------------------------------

    void refusals_data()
    {
        QTest::addColumn<QString>("kind"); // "file", "missing" or "folder"
        QTest::addColumn<QByteArray>("bytes");
        // Each of these texts must occur in the error message, regardless of case.
        QTest::addColumn<QStringList>("mentions");

        const QByteArray small = encodeJpeg(gradientFixture(8, 8));
        QTest::newRow("missing file") << "missing" << QByteArray() << QStringList{"does not exist"};
        QTest::newRow("folder") << "folder" << QByteArray() << QStringList{"folder"};
        QTest::newRow("empty file") << "file" << QByteArray() << QStringList{"empty"};
        QTest::newRow("text") << "file" << QByteArray("this is not a picture at all\n")
                              << QStringList{"not a picture", "JPEG, PNG or BMP"};
        // The explicit length keeps the NUL bytes inside the literal, which would otherwise end
        // the array early.
        QTest::newRow("GIF") << "file" << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14)
                             << QStringList{"GIF"};
        QTest::newRow("JPEG signature, then garbage")
            << "file" << QByteArray("\xff\xd8\xff\xe0 garbage garbage garbage garbage")
            << QStringList{"cannot be decoded"};
        // Only the declared size changes and the file stays tiny, so the refusal has to come from
        // the header. Both sides are below 65536; it is the area that is too large.
        QTest::newRow("JPEG declaring 60000 x 60000")
            << "file" << withDeclaredSize(small, 60000, 60000)
            << QStringList{"too large", "60000 x 60000"};
        // Just over the limit: 280,000,000 pixels at 4 bytes are 1,120,000,000 bytes, against
        // 1,073,741,824 for 1 GiB.
        QTest::newRow("JPEG declaring 20000 x 14000 (280 MP)")
            << "file" << withDeclaredSize(small, 20000, 14000)
            << QStringList{"too large", "20000 x 14000"};
        QTest::newRow("JPEG declaring width 0")
            << "file" << withDeclaredSize(small, 0, 8) << QStringList{"cannot be"};
        QTest::newRow("progressive JPEG with 101 scans")
            << "file" << progressiveWithScans(kMaxJpegScans + 1)
            << QStringList{"more than 100", "scans"};
        QTest::newRow("progressive JPEG with 3000 scans")
            << "file" << progressiveWithScans(3000) << QStringList{"more than 100", "scans"};

        QImage wide(1, 1, QImage::Format_RGB32);
        wide.fill(Qt::white);
        QByteArray wideBmp = encodeBmp(wide, 24, false);
        // The width is a little-endian number at offset 18, and its fourth byte is already 0. One
        // row of 70000 pixels needs little memory, so this row tests the limit on a side, not the
        // one on the area.
        wideBmp[18] = char(0x70); // width 70000 = 0x11170
        wideBmp[19] = char(0x11);
        wideBmp[20] = char(0x01);
        QTest::newRow("BMP 70000 pixels wide")
            << "file" << wideBmp << QStringList{"too large", "70000 x 1"};
        // Unlike a cut JPEG or BMP, which opens with a warning, a cut PNG is refused.
        const QByteArray png = encodeWithQt(gradientFixture(32, 32), "PNG");
        QTest::newRow("PNG cut in half")
            << "file" << png.left(png.size() / 2) << QStringList{"cannot be decoded"};
    }

    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, mentions);
        // The path stays like this for the kind "missing"; the other two kinds replace it below.
        QString path = m_dir.filePath(QStringLiteral("absent.jpg"));
        if (kind == QLatin1String("file"))
            path = writeFile(bytes);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(m_dir.path()).mkpath(path = m_dir.filePath(QStringLiteral("folder.jpg"))));

        const LoadedPicture loaded = LoadPicture(path);
        QVERIFY(!loaded.ok());
        // A refusal leaves nothing but the error: no partial image and no warning.
        QVERIFY(loaded.image.isNull());
        QVERIFY(loaded.warning.isEmpty());
        for (const QString& mention : mentions)
            QVERIFY2(loaded.error.contains(mention, Qt::CaseInsensitive), qPrintable(loaded.error));
    }

    // The last scan allowed still opens (the repeated scans make libjpeg warn).
    void progressiveAtTheScanLimitOpens()
    {
        const LoadedPicture loaded = LoadPicture(writeFile(progressiveWithScans(kMaxJpegScans)));
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        QCOMPARE(loaded.image.size(), QSize(16, 16));
    }

    // A named pipe with no writer: opening it for reading would wait forever. The load runs on a
    // worker; should it block, the test opens the pipe's other end to set it free, then fails.
    void namedPipeIsRefusedWithoutReading()
    {
        const QString path = m_dir.filePath(QStringLiteral("pipe.jpg"));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        // The path is captured by copy for the worker thread. The future's destructor waits for
        // the task, so leaving this function while the load is blocked would hang the test
        // program.
        auto pending = std::async(std::launch::async, [path] { return LoadPicture(path); });
        if (pending.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            // O_NONBLOCK keeps the test from blocking in its turn: with no reader on the pipe the
            // call fails at once. If the load is waiting to open the pipe, this releases it, and
            // closing the writer gives it end of file.
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            // QFAIL returns from the function, so the worker must have finished first.
            pending.wait();
            QFAIL("LoadPicture blocked on a named pipe");
        }
        const LoadedPicture loaded = pending.get();
        QVERIFY(!loaded.ok());
        QVERIFY2(loaded.error.contains(QLatin1String("named pipe")), qPrintable(loaded.error));
    }

    void sizeLimits_data()
    {
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("100 MP photograph") << qint64(12288) << qint64(8192) << true;
        // 16384 * 16384 pixels at 4 bytes are exactly 2^30 bytes; the limit itself is still
        // accepted.
        QTest::newRow("exactly 1 GiB") << qint64(16384) << qint64(16384) << true;
        QTest::newRow("one row over 1 GiB") << qint64(16384) << qint64(16385) << false;
        // 65535 * 4096 * 4 is 16384 bytes short of 1 GiB, so the longest side passes without the
        // area getting in the way.
        QTest::newRow("longest side") << qint64(65535) << qint64(4096) << true;
        // Needs only 256 KiB, so the length of the side alone decides.
        QTest::newRow("side one too long") << qint64(65536) << qint64(1) << false;
        QTest::newRow("zero height") << qint64(5) << qint64(0) << false;
        // The pixel count still fits into a signed 64-bit number, but four times that does not, so
        // a plain byte count in qint64 would overflow.
        QTest::newRow("BMP extremes") << qint64(0x7fffffff) << qint64(0x7fffffff) << false;
    }

    void sizeLimits()
    {
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(bool, accepted);
        // An empty text means that the size is accepted; otherwise the text must name the size as
        // width x height.
        const QString problem = PictureSizeProblem(width, height);
        QCOMPARE(problem.isEmpty(), accepted);
        if (!accepted)
            QVERIFY2(problem.contains(QStringLiteral("%1 x %2").arg(width).arg(height)),
                     qPrintable(problem));
    }
};

// Creates a QCoreApplication only, so the tests run without a display; QImage does not need one.
// The moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPictureLoading)
#include "tst_picture_loading.moc"
