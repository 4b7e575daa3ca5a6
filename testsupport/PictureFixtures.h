// SPDX-License-Identifier: MIT
#pragma once
// Tiny picture files for the tests of the picture reader and of the programs that use it: JPEGs
// written with libjpeg (colour, grayscale, CMYK, progressive, with Exif blocks), BMPs written
// byte by byte, and a compare helper that names the first pixel that differs.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace picturefixtures {

// A temporary folder for a test's crafted files, each written under a name of its own.
class FixtureFolder {
public:
    bool isValid() const { return m_dir.isValid(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    QString path() const { return m_dir.path(); }

    // Writes the bytes to a new file named "<number>-<name>" and gives its path. A fixture that
    // cannot be written ends the test program: nothing after it would mean anything.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("picture.jpg"))
    {
        const QString path = m_dir.filePath(QString::number(++m_files) + QLatin1Char('-') + name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture %s", qPrintable(path));
        return path;
    }

private:
    QTemporaryDir m_dir;
    int m_files = 0;
};

constexpr QRgb kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kYellow = 0xffffff00;

// One colour all over.
inline QImage flatFixture(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// 3 x 2 with a distinct colour in each corner: red, green / blue, yellow; white and black between.
inline QImage cornerFixture()
{
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb colours[2][3] = {{kRed, 0xffffffff, kGreen}, {kBlue, 0xff000000, kYellow}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, colours[y][x]);
    return image;
}

// Smooth, with no symmetry, so any wrongly placed pixel shows.
inline QImage gradientFixture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + 2 * y) % 256));
    return image;
}

// Random pixels: a JPEG of it is large for its size (about 3 bytes a pixel at quality 100), so a
// few hundred pixels a side make a file that is read in several pieces.
inline QImage noiseFixture(int width, int height, quint32 seed = 1)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 state = seed;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, 0xff000000u | (state >> 8));
        }
    return image;
}

enum class JpegKind { Colour, Grayscale, Cmyk };

struct JpegOptions {
    JpegKind kind = JpegKind::Colour;
    bool progressive = false;
    QList<QByteArray> app1; // APP1 payloads written in this order
    int quality = 100;
    bool subsampled = false; // chroma at half the resolution both ways (4:2:0), as cameras write
};

