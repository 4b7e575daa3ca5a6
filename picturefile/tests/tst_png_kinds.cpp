// SPDX-License-Identifier: MIT
// Every kind of PNG there is, read pixel by pixel: each colour type at each bit depth it allows,
// plain and Adam7-interlaced, without and with transparency (a tRNS chunk or an alpha channel).
// The pictures are 7 x 5, so that most interlace passes are partial, and neighbouring pixels
// differ. Each pixel read is compared with the colour worked out here from the samples written:
// transparency ignored, the palette entry for an index, a sample of 1, 2 or 4 bits scaled to
// 0..255, a 16-bit sample v taken to (v * 255 + 32767) / 65535. And what becomes of damaged files:
// refused or opened as before, and never a word on the standard error.
#include "picturefile/PictureFile.h"
#include "picturefile/PictureSource.h"
#include "picturefile/PngReading.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/StandardStreams.h"

#include <QTemporaryFile>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <unistd.h>

using namespace picturefixtures;
using picturefile::PictureFile;

namespace {

constexpr picturefile::PictureLimits kRoomy{65535, qint64(1) << 28};

// The 8-bit level of a sample of the file.
int level(quint32 v, int bitDepth)
{
    if (bitDepth == 16)
        return int((v * 255 + 32767) / 65535);
    return int(v * 255 / ((1u << bitDepth) - 1));
}

// The colour of pixel i, from the samples alone.
QRgb expectedPixel(const PngPicture& png, int i)
{
    const int channels = pngChannels(png.colourType);
    const quint16* s = png.samples.constData() + qsizetype(i) * channels;
    if (png.colourType == PngPalette)
        return 0xff000000 | png.palette.value(s[0], 0);
    if (png.colourType == PngGray || png.colourType == PngGrayAlpha) {
        const int l = level(s[0], png.bitDepth);
        return qRgb(l, l, l);
    }
    return qRgb(level(s[0], png.bitDepth), level(s[1], png.bitDepth), level(s[2], png.bitDepth));
}

QImage expectedPicture(const PngPicture& png)
{
    QImage image(png.width, png.height, QImage::Format_RGB32);
    for (int i = 0; i < png.width * png.height; ++i)
        image.setPixel(i % png.width, i / png.width, expectedPixel(png, i));
    return image;
}

// A sample for channel c of pixel i that differs from its neighbours': a multiplicative hash
// of both, cut to the bit depth.
quint16 sampleOf(int i, int c, int bitDepth)
{
    const quint32 hash = quint32(i * 4 + c + 1) * 2654435761u;
    return quint16((hash >> 11) & ((1u << bitDepth) - 1));
}

// 7 x 5 of the kind. With transparency, gray and colour files get a tRNS chunk naming the colour
// of pixel 3; palette files one with an alpha for each entry (0, 128 and 255 in turn); files
// with an alpha channel take alpha 0, a half and full in turn.
PngPicture kindOf(int colourType, int bitDepth, bool interlaced, bool transparency)
{
    PngPicture png;
    png.width = 7;
    png.height = 5;
    png.colourType = colourType;
    png.bitDepth = bitDepth;
    png.interlaced = interlaced;
    const int pixels = png.width * png.height;
    const int channels = pngChannels(colourType);
    const int entries = colourType == PngPalette ? std::min(1 << bitDepth, pixels) : 0;
    for (int e = 0; e < entries; ++e)
        png.palette.append(0xffffff & (quint32(e + 1) * 2246822519u));
    const quint16 maximum = quint16((1u << bitDepth) - 1);
    for (int i = 0; i < pixels; ++i) {
        for (int c = 0; c < channels; ++c) {
            quint16 v = sampleOf(i, c, bitDepth);
            if (colourType == PngPalette)
                v = quint16(i % entries);
            const bool alpha =
                (colourType == PngGrayAlpha || colourType == PngRgba) && c == channels - 1;
            if (alpha)
                v = i % 3 == 0 ? 0 : i % 3 == 1 ? quint16(maximum / 2 + 1) : maximum;
            png.samples.append(v);
        }
    }
    if (transparency && colourType == PngPalette) {
        for (int e = 0; e < entries; ++e)
            png.trns.append(e % 3 == 0 ? 0 : e % 3 == 1 ? 128 : 255);
    } else if (transparency && (colourType == PngGray || colourType == PngRgb)) {
        for (int c = 0; c < channels; ++c)
            png.trns.append(png.samples[3 * channels + c]);
    }
    return png;
}

const char* colourTypeName(int colourType)
{
    switch (colourType) {
    case PngGray:
        return "gray";
    case PngRgb:
        return "RGB";
    case PngPalette:
        return "palette";
    case PngGrayAlpha:
        return "gray+alpha";
    default:
        return "RGBA";
    }
}

// A 256 x 256 picture of 16 bits a sample in which every channel takes each of the 65536 values
// once, each channel in another order.
PngPicture everySixteenBitValue(int colourType, bool interlaced)
{
    PngPicture png;
    png.width = 256;
    png.height = 256;
    png.colourType = colourType;
    png.bitDepth = 16;
    png.interlaced = interlaced;
    const int channels = pngChannels(colourType);
    for (quint32 i = 0; i < 65536; ++i) {
        for (int c = 0; c < channels; ++c) {
            // odd multipliers permute 0..65535
            png.samples.append(quint16(i * (2 * c + 1) * 40503u + quint32(c) * 12345u));
        }
    }
    return png;
}

// What reading `bytes` writes to the process's standard error, where libpng's own handlers would
// print.
QByteArray standardErrorOfReading(const QByteArray& bytes, PictureFile& file)
{
    return standardstreams::writtenBy([&] { file = picturefile::ReadPictureBytes(bytes, kRoomy); })
        .err;
}

// Where the chunk of `type` starts in a PNG (its length field), and where its check value is.
qsizetype chunkAt(const QByteArray& png, const char* type)
{
    return png.indexOf(QByteArray(type, 4)) - 4;
}
qsizetype checkValueOf(const QByteArray& png, const char* type)
{
    const qsizetype at = chunkAt(png, type);
    return at + 8 + qFromBigEndian<quint32>(png.constData() + at);
}

} // namespace

