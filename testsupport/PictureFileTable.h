// SPDX-License-Identifier: MIT
#pragma once
// One answer per file: the crafted files that both programs must read alike, with what each must
// make of them. Each program's test runs this table through its own loading and checks that it
// opens, warns or refuses as the row says, with exactly the pixels the picture reader gives and,
// where the row has one, the picture it expects.
#include "picturefile/PictureFailure.h"
#include "picturefile/PictureFile.h"
#include "testsupport/PictureFixtures.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QtTest>

#include <climits>

namespace picturefiletable {

enum Verdict { Opens, OpensDamaged, Refused };

using picturefile::kMissingPixelColour;

// A picture from rows of 0xRRGGBB values, top row first.
inline QImage pictureOf(int width, const QList<QRgb>& pixels)
{
    QImage image(width, int(pixels.size()) / width, QImage::Format_RGB32);
    for (int i = 0; i < pixels.size(); ++i)
        image.setPixel(i % width, i / width, 0xff000000 | pixels[i]);
    return image;
}

// Columns: bytes, verdict, the picture expected (null: only "as the picture reader gives it"),
// its tolerance per channel, a word each program's message must hold ("" for none), and the
// failure code the picture reader gives (for refused files).
inline void addColumns()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QImage>("expected");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QString>("mention");
    QTest::addColumn<int>("failure");
}