// Encodes at quality 100 without chroma subsampling unless told otherwise, so colours come back
// within a few levels.
// For Cmyk the picture's red, green, blue and alpha bytes are stored as C, M, Y, K as they are,
// i.e. already in Adobe's inverted form.
inline QByteArray encodeJpeg(const QImage& picture, const JpegOptions& options = {})
{
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(picture.width());
    c.image_height = JDIMENSION(picture.height());
    c.input_components = options.kind == JpegKind::Grayscale ? 1
                         : options.kind == JpegKind::Cmyk    ? 4
                                                             : 3;
    c.in_color_space = options.kind == JpegKind::Grayscale ? JCS_GRAYSCALE
                       : options.kind == JpegKind::Cmyk    ? JCS_CMYK
                                                           : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, options.quality, TRUE);
    if (!options.subsampled)
        for (int i = 0; i < c.num_components; ++i)
            c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    if (options.progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    for (const QByteArray& payload : options.app1)
        jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(payload.constData()),
                          unsigned(payload.size()));
    std::vector<JSAMPLE> row(std::size_t(picture.width()) * 4);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            JSAMPLE* out = row.data() + std::size_t(x) * c.input_components;
            if (options.kind == JpegKind::Grayscale) {
                out[0] = JSAMPLE(qRed(p));
            } else {
                out[0] = JSAMPLE(qRed(p));
                out[1] = JSAMPLE(qGreen(p));
                out[2] = JSAMPLE(qBlue(p));
                if (options.kind == JpegKind::Cmyk)
                    out[3] = JSAMPLE(qAlpha(p));
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    const QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

// An APP1 payload: "Exif\0\0" and a TIFF block whose only directory entry is the orientation.
inline QByteArray exifPayload(int orientation, bool bigEndian)
{
    QByteArray tiff;
    auto put16 = [&](int v) {
        if (bigEndian) {
            tiff.append(char(v >> 8));
            tiff.append(char(v));
        } else {
            tiff.append(char(v));
            tiff.append(char(v >> 8));
        }
    };
    auto put32 = [&](quint32 v) {
        if (bigEndian) {
            put16(int(v >> 16));
            put16(int(v & 0xffff));
        } else {
            put16(int(v & 0xffff));
            put16(int(v >> 16));
        }
    };
    tiff.append(bigEndian ? "MM" : "II");
    put16(42);
    put32(8);      // first directory right after the header
    put16(1);      // one entry
    put16(0x0112); // orientation
    put16(3);      // SHORT
    put32(1);      // one value
    put16(orientation);
    put16(0); // padding of the value field
    put32(0); // no next directory
    return QByteArray("Exif\0\0", 6) + tiff;
}

// Byte offset of the last marker `code` (0xFF code) in a JPEG, or -1.
inline qsizetype lastMarker(const QByteArray& jpeg, uchar code)
{
    return jpeg.lastIndexOf(QByteArray("\xff") + char(code));
}

// A progressive JPEG with `scans` scans in all: the last scan of a normal progressive file
// repeated. libjpeg decodes such a file, warning of the odd progression, one pass per scan.
inline QByteArray progressiveWithScans(int scans, const QImage& picture = gradientFixture(16, 16))
{
    JpegOptions options;
    options.progressive = true;
    const QByteArray base = encodeJpeg(picture, options);
    const int baseScans = int(base.count(QByteArray("\xff\xda")));
    const qsizetype lastScan = lastMarker(base, 0xda);
    const QByteArray body = base.left(base.size() - 2); // without the end-of-image marker
    const QByteArray scan = body.mid(lastScan);
    QByteArray out = body;
    for (int i = baseScans; i < scans; ++i)
        out += scan;
    return out + "\xff\xd9";
}

// The same JPEG claiming another size in its frame header.
inline QByteArray withDeclaredSize(QByteArray jpeg, int width, int height)
{
    const qsizetype sof = jpeg.indexOf("\xff\xc0");
    Q_ASSERT(sof >= 0);
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width);
    return jpeg;
}

inline QByteArray encodeWithQt(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// The first pixel whose channels differ by more than `tolerance` (alpha must match exactly), or
// an empty string.
inline QString firstDifference(const QImage& actual, const QImage& expected, int tolerance = 0)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
            if (qAlpha(a) != qAlpha(e) || qAbs(qRed(a) - qRed(e)) > tolerance
                || qAbs(qGreen(a) - qGreen(e)) > tolerance || qAbs(qBlue(a) - qBlue(e)) > tolerance)
                return QStringLiteral("pixel (%1, %2) is #%3, expected #%4")
                    .arg(x)
                    .arg(y)
                    .arg(a, 8, 16, QLatin1Char('0'))
                    .arg(e, 8, 16, QLatin1Char('0'));
        }
    }
    return QString();
}

// ---- BMP files byte by byte

inline void putLe16(QByteArray& b, uint32_t v)
{
    b += char(v & 0xFF);
    b += char(v >> 8 & 0xFF);
}
inline void putLe32(QByteArray& b, uint32_t v)
{
    putLe16(b, v & 0xFFFF);
    putLe16(b, v >> 16);
}

// The file header and 40-byte info header of a BMP whose `extraSize` bytes between header and
// pixels (palette or masks) are followed by `imageBytes` bytes of pixel rows: what the header
// declares, whether or not the rows follow.
inline QByteArray bmpHeaderBytes(int32_t width, int32_t height, int bits, uint32_t compression,
                                 qint64 extraSize, qint64 imageBytes, uint32_t colorsUsed = 0)
{
    QByteArray b = "BM";
    putLe32(b, uint32_t(14 + 40 + extraSize + imageBytes));
    putLe32(b, 0);
    putLe32(b, uint32_t(14 + 40 + extraSize));
    putLe32(b, 40);
    putLe32(b, uint32_t(width));
    putLe32(b, uint32_t(height));
    putLe16(b, 1);
    putLe16(b, uint32_t(bits));
    putLe32(b, compression);
    putLe32(b, uint32_t(imageBytes));
    putLe32(b, 2835);
    putLe32(b, 2835);
    putLe32(b, colorsUsed);
    putLe32(b, 0);
    return b;
}

