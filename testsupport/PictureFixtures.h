// SPDX-License-Identifier: MIT
#pragma once
// Tiny picture files for the tests of the picture reader and of the programs that use it: JPEGs
// written with libjpeg (colour, grayscale, CMYK, progressive, with Exif blocks), BMPs written
// byte by byte, PNGs written chunk by chunk (every colour type, bit depth, tRNS and interlacing),
// and a compare helper that names the first pixel that differs.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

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

// Pixel values as a BMP stores them, top row first: palette indices for 1, 4 and 8 bits, whole
// pixels for 16, 24 and 32 (for 24, 0xRRGGBB). Packed into rows as the file holds them: the bottom
// row first unless `topDown`, the first pixel in the high bits of a byte of 1- and 4-bit pixels,
// others little-endian, each row padded to 4 bytes with zeros.
inline QByteArray bmpRows(int width, const QList<quint32>& values, int bits, bool topDown)
{
    const int height = int(values.size()) / width;
    const int stride = (width * bits + 31) / 32 * 4;
    QByteArray rows;
    for (int i = 0; i < height; ++i) {
        const int y = topDown ? i : height - 1 - i;
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const quint32 value = values[y * width + x];
            if (bits < 8) {
                const int bit = x * bits;
                const int shift = 8 - bits - bit % 8;
                row[bit / 8] = char(uchar(row[bit / 8]) | (value & ((1u << bits) - 1)) << shift);
            } else {
                for (int byte = 0; byte < bits / 8; ++byte)
                    row[x * bits / 8 + byte] = char(value >> (8 * byte));
            }
        }
        rows += row;
    }
    return rows;
}

// The colour masks that follow the 40-byte header of a bit-field BMP.
inline QByteArray bmpMasks(uint32_t red, uint32_t green, uint32_t blue)
{
    QByteArray b;
    putLe32(b, red);
    putLe32(b, green);
    putLe32(b, blue);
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
    QList<quint32> values;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (bits == 8) {
                if (!palette.contains(p))
                    palette.append(p);
                values.append(quint32(palette.indexOf(p)));
            } else {
                values.append(p & 0xffffff);
            }
        }
    }
    return bmpFile(picture.width(), topDown ? -picture.height() : picture.height(), bits,
                   compression, bmpPalette(QVector<uint32_t>(palette.begin(), palette.end())),
                   bmpRows(picture.width(), values, bits, topDown), uint32_t(palette.size()));
}

// The data of an RLE8 or RLE4 BMP, command by command, with the palette index each command gives
// to the pixels it covers: index(x, y) in stored rows (0 the first in the file), -1 for a pixel
// no command gives. Commands stay within their row.
class BmpRunLengthWriter {
public:
    BmpRunLengthWriter(int width, int height, int bits)
        : m_width(width), m_bits(bits), m_indices(width * height, -1)
    {
    }
    // `count` pixels of `value`; under RLE4 its high and low halves by turns.
    BmpRunLengthWriter& run(int count, uchar value)
    {
        m_bytes += char(count);
        m_bytes += char(value);
        for (int i = 0; i < count; ++i)
            give(m_bits == 4 ? (i % 2 == 0 ? value >> 4 : value & 0x0f) : value);
        return *this;
    }
    // The indices as they are, padded to an even number of bytes.
    BmpRunLengthWriter& absolute(const QList<uchar>& indices)
    {
        m_bytes += '\0';
        m_bytes += char(indices.size());
        QByteArray data;
        for (int i = 0; i < indices.size(); ++i) {
            if (m_bits == 8)
                data += char(indices[i]);
            else if (i % 2 == 0)
                data += char(indices[i] << 4);
            else
                data[data.size() - 1] = char(uchar(data.back()) | indices[i]);
            give(indices[i]);
        }
        if (data.size() % 2 == 1)
            data += '\0';
        m_bytes += data;
        return *this;
    }
    BmpRunLengthWriter& endOfLine()
    {
        m_bytes += QByteArray("\0\0", 2);
        m_x = 0;
        ++m_y;
        return *this;
    }
    BmpRunLengthWriter& jump(int right, int up)
    {
        m_bytes += QByteArray("\0\2", 2);
        m_bytes += char(right);
        m_bytes += char(up);
        m_x += right;
        m_y += up;
        return *this;
    }
    BmpRunLengthWriter& endOfBitmap()
    {
        m_bytes += QByteArray("\0\1", 2);
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }
    int index(int x, int stored) const { return m_indices[stored * m_width + x]; }

private:
    void give(int index)
    {
        Q_ASSERT(m_x < m_width);
        m_indices[m_y * m_width + m_x++] = index;
    }

    int m_width;
    int m_bits;
    QList<int> m_indices;
    QByteArray m_bytes;
    int m_x = 0;
    int m_y = 0;
};

// ---- PNG files chunk by chunk

// The colour types of a PNG header.
enum PngColourType { PngGray = 0, PngRgb = 2, PngPalette = 3, PngGrayAlpha = 4, PngRgba = 6 };

inline int pngChannels(int colourType)
{
    switch (colourType) {
    case PngRgb:
        return 3;
    case PngGrayAlpha:
        return 2;
    case PngRgba:
        return 4;
    default:
        return 1;
    }
}

