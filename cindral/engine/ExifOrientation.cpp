// SPDX-License-Identifier: MIT
#include "PictureDecode.h"

#include <cstring>

namespace rt {

// APP1 payload: "Exif\0\0", then a TIFF header (byte order "II" or "MM", 42, offset of IFD0) and
// IFD0's entries of 12 bytes (tag, type, count, value). Orientation is tag 0x0112, a SHORT held in
// the first two bytes of the value field. Every offset is checked against the segment's end.
int ExifOrientationFromApp1(const unsigned char* data, size_t size)
{
    if (!data || size < 6 + 8 || memcmp(data, "Exif\0\0", 6) != 0)
        return 1;
    const unsigned char* tiff = data + 6;
    const size_t n = size - 6;
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little = true;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        little = false;
    else
        return 1;
    auto u16 = [&](size_t at) -> uint32_t {
        return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
    };
    auto u32 = [&](size_t at) -> uint32_t { return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2); };
    if (u16(2) != 42)
        return 1;
    const size_t ifd = u32(4);
    if (ifd > n || n - ifd < 2)
        return 1;
    const size_t count = u16(ifd);
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = ifd + 2 + 12 * i;
        if (entry > n || n - entry < 12)
            return 1;
        if (u16(entry) == 0x0112) {
            const uint32_t value = u16(entry + 8);
            return u16(entry + 2) == 3 && value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}

// Output pixel (x, y) of the upright picture comes from input pixel:
//   1 (x, y)            2 (W-1-x, y)         3 (W-1-x, H-1-y)     4 (x, H-1-y)
//   5 (y, x)            6 (y, H-1-x)         7 (W-1-y, H-1-x)     8 (W-1-y, x)
// where W x H is the stored size; 5 to 8 swap the axes.
QImage ApplyExifOrientation(const QImage& image, int orientation)
{
    if (orientation <= 1 || orientation > 8 || image.isNull())
        return image;
    const int w = image.width(), h = image.height();
    const bool swap = OrientationSwapsAxes(orientation);
    QImage out(swap ? h : w, swap ? w : h, QImage::Format_RGB32);
    if (out.isNull())
        return QImage();
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            int sx = x, sy = y;
            switch (orientation) {
            case 2: sx = w - 1 - x; break;
            case 3: sx = w - 1 - x; sy = h - 1 - y; break;
            case 4: sy = h - 1 - y; break;
            case 5: sx = y; sy = x; break;
            case 6: sx = y; sy = h - 1 - x; break;
            case 7: sx = w - 1 - y; sy = h - 1 - x; break;
            case 8: sx = w - 1 - y; sy = x; break;
            }
            row[x] = reinterpret_cast<const QRgb*>(image.constScanLine(sy))[sx];
        }
    }
    return out;
}

}  // namespace rt