class TestPngKinds : public QObject {
    Q_OBJECT

    FixtureFolder m_dir;

    // The file read from disk and from memory: both must give the expected picture whole.
    void checkReads(const PngPicture& png)
    {
        const QByteArray bytes = encodePng(png);
        const QImage expected = expectedPicture(png);
        const PictureFile fromFile =
            picturefile::ReadPictureFile(m_dir.write(bytes, QStringLiteral("kind.png")), kRoomy);
        const PictureFile fromMemory = picturefile::ReadPictureBytes(bytes, kRoomy);
        for (const PictureFile* file : {&fromFile, &fromMemory}) {
            QVERIFY2(file->ok(), qPrintable(file->detail));
            QCOMPARE(file->format, picturefile::PictureFormat::Png);
            QCOMPARE(file->image.format(), QImage::Format_RGB32);
            QCOMPARE(file->damage, picturefile::Damage::None);
            QCOMPARE(file->channelBits, png.bitDepth == 16 ? 16 : 8);
            // Read raw: QImage::pixel() would hide a pixel that is not opaque.
            for (int y = 0; y < expected.height(); ++y) {
                const QRgb* got = reinterpret_cast<const QRgb*>(file->image.constScanLine(y));
                for (int x = 0; x < expected.width(); ++x) {
                    if (got[x] != expected.pixel(x, y))
                        QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is #%3, expected #%4")
                                             .arg(x)
                                             .arg(y)
                                             .arg(got[x], 8, 16, QLatin1Char('0'))
                                             .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'))));
                }
            }
        }
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void kinds_data()
    {
        QTest::addColumn<int>("colourType");
        QTest::addColumn<int>("bitDepth");
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<bool>("transparency");
        const struct {
            int colourType;
            QList<int> depths;
        } kinds[] = {{PngGray, {1, 2, 4, 8, 16}},
                     {PngRgb, {8, 16}},
                     {PngPalette, {1, 2, 4, 8}},
                     {PngGrayAlpha, {8, 16}},
                     {PngRgba, {8, 16}}};
        for (const auto& kind : kinds) {
            const bool ownAlpha = kind.colourType == PngGrayAlpha || kind.colourType == PngRgba;
            for (int depth : kind.depths) {
                for (bool interlaced : {false, true}) {
                    for (bool transparency : {false, true}) {
                        if (ownAlpha && !transparency)
                            continue;
                        const QByteArray name = QByteArray(colourTypeName(kind.colourType)) + ' '
                                                + QByteArray::number(depth) + "-bit"
                                                + (interlaced ? ", interlaced" : "")
                                                + (transparency && !ownAlpha ? ", tRNS" : "");
                        QTest::newRow(name.constData())
                            << kind.colourType << depth << interlaced << transparency;
                    }
                }
            }
        }
    }

    void kinds()
    {
        QFETCH(int, colourType);
        QFETCH(int, bitDepth);
        QFETCH(bool, interlaced);
        QFETCH(bool, transparency);
        checkReads(kindOf(colourType, bitDepth, interlaced, transparency));
    }

    // Damaged files keep the verdict they always had: whatever spoils the pixel data or the end of
    // the file refuses it with libpng's reason, except for a file that lacks only part of the end
    // chunk's check value (always the same bytes); what libpng steps over opens whole.
    void damaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("detail");
        const QByteArray png = encodePng(kindOf(PngRgb, 8, true, false));
        const int none = int(picturefile::Failure::None);
        const int undecodable = int(picturefile::Failure::Undecodable);
        QTest::newRow("the last byte missing") << png.left(png.size() - 1) << none << "";
        QTest::newRow("the last 3 bytes missing") << png.left(png.size() - 3) << none << "";
        QTest::newRow("the end chunk's check value missing")
            << png.left(png.size() - 4) << undecodable << "File ends too soon";
        QTest::newRow("cut inside the pixel data")
            << png.left(chunkAt(png, "IDAT") + 20) << undecodable << "File ends too soon";
        QByteArray badCheck = png;
        badCheck[checkValueOf(png, "IDAT")] = char(badCheck[checkValueOf(png, "IDAT")] ^ 1);
        QTest::newRow("a wrong check value of the pixel data")
            << badCheck << undecodable << "IDAT: CRC error";
        QByteArray badText = pngChunk("tEXt", QByteArray("Title\0x", 7));
        badText[badText.size() - 1] = char(badText[badText.size() - 1] ^ 1);
        QTest::newRow("a text chunk with a wrong check value")
            << QByteArray(png).insert(chunkAt(png, "IEND"), badText) << none << "";
    }