// What encodePng writes. The samples are the file's own values (0 to 2^bitDepth - 1; a palette
// index for PngPalette), width x height pixels row by row, each pixel's channels in file order
// (gray or red, green, blue, then alpha).
struct PngPicture {
    int width = 1;
    int height = 1;
    int colourType = PngRgb;
    int bitDepth = 8;
    bool interlaced = false; // Adam7
    QList<QRgb> palette;     // a PLTE chunk, when not empty
    // A tRNS chunk, when not empty: the transparent gray (one value) or colour (three values) in
    // the file's bit depth, or one alpha byte per palette entry.
    QList<quint16> trns;
    QList<quint16> samples;
};

// A PNG picture `width` pixels wide of the samples given, as many rows as they fill.
inline PngPicture pngPicture(int width, int colourType, int bitDepth, const QList<quint16>& samples)
{
    PngPicture png;
    png.width = width;
    png.height = int(samples.size()) / (width * pngChannels(colourType));
    png.colourType = colourType;
    png.bitDepth = bitDepth;
    png.samples = samples;
    return png;
}

inline void putBe32(QByteArray& b, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b += char(v >> shift & 0xFF);
}

// One chunk: its length, type, data and check value (CRC-32 of type and data); with `wrongCheck`,
// a check value one bit off.
inline QByteArray pngChunk(const char* type, const QByteArray& data, bool wrongCheck = false)
{
    QByteArray chunk;
    putBe32(chunk, quint32(data.size()));
    const QByteArray typeAndData = QByteArray(type, 4) + data;
    chunk += typeAndData;
    const quint32 check = quint32(crc32(0, reinterpret_cast<const Bytef*>(typeAndData.constData()),
                                        uInt(typeAndData.size())));
    putBe32(chunk, check ^ (wrongCheck ? 1u : 0u));
    return chunk;
}

// The pixels of row y from column x0 on, every dx-th, packed as the file stores them after the
// filter type byte (0: none).
inline QByteArray pngRow(const PngPicture& png, int y, int x0, int dx)
{
    const int channels = pngChannels(png.colourType);
    QByteArray row(1, '\0');
    quint32 bits = 0;
    int bitCount = 0;
    for (int x = x0; x < png.width; x += dx) {
        for (int c = 0; c < channels; ++c) {
            const quint16 v = png.samples[(qsizetype(y) * png.width + x) * channels + c];
            if (png.bitDepth == 16) {
                row += char(v >> 8);
                row += char(v & 0xFF);
                continue;
            }
            bits = bits << png.bitDepth | v;
            bitCount += png.bitDepth;
            if (bitCount == 8) {
                row += char(bits);
                bits = 0;
                bitCount = 0;
            }
        }
    }
    if (bitCount > 0)
        row += char(bits << (8 - bitCount));
    return row;
}

// A PNG of `width` x `height` pixels of colour type `colourType` at `bitDepth` bits a sample, from
// its rows as stored (each led by its filter byte; an interlaced file's seven passes one after the
// other), all in one IDAT chunk; `chunks` go between the header and the pixels.
inline QByteArray pngFile(int width, int height, int bitDepth, int colourType,
                          const QByteArray& rows, const QByteArray& chunks = {},
                          bool interlaced = false)
{
    QByteArray header;
    putBe32(header, quint32(width));
    putBe32(header, quint32(height));
    header += char(bitDepth);
    header += char(colourType);
    header += QByteArray(2, '\0'); // deflate, adaptive filtering
    header += char(interlaced ? 1 : 0);

    QByteArray compressed(qsizetype(compressBound(uLong(rows.size()))), '\0');
    uLongf compressedSize = uLongf(compressed.size());
    if (compress(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize,
                 reinterpret_cast<const Bytef*>(rows.constData()), uLong(rows.size()))
        != Z_OK)
        qFatal("cannot compress a PNG fixture");
    compressed.truncate(qsizetype(compressedSize));

    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + chunks
           + pngChunk("IDAT", compressed) + pngChunk("IEND", {});
}

// The PNG file of `png`: signature, IHDR, PLTE, tRNS, one IDAT, IEND. Interlaced files store the
// seven Adam7 passes one after the other; a pass without pixels stores no row.
inline QByteArray encodePng(const PngPicture& png)
{
    QByteArray raw;
    if (png.interlaced) {
        static const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& pass : passes) {
            if (pass[0] >= png.width)
                continue;
            for (int y = pass[1]; y < png.height; y += pass[3])
                raw += pngRow(png, y, pass[0], pass[2]);
        }
    } else {
        for (int y = 0; y < png.height; ++y)
            raw += pngRow(png, y, 0, 1);
    }

    QByteArray chunks;
    if (!png.palette.isEmpty()) {
        QByteArray entries;
        for (QRgb c : png.palette) {
            entries += char(qRed(c));
            entries += char(qGreen(c));
            entries += char(qBlue(c));
        }
        chunks += pngChunk("PLTE", entries);
    }
    if (!png.trns.isEmpty()) {
        QByteArray trns;
        for (quint16 v : png.trns) {
            if (png.colourType != PngPalette)
                trns += char(v >> 8);
            trns += char(v & 0xFF);
        }
        chunks += pngChunk("tRNS", trns);
    }
    return pngFile(png.width, png.height, png.bitDepth, png.colourType, raw, chunks,
                   png.interlaced);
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
