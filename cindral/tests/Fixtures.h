// SPDX-License-Identifier: MIT
// Tiny picture files made by the tests themselves: BMPs written byte by byte (so the header can
// say things a picture library would never write) and JPEGs encoded by Qt.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>
#include <QtEndian>

#include <cstdint>

namespace fixtures {

inline void putLe16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

inline void putLe32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// File header and BITMAPINFOHEADER for a picture of width x height at bpp bits, with
// paletteSize colour-table entries. A negative height makes a top-down file.
inline QByteArray bmpHeader(qint32 width, qint32 height, int bpp, int paletteSize = 0)
{
    const qint64 rowBytes = ((qint64(width) * bpp + 31) / 32) * 4;
    const qint64 imageBytes = rowBytes * (height < 0 ? -qint64(height) : qint64(height));
    const quint32 dataOffset = 14 + 40 + 4 * paletteSize;
    QByteArray out;
    out.append("BM");
    putLe32(out, quint32(dataOffset + imageBytes));
    putLe32(out, 0);
    putLe32(out, dataOffset);
    putLe32(out, 40);
    putLe32(out, quint32(width));
    putLe32(out, quint32(height));
    putLe16(out, 1);
    putLe16(out, quint16(bpp));
    putLe32(out, 0); // no compression
    putLe32(out, quint32(imageBytes));
    putLe32(out, 2835);
    putLe32(out, 2835);
    putLe32(out, quint32(paletteSize));
    putLe32(out, 0);
    return out;
}

// A 24-bit BMP of the given pixels (row 0 = top row). topDown stores the rows top first with a
// negative height; otherwise bottom row first as usual.
inline QByteArray bmp24(const QImage& picture, bool topDown = false)
{
    const int width = picture.width();
    const int height = picture.height();
    QByteArray out = bmpHeader(width, topDown ? -height : height, 24);
    const int pad = (4 - (width * 3) % 4) % 4;
    for (int k = 0; k < height; ++k) {
        const int y = topDown ? k : height - 1 - k;
        for (int x = 0; x < width; ++x) {
            const QRgb c = picture.pixel(x, y);
            out.append(char(qBlue(c)));
            out.append(char(qGreen(c)));
            out.append(char(qRed(c)));
        }
        out.append(QByteArray(pad, '\0'));
    }
    return out;
}

// An 8-bit palette BMP: entry k of the palette is palette[k]; index[y * width + x] picks the colour
// of each pixel (row 0 = top row).
inline QByteArray bmp8(int width, int height, const QList<QRgb>& palette, const QList<int>& index)
{
    QByteArray out = bmpHeader(width, height, 8, int(palette.size()));
    for (QRgb c : palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    const int pad = (4 - width % 4) % 4;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            out.append(char(index[y * width + x]));
        out.append(QByteArray(pad, '\0'));
    }
    return out;
}

inline QByteArray jpeg(const QImage& picture, int quality = 100)
{
    QByteArray out;
    QImage copy = picture.convertToFormat(QImage::Format_RGB32);
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    copy.save(&buffer, "JPG", quality);
    return out;
}

// The same JPEG with an EXIF block whose orientation tag is the given value (6: the stored picture
// is shown turned a quarter clockwise).
inline QByteArray withExifOrientation(const QByteArray& jpegBytes, quint16 orientation)
{
    QByteArray tiff("II\x2a\x00", 4);
    putLe32(tiff, 8);
    putLe16(tiff, 1);      // one entry
    putLe16(tiff, 0x0112); // Orientation
    putLe16(tiff, 3);      // SHORT
    putLe32(tiff, 1);
    putLe16(tiff, orientation);
    putLe16(tiff, 0);
    putLe32(tiff, 0); // no further directory
    QByteArray app1("\xff\xe1", 2);
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    app1.append(char((body.size() + 2) >> 8));
    app1.append(char((body.size() + 2) & 0xff));
    app1.append(body);
    return jpegBytes.left(2) + app1 + jpegBytes.mid(2);
}

inline QImage solid(int width, int height, QRgb colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace fixtures