inline void addRows()
{
    using namespace picturefixtures;
    using picturefile::Failure;
    const QRgb a = 0x102030, b = 0xa0b0c0, c = 0x445566, d = 0x00ff00;
    const QRgb g = kMissingPixelColour & 0xffffff;
    auto row = [](const char* name, const QByteArray& bytes, Verdict verdict,
                  const QImage& expected, int tolerance, const char* mention,
                  Failure failure = Failure::None) {
        QTest::newRow(name) << bytes << int(verdict) << expected << tolerance
                            << QString::fromLatin1(mention) << int(failure);
    };

    // ---- JPEG
    const QImage corners = cornerFixture();
    row("JPEG, baseline", encodeJpeg(corners), Opens, corners, 16, "");
    const QImage gradient = gradientFixture(64, 48);
    const QByteArray baseline = encodeJpeg(gradient);
    row("JPEG cut short", baseline.left(baseline.size() * 6 / 10), OpensDamaged, QImage(), 0,
        "damaged");
    for (int orientation = 2; orientation <= 8; ++orientation) {
        JpegOptions exif;
        exif.app1.append(exifPayload(orientation, orientation % 2 == 0));
        const QByteArray name = "JPEG, Exif orientation " + QByteArray::number(orientation);
        row(name.constData(), encodeJpeg(corners, exif), Opens,
            orientedWithQt(corners, orientation), 16, "");
    }
    // Inverted CMYK as Adobe writes it (C', M', Y', K' in the red, green, blue and alpha bytes)
    // and the colours it stands for: R = C' * K' / 255 and so on.
    QImage cmykStored(3, 1, QImage::Format_ARGB32);
    cmykStored.setPixel(0, 0, qRgba(255, 0, 0, 255));
    cmykStored.setPixel(1, 0, qRgba(255, 255, 255, 128));
    cmykStored.setPixel(2, 0, qRgba(200, 100, 50, 255));
    JpegOptions cmyk;
    cmyk.kind = JpegKind::Cmyk;
    row("JPEG, CMYK", encodeJpeg(cmykStored, cmyk), Opens,
        pictureOf(3, {0xff0000, 0x808080, 0xc86432}), 16, "");
    // 3,000 scans over a 1920 x 1080 picture: refused at the scan limit, long before the end.
    QImage flat(1920, 1080, QImage::Format_RGB32);
    flat.fill(qRgb(90, 120, 150));
    row("JPEG 1920 x 1080 with 3000 scans", progressiveWithScans(3000, flat), Refused, QImage(), 0,
        "scans", Failure::TooManyScans);
    row("PNG named .jpg", encodeWithQt(corners, "PNG"), Opens, corners, 0, "");
    // Found by the picture fuzz target: 65 bytes whose text chunk declares 2 GB, which libpng
    // took memory for and cleared before it reached the end of the file.
    row("PNG, 65 bytes with a text chunk of 2 GB",
        QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000000300000002080200000012"
                            "16f14d000000087048597300000e00008010ff4f17a2127cd757bc744558"
                            "740049454e"),
        Refused, QImage(), 0, "", Failure::DamagedHeader);
    // Every pixel keeps the colour the file stores, transparent or not; a 16-bit sample v comes
    // out as (v * 255 + 32767) / 65535.
    PngPicture rgb16 =
        pngPicture(3, PngRgb, 16,
                   {0x1234, 0x5678, 0x9abc, 0x0a0a, 0x1414, 0x1e1e, 0xffff, 0x8000, 0x7f7f, 0x0000,
                    0x0000, 0x0000, 0x0a0a, 0x1414, 0x1e1e, 0x8080, 0x8081, 0x80ff});
    rgb16.trns = {0x0a0a, 0x1414, 0x1e1e};
    const QImage rgb16Expected =
        pictureOf(3, {0x12569a, 0x0a141e, 0xff807f, 0x000000, 0x0a141e, 0x808080});
    row("PNG 16-bit RGB with tRNS", encodePng(rgb16), Opens, rgb16Expected, 0, "");
    rgb16.interlaced = true;
    row("PNG 16-bit RGB with tRNS, interlaced", encodePng(rgb16), Opens, rgb16Expected, 0, "");
    row("PNG 16-bit RGBA, half and fully transparent",
        encodePng(pngPicture(3, PngRgba, 16,
                             {0x1234, 0x5678, 0x9abc, 0x8000, 0xabcd, 0x0a0a, 0x1414, 0, 0xffff,
                              0x8000, 0x7f7f, 0xffff})),
        Opens, pictureOf(3, {0x12569a, 0xab0a14, 0xff807f}), 0, "");
    PngPicture gray8 = pngPicture(3, PngGray, 8, {0x10, 0x80, 0xf0});
    gray8.trns = {0x80};
    row("PNG 8-bit gray with tRNS", encodePng(gray8), Opens,
        pictureOf(3, {0x101010, 0x808080, 0xf0f0f0}), 0, "");
    PngPicture gray2 = pngPicture(4, PngGray, 2, {0, 1, 2, 3});
    gray2.trns = {1};
    row("PNG 2-bit gray with tRNS", encodePng(gray2), Opens,
        pictureOf(4, {0x000000, 0x555555, 0xaaaaaa, 0xffffff}), 0, "");
    // 7 x 5, so that the interlace passes are partial.
    QList<quint16> bits;
    QList<QRgb> grayOfBits, paletteOfBits;
    for (int i = 0; i < 35; ++i) {
        bits.append(quint16(i % 3 == 0 || i % 5 == 1));
        grayOfBits.append(bits.last() ? 0xffffff : 0x000000);
        paletteOfBits.append(bits.last() ? b : a);
    }
    PngPicture gray1 = pngPicture(7, PngGray, 1, bits);
    gray1.interlaced = true;
    row("PNG 1-bit gray, interlaced", encodePng(gray1), Opens, pictureOf(7, grayOfBits), 0, "");
    PngPicture palette1 = pngPicture(7, PngPalette, 1, bits);
    palette1.interlaced = true;
    palette1.palette = {a, b};
    row("PNG 1-bit palette, interlaced", encodePng(palette1), Opens, pictureOf(7, paletteOfBits), 0,
        "");
    PngPicture pastPalette = pngPicture(3, PngPalette, 8, {0, 1, 7});
    pastPalette.palette = {a, b};
    row("PNG palette, an index past its 2 entries", encodePng(pastPalette), OpensDamaged,
        pictureOf(3, {a, b, g}), 0, "gray");

    // ---- BMP, whole and damaged
    const QImage tall = gradientFixture(3, 4);
    const QByteArray whole24 = encodeBmp(tall, 24, false);
    const int stride24 = 12;
    const int pixelStart = int(whole24.size()) - 4 * stride24;
    QImage cutExpected = tall;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            cutExpected.setPixel(x, y, kMissingPixelColour);
    row("BMP cut short after 2 rows and a half", whole24.left(pixelStart + 2 * stride24 + 6),
        OpensDamaged, cutExpected, 0, "gray");
    // Rows of palette indices: the missing ones must not be looked up in the palette either.
    const QByteArray whole8 = encodeBmp(tall, 8, false);
    const int stride8 = 4;
    row("BMP 8-bit cut short after 2 rows and a half",
        whole8.left(whole8.size() - 4 * stride8 + 2 * stride8 + 2), OpensDamaged, cutExpected, 0,
        "gray");
    row("BMP cut short inside its first row", whole24.left(pixelStart + 6), Refused, QImage(), 0,
        "", Failure::NoPixelData);

    // ---- BMP, samples of other than 8 bits: each sample v of n bits (max = 2^n - 1) at the
    // nearest 8-bit level, (v * 255 + max / 2) / max, so the largest sample is 255
    row("BMP 16-bit 5-5-5",
        bmpFile(3, 1, 16, 0, {},
                QByteArray::fromHex("ff7f"
                                    "007c"
                                    "0100"
                                    "0000")),
        Opens, pictureOf(3, {0xffffff, 0xff0000, 0x000008}), 0, "");
    // White, red, green, blue, then 16 of 31 (132) and 32 of 63 (130).
    row("BMP 16-bit bit fields 5-6-5",
        bmpFile(6, 1, 16, 3, bmpMasks(0xf800, 0x07e0, 0x001f),
                bmpRows(6, {0xffff, 0xf800, 0x07e0, 0x001f, 0x8000, 0x0400}, 16, false)),
        Opens, pictureOf(6, {0xffffff, 0xff0000, 0x00ff00, 0x0000ff, 0x840000, 0x008200}), 0, "");
    row("BMP 16-bit bit fields 5-5-5",
        bmpFile(5, 1, 16, 3, bmpMasks(0x7c00, 0x03e0, 0x001f),
                bmpRows(5, {0x7fff, 0x7c00, 0x03e0, 0x001f, 0x4210}, 16, false)),
        Opens, pictureOf(5, {0xffffff, 0xff0000, 0x00ff00, 0x0000ff, 0x848484}), 0, "");
    // 512 of 1023 is 128.12, 1 is 0.25 and 3 is 1.25.
    row("BMP 32-bit bit fields 10-10-10",
        bmpFile(
            5, 1, 32, 3, bmpMasks(0x3ff00000, 0x000ffc00, 0x000003ff),
            bmpRows(5, {0x3fffffff, 0x3ff00000, 0x000ffc00, 0x000003ff, 0x20000403}, 32, false)),
        Opens, pictureOf(5, {0xffffff, 0xff0000, 0x00ff00, 0x0000ff, 0x800001}), 0, "");
    // The row the file ends inside is gray, like the rows after it.
    QByteArray cut565 = bmpFile(2, 2, 16, 3, bmpMasks(0xf800, 0x07e0, 0x001f),
                                bmpRows(2, {0x001f, 0xf800, 0xffff, 0x07e0}, 16, false));
    cut565.chop(2);
    row("BMP 16-bit bit fields cut short inside its second row", cut565, OpensDamaged,
        pictureOf(2, {g, g, 0xffffff, 0x00ff00}), 0, "gray");

    // ---- BMP, run-length
    row("BMP RLE8, whole",
        bmpFile(3, 2, 8, 1, bmpPalette({a, b, c}),
                QByteArray::fromHex("0301"
                                    "0000"
                                    "0003020001"
                                    "00"
                                    "0001"),
                3),
        Opens, pictureOf(3, {c, a, b, b, b, b}), 0, "");
    row("BMP RLE4, whole",
        bmpFile(4, 1, 4, 2, bmpPalette({a, b, c}),
                QByteArray::fromHex("0412"
                                    "0001"),
                3),
        Opens, pictureOf(4, {b, c, b, c}), 0, "");
    // Bottom row: 2 pixels, end of line; middle row: a jump of one pixel, 1 pixel, end of bitmap.
    row("BMP RLE8, pixels left out",
        bmpFile(4, 3, 8, 1, bmpPalette({a, b, c}),
                QByteArray::fromHex("0201"
                                    "0000"
                                    "00020100"
                                    "0102"
                                    "0001"),
                3),
        OpensDamaged, pictureOf(4, {g, g, g, g, g, c, g, g, b, b, g, g}), 0, "gray");
    // A run that the file ends inside gives no pixel.
    row("BMP RLE4 ending inside a run",
        bmpFile(4, 2, 4, 2, bmpPalette({a, b, c}), QByteArray::fromHex("0412000004"), 3),
        OpensDamaged, pictureOf(4, {g, g, g, g, b, c, b, c}), 0, "gray");
    // The pixels of a run past the end of its row are dropped.
    row("BMP RLE8, a run past the end of its row",
        bmpFile(3, 2, 8, 1, bmpPalette({a, b, c}), QByteArray::fromHex("000005010001"), 3),
        OpensDamaged, pictureOf(3, {b, b, b, g, g, g}), 0, "gray");
    row("BMP RLE8 cut short",
        bmpFile(3, 2, 8, 1, bmpPalette({a, b, c}), QByteArray::fromHex("0301"), 3), OpensDamaged,
        pictureOf(3, {g, g, g, b, b, b}), 0, "gray");

    // ---- BMP palettes
    row("BMP, 4 palette entries but 1000 colours declared",
        bmpFile(2, 2, 8, 0, bmpPalette({a, b, c, d}),
                QByteArray::fromHex("00010000"
                                    "02030000"),
                1000),
        Opens, pictureOf(2, {c, d, a, b}), 0, "");
    row("BMP 4-bit, 3 palette entries and the count left at 0",
        bmpFile(3, 2, 4, 0, bmpPalette({a, b, c}),
                QByteArray::fromHex("11200000"
                                    "20100000")),
        Opens, pictureOf(3, {c, a, b, b, b, c}), 0, "");

    // Past a palette of one colour, a 1-bit index is white.
    row("BMP 1-bit, a palette of one colour",
        bmpFile(3, 1, 1, 0, bmpPalette({a}), QByteArray::fromHex("40000000"), 1), Opens,
        pictureOf(3, {a, 0xffffff, a}), 0, "");
    QByteArray header56 =
        bmpFile(1, 1, 24, 0, QByteArray(16, '\0'), QByteArray::fromHex("10203000"));
    header56[14] = char(56);
    row("BMP with a header of 56 bytes", header56, Refused, QImage(), 0, "kind of BMP",
        Failure::UnsupportedBmpKind);

    // ---- BMP headers that promise what the file does not hold
    row("BMP 1921 x 1080 with 10 bytes of pixels",
        bmpFile(1921, 1080, 24, 0, {}, QByteArray(10, '\x7f')), Refused, QImage(), 0, "",
        Failure::NoPixelData);
    row("BMP 5000 x 5000 with 10 bytes of pixels",
        bmpFile(5000, 5000, 24, 0, {}, QByteArray(10, '\x7f')), Refused, QImage(), 0, "",
        Failure::NoPixelData);
    QByteArray farOffset = bmpFile(2, 2, 24, 0, {}, QByteArray(16, '\x7f'));
    farOffset[10] = char(0x10);
    farOffset[11] = char(0x27); // pixels at 10000, past the end
    row("BMP, pixel offset past the end", farOffset, Refused, QImage(), 0, "",
        Failure::NoPixelData);
    // Pixel offsets inside the headers: the rows start where the headers (and the masks that
    // follow a 40-byte header) end, and a file that stops short of them lacks its last rows.
    QByteArray offsetInV4 = bmpHeaderBytes(1, 2, 24, 0, 0, 4);
    offsetInV4[14] = char(108);
    offsetInV4 += QByteArray(108 - 40, '\0') + QByteArray::fromHex("10203000");
    row("BMP, version 4 header, pixel offset inside it, one row of two", offsetInV4, OpensDamaged,
        pictureOf(1, {g, 0x302010}), 0, "gray");
    QByteArray offsetAtMasks = bmpFile(1, 2, 32, 3, QByteArray::fromHex("0000ff0000ff0000ff000000"),
                                       QByteArray::fromHex("10203000"));
    offsetAtMasks[10] = char(54);
    row("BMP bit fields, pixel offset at the masks, one row of two", offsetAtMasks, OpensDamaged,
        pictureOf(1, {g, 0x302010}), 0, "gray");
    // Found by the picture fuzz target: a version 4 header whose pixel offset points inside it,
    // with 3 bytes after it; the rows were taken to start at that offset, and the picture came
    // out of memory the reader never wrote.
    row("BMP, version 4 header, pixel offset inside it, 3 bytes of pixels",
        QByteArray::fromBase64(
            "Qk1mAAAAO0AAADYAAABsAAAAAwAAAAQAAAABABgAAAAAADAAAAATCwAAMwsAAAAAAAAp"
            "KSkpKSkpKSkpKSkpKSn/2P/gAAhK/xJGaWYAAEVNACoAYAAACAC7AAEABgAAAAAAAP+b"
            "AEMBAQEBAQEBBgEBAAAADfgGvwAHv1U="),
        Refused, QImage(), 0, "", Failure::NoPixelData);
    row("BMP, height -2147483648", bmpFile(4, INT_MIN, 24, 0, {}, QByteArray(16, 0)), Refused,
        QImage(), 0, "invalid size", Failure::InvalidSize);
}

// What a program did with a file, for checkRow.
struct Outcome {
    bool opened = false;
    bool warned = false;
    QImage image;
    QString message; // the error, or the warning
};

// Checks one program's outcome against the row being run and against the picture reader's own
// result for the same file.
inline void checkRow(const Outcome& outcome, const picturefile::PictureFile& reference)
{
    QFETCH(int, verdict);
    QFETCH(QImage, expected);
    QFETCH(int, tolerance);
    QFETCH(QString, mention);
    QCOMPARE(outcome.opened, verdict != Refused);
    QCOMPARE(outcome.warned, verdict == OpensDamaged);
    QVERIFY2(verdict == Opens || !outcome.message.isEmpty(), "no message");
    QVERIFY2(outcome.message.contains(mention, Qt::CaseInsensitive), qPrintable(outcome.message));
    if (verdict == Refused)
        return;
    const QString sameAsReader =
        picturefixtures::firstDifference(outcome.image, reference.image, 0);
    QVERIFY2(sameAsReader.isEmpty(), qPrintable(sameAsReader));
    if (!expected.isNull()) {
        const QString difference =
            picturefixtures::firstDifference(outcome.image, expected, tolerance);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

} // namespace picturefiletable