// A BMP with a 40-byte header: `rows` are the pixel rows as stored (bottom row first unless the
// height is negative), each already padded to 4 bytes; `extra` goes between header and pixels
// (palette or masks).
inline QByteArray bmpFile(int32_t width, int32_t height, int bits, uint32_t compression,
                          const QByteArray& extra, const QByteArray& rows, uint32_t colorsUsed = 0)
{
    return bmpHeaderBytes(width, height, bits, compression, extra.size(), rows.size(), colorsUsed)
           + extra + rows;
}

// Palette entries as a BMP stores them: blue, green, red, 0.
inline QByteArray bmpPalette(const QVector<uint32_t>& rgb)
{
    QByteArray b;
    for (uint32_t c : rgb)
        putLe32(b, c & 0xFFFFFF);
    return b;
}

// A run-length BMP (RLE8) of width x height, each row runs of 255 pixels (fewer at its end) of one
// of 4 palette entries in turn, gray among them: 2 bytes a run, so a large picture makes a small
// file (about 2 MB at 16384 x 16384).
inline QByteArray runLengthBmp(int32_t width, int32_t height)
{
    QByteArray rows;
    rows.reserve(qsizetype(height) * (2 * (width / 255 + 1) + 2) + 2);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; x += 255) {
            rows += char(std::min<int32_t>(255, width - x));
            rows += char((x / 255 + y) % 4);
        }
        rows += QByteArray("\0\0", 2); // the end of the row
    }
    rows += QByteArray("\0\1", 2); // the end of the picture
    return bmpFile(width, height, 8, 1, bmpPalette({0x808080, 0xff0000, 0x00ff00, 0x102030}), rows,
                   4);
}

// An uncompressed BMP, 24 bits or 8 bits with a palette of the picture's colours, stored bottom-up
// as usual or top-down (negative height).
inline QByteArray encodeBmp(const QImage& picture, int bits, bool topDown, quint32 compression = 0)
{
    QList<QRgb> palette;
    if (bits == 8) {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (!palette.contains(picture.pixel(x, y)))
                    palette.append(picture.pixel(x, y));
    }
    const int stride = (picture.width() * bits + 31) / 32 * 4;
    QByteArray rows;
    for (int i = 0; i < picture.height(); ++i) {
        const int y = topDown ? i : picture.height() - 1 - i;
        QByteArray row(stride, '\0');
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (bits == 8) {
                row[x] = char(palette.indexOf(p));
            } else {
                row[3 * x] = char(qBlue(p));
                row[3 * x + 1] = char(qGreen(p));
                row[3 * x + 2] = char(qRed(p));
            }
        }
        rows += row;
    }
    return bmpFile(picture.width(), topDown ? -picture.height() : picture.height(), bits,
                   compression, bmpPalette(QVector<uint32_t>(palette.begin(), palette.end())), rows,
                   uint32_t(palette.size()));
}

// Exif orientations as every viewer shows them, done with Qt's own transformations.
inline QImage orientedWithQt(const QImage& stored, int orientation)
{
    QTransform quarter;
    quarter.rotate(90);
    QTransform threeQuarters;
    threeQuarters.rotate(270);
    switch (orientation) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return stored.mirrored(true, true);
    case 4:
        return stored.mirrored(false, true);
    case 5:
        return stored.transformed(quarter).mirrored(true, false);
    case 6:
        return stored.transformed(quarter);
    case 7:
        return stored.transformed(threeQuarters).mirrored(true, false);
    case 8:
        return stored.transformed(threeQuarters);
    default:
        return stored;
    }
}

} // namespace picturefixtures
