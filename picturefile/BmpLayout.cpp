// SPDX-License-Identifier: MIT
#include "picturefile/BmpLayout.h"

#include <algorithm>
#include <limits>

namespace picturefile {
namespace {

constexpr qint64 kFileHeaderSize = 14;
constexpr qint64 kCoreHeaderSize = 12; // the old 16-bit header
constexpr qint64 kInfoHeaderSize = 40;
constexpr qint64 kOs2HeaderSize = 64;
constexpr qint64 kV4HeaderSize = 108; // the first header that holds the colour masks
constexpr qint64 kV5HeaderSize = 124;
constexpr qint64 kColourMasksSize = 12; // red, green and blue, 32 bits each
constexpr quint32 kCompressionNone = 0;
constexpr quint32 kCompressionRle8 = 1;
constexpr quint32 kCompressionRle4 = 2;
constexpr quint32 kCompressionBitFields = 3;

quint32 le32(const uchar* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const uchar* p)
{
    return quint16(p[0] | p[1] << 8);
}

// The headers that are read: the old one, the info header, its OS/2 twin and versions 4 and 5.
// Other sizes (the rare 52- and 56-byte ones among them) are not.
bool knownHeader(qint64 infoSize)
{
    return infoSize == kCoreHeaderSize || infoSize == kInfoHeaderSize || infoSize == kOs2HeaderSize
           || infoSize == kV4HeaderSize || infoSize == kV5HeaderSize;
}

// The combinations of bit depth and compression that are read.
bool readable(qint64 bits, quint32 compression, quint16 planes)
{
    if (planes != 1)
        return false;
    switch (compression) {
    case kCompressionNone:
        return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kCompressionRle8:
        return bits == 8;
    case kCompressionRle4:
        return bits == 4;
    case kCompressionBitFields:
        return bits == 16 || bits == 32;
    default:
        return false;
    }
}

// The 32-bit value at `offset`, 0 when the head ends before it (the file then ends before its
// pixels, and is refused for that).
quint32 le32At(const uchar* head, qint64 headSize, qint64 offset)
{
    return offset + 4 <= headSize ? le32(head + offset) : 0;
}

} // namespace

BmpLayout InspectBmp(const uchar* head, qint64 headSize, qint64 fileSize)
{
    BmpLayout layout;
    if (headSize < kFileHeaderSize + 4 || head[0] != 'B' || head[1] != 'M')
        return layout;
    const qint64 pixelOffset = le32(head + 10);
    const qint64 infoSize = le32(head + 14);
    const uchar* info = head + kFileHeaderSize;

    qint64 bits = 0;
    quint16 planes = 1;
    quint32 compression = kCompressionNone;
    qint64 colours = 0;
    if (infoSize == kCoreHeaderSize) {
        if (headSize < kFileHeaderSize + kCoreHeaderSize)
            return layout;
        // Both sides are signed 16-bit numbers here: a negative height stores the rows top-down,
        // and a width of 32768 or more is a negative one.
        layout.declaredWidth = qint16(le16(info + 4));
        layout.declaredHeight = qint16(le16(info + 6));
        planes = le16(info + 8);
        bits = le16(info + 10);
        layout.paletteEntryBytes = 3;
    } else if (infoSize >= kInfoHeaderSize) {
        if (headSize < kFileHeaderSize + kInfoHeaderSize)
            return layout;
        layout.declaredWidth = qint32(le32(info + 4));
        layout.declaredHeight = qint32(le32(info + 8));
        planes = le16(info + 12);
        bits = le16(info + 14);
        compression = le32(info + 16);
        colours = le32(info + 32);
    } else {
        return layout;
    }
    layout.valid = true;
    // A negative height stores the rows top-down; the most negative one has no positive twin.
    layout.sizeValid = layout.declaredWidth > 0 && layout.declaredHeight != 0
                       && layout.declaredHeight != std::numeric_limits<qint32>::min();
    if (!layout.sizeValid)
        return layout;
    layout.width = layout.declaredWidth;
    layout.topDown = layout.declaredHeight < 0;
    layout.height = layout.topDown ? -layout.declaredHeight : layout.declaredHeight;
    if (!knownHeader(infoSize) || !readable(bits, compression, planes))
        return layout;
    layout.bits = int(bits);
    layout.runLength = compression == kCompressionRle8 || compression == kCompressionRle4;

    // The whole info header comes first, then, for bit fields under a header too short to hold
    // them, the three colour masks; the palette follows, and the rows never start before it ends,
    // whatever the pixel offset says.
    const bool bitFields = compression == kCompressionBitFields;
    const qint64 trailingMasks = bitFields && infoSize < kV4HeaderSize ? kColourMasksSize : 0;
    const qint64 headerEnd = kFileHeaderSize + infoSize + trailingMasks;
    if (bitFields) {
        const qint64 at = infoSize < kV4HeaderSize ? kFileHeaderSize + infoSize
                                                   : kFileHeaderSize + kInfoHeaderSize;
        layout.masks = {le32At(head, headSize, at), le32At(head, headSize, at + 4),
                        le32At(head, headSize, at + 8)};
        // A mask of all 32 bits, for a colour or (in the headers that hold one) for alpha, is
        // not read.
        const quint32 alpha = infoSize >= kV4HeaderSize ? le32At(head, headSize, at + 12) : 0;
        const quint32 all = std::numeric_limits<quint32>::max();
        if (layout.masks.red == all || layout.masks.green == all || layout.masks.blue == all
            || alpha == all)
            return layout;
    } else if (bits == 16) {
        layout.masks = {0x7c00, 0x03e0, 0x001f};
    } else if (bits == 32) {
        layout.masks = {0xff0000, 0x00ff00, 0x0000ff};
    }
    layout.supported = true;

    // The palette holds the colour count of the header (0: as many as the bit depth can index),
    // but never more than the bit depth can index nor more than fit before the pixel offset, when
    // that offset lies after the headers.
    layout.paletteStart = headerEnd;
    if (bits <= 8) {
        const qint64 fullPalette = qint64(1) << bits;
        qint64 entries = colours == 0 || colours > fullPalette ? fullPalette : colours;
        // The old header has no colour count: its palette is always full.
        if (infoSize != kCoreHeaderSize && pixelOffset >= headerEnd + layout.paletteEntryBytes)
            entries = std::min(entries, (pixelOffset - headerEnd) / layout.paletteEntryBytes);
        layout.paletteSize = quint32(entries);
    }

    // The rows start after the colour table, or at the header's pixel offset when that lies
    // further on (never before it).
    const qint64 tableEnd = headerEnd + qint64(layout.paletteSize) * layout.paletteEntryBytes;
    layout.dataStart = std::max(pixelOffset, tableEnd);
    layout.dataBytes = std::max<qint64>(0, fileSize - layout.dataStart);
    if (!layout.runLength) {
        layout.stride = (layout.width * bits + 31) / 32 * 4;
        layout.rowsInFile = std::min(layout.height, layout.dataBytes / layout.stride);
    }
    return layout;
}

} // namespace picturefile