    void damaged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, failure);
        QFETCH(QString, detail);
        PictureFile file;
        QCOMPARE(standardErrorOfReading(bytes, file), QByteArray());
        QCOMPARE(int(file.failure), failure);
        QCOMPARE(file.detail, detail);
        if (failure == int(picturefile::Failure::None))
            QVERIFY(file.ok());
    }

    // A read that fails is the system's error, not a damaged file: here the bytes come from a
    // pipe, on which every read at an offset fails.
    void readError()
    {
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        const auto source = picturefile::PictureSource::file(ends[0], 1000);
        const PictureFile file = picturefile::ReadPng(source, kRoomy);
        const PictureFile size = picturefile::ReadPngSize(source);
        ::close(ends[0]);
        ::close(ends[1]);
        for (const PictureFile* read : {&file, &size}) {
            QCOMPARE(read->failure, picturefile::Failure::CannotRead);
            QCOMPARE(read->systemError, ESPIPE);
        }
    }

    // The reduction of 16-bit samples, checked on every value in every channel.
    void everySixteenBitValue_data()
    {
        QTest::addColumn<int>("colourType");
        QTest::addColumn<bool>("interlaced");
        QTest::newRow("gray") << int(PngGray) << false;
        QTest::newRow("gray, interlaced") << int(PngGray) << true;
        QTest::newRow("RGB") << int(PngRgb) << false;
        QTest::newRow("RGBA, interlaced") << int(PngRgba) << true;
    }

    void everySixteenBitValue()
    {
        QFETCH(int, colourType);
        QFETCH(bool, interlaced);
        checkReads(::everySixteenBitValue(colourType, interlaced));
    }
};

QTEST_GUILESS_MAIN(TestPngKinds)
#include "tst_png_kinds.moc"
