// SPDX-License-Identifier: MIT
// Tiny picture files in the words of cindral's tests, written by the tree's one writer of each
// format (testsupport/PictureFixtures.h).
#pragma once

#include "testsupport/PictureFixtures.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>

namespace fixtures {

// A header for a picture of width x height at bpp bits, with paletteSize colour-table entries,
// declaring its pixel rows whether or not they follow. A negative height makes a top-down file.
inline QByteArray bmpHeader(qint32 width, qint32 height, int bpp, int paletteSize = 0)
{
    const qint64 rowBytes = ((qint64(width) * bpp + 31) / 32) * 4;
    const qint64 imageBytes = rowBytes * (height < 0 ? -qint64(height) : qint64(height));
    return picturefixtures::bmpHeaderBytes(width, height, bpp, 0, 4 * paletteSize, imageBytes,
                                           quint32(paletteSize));
}

// A 24-bit BMP of the given pixels (row 0 = top row), bottom row first as usual or top-down.
inline QByteArray bmp24(const QImage& picture, bool topDown = false)
{
    return picturefixtures::encodeBmp(picture, 24, topDown);
}

// An 8-bit palette BMP: entry k of the palette is palette[k]; index[y * width + x] picks the colour
// of each pixel (row 0 = top row).
inline QByteArray bmp8(int width, int height, const QList<QRgb>& palette, const QList<int>& index)
{
    const int stride = (width + 3) / 4 * 4;
    QByteArray rows;
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x)
            row[x] = char(index[y * width + x]);
        rows += row;
    }
    return picturefixtures::bmpFile(
        width, height, 8, 0,
        picturefixtures::bmpPalette(QVector<uint32_t>(palette.begin(), palette.end())), rows,
        quint32(palette.size()));
}

inline QByteArray jpeg(const QImage& picture, int quality = 100)
{
    picturefixtures::JpegOptions options;
    options.quality = quality;
    return picturefixtures::encodeJpeg(picture, options);
}

// A JPEG with an Exif block whose orientation tag is the given value (6: the stored picture is
// shown turned a quarter clockwise).
inline QByteArray jpegWithExifOrientation(const QImage& picture, int orientation)
{
    picturefixtures::JpegOptions options;
    options.app1 = {picturefixtures::exifPayload(orientation, false)};
    return picturefixtures::encodeJpeg(picture, options);
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace fixtures
