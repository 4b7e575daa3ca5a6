// SPDX-License-Identifier: MIT
#include "PictureLoadingBmp.h"

#include <algorithm>

namespace {

constexpr qint64 kFileHeaderSize = 14;
constexpr qint64 kCoreHeaderSize = 12;   // the old 16-bit header
constexpr qint64 kInfoHeaderSize = 40;
constexpr qint64 kV4HeaderSize = 108;
constexpr quint32 kCompressionNone = 0;
constexpr quint32 kCompressionBitFields = 3;

// Built byte by byte, so neither the alignment of p nor the byte order of the machine matters.
// Each byte is made unsigned first, because shifting one of 128 or more by 24 would not fit a
// signed int.
quint32 le32(const uchar* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const uchar* p)
{
    return quint16(p[0] | p[1] << 8);
}

} // namespace

// Width and height may already be filled in when a header is turned down, so they count only once
// valid is set.
BmpLayout InspectBmp(const uchar* head, qint64 headSize, qint64 fileSize)
{
    BmpLayout layout;
    // The 4 bytes beyond the file header hold the info header's size, which is read before its
    // kind is known.
    if (headSize < kFileHeaderSize + 4 || head[0] != 'B' || head[1] != 'M')
        return layout;
    const qint64 pixelOffset = le32(head + 10);
    const qint64 infoSize = le32(head + 14);
    const uchar* info = head + kFileHeaderSize;

    qint64 bits = 0;
    quint32 compression = kCompressionNone;
    qint64 colours = 0;
    qint64 colourEntrySize = 4;
    if (infoSize == kCoreHeaderSize) {
        if (headSize < kFileHeaderSize + kCoreHeaderSize)
            return layout;
        layout.width = le16(info + 4);
        layout.height = qint16(le16(info + 6));
        bits = le16(info + 10);
        colourEntrySize = 3;
    } else if (infoSize >= kInfoHeaderSize) {
        if (headSize < kFileHeaderSize + kInfoHeaderSize)
            return layout;
        layout.width = qint32(le32(info + 4));
        layout.height = qint32(le32(info + 8));
        bits = le16(info + 14);
        compression = le32(info + 16);
        colours = le32(info + 32);
    } else {
        return layout;
    }
    if (layout.width <= 0 || layout.height == 0 || bits <= 0 || bits > 32)
        return layout;
    layout.topDown = layout.height < 0;
    // The sign only gives the row order. The height is held in 64 bits, so even -2147483648 can be
    // negated.
    layout.height = layout.topDown ? -layout.height : layout.height;
    layout.compressed = compression != kCompressionNone && compression != kCompressionBitFields;
    layout.valid = true;
    // Compressed rows have no fixed length, so rowsInFile is not worked out for them.
    if (layout.compressed)
        return layout;

    // The rows start after the colour table, or at the header's pixel offset when that lies
    // further on (Qt's reader skips forward to it but never back).
    if (bits <= 8 && colours == 0)
        colours = qint64(1) << bits;
    const qint64 headerEnd = kFileHeaderSize + (infoSize >= kV4HeaderSize ? kInfoHeaderSize : infoSize);
    const qint64 tableEnd = headerEnd + (bits <= 8 ? colours * colourEntrySize : 0);
    const qint64 dataStart = std::max(pixelOffset, tableEnd);
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, 16 bytes. If 46 bytes follow dataStart, 46 / 16 gives 2 complete rows; a partial row
    // is not counted.
    const qint64 stride = (layout.width * bits + 31) / 32 * 4;
    const qint64 available = std::max<qint64>(0, fileSize - dataStart);
    layout.rowsInFile = std::min(layout.height, available / stride);
    return layout;
}
