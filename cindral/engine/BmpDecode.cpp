// SPDX-License-Identifier: MIT
// BMP files: BITMAPCOREHEADER (12 bytes) and BITMAPINFOHEADER (40) with its later versions (52, 56,
// 108, 124); 1, 4 and 8 bits through a palette, 16 and 32 bits through bit masks (5-5-5 and 8-8-8
// by default), 24 bits as blue-green-red; RLE8 and RLE4; bottom-up rows, or top-down when the
// height is negative. Alpha is not used. Every read is checked against the file's end: a file cut
// short decodes what it holds, and every pixel it lacks is black.
#include "PictureDecode.h"

#include "RunTime.h"

#include <algorithm>
#include <vector>

namespace rt {
namespace {

constexpr QRgb kMissing = 0xFF000000;  // the colour of pixels a damaged file does not hold

// Values are little-endian and may lie at odd offsets, so they are put together byte by byte: the
// bytes 10 27 (hex) give 0x2710. The result is 32 bits wide, which lets U32 shift the upper half
// by 16 without reaching a sign bit. Neither helper checks bounds; the caller must.
uint32_t U16(const uchar* p) { return p[0] | p[1] << 8; }
uint32_t U32(const uchar* p) { return U16(p) | U16(p + 2) << 16; }

// What Parse learns from the headers. The masks and the palette stay unset when it is called for
// the size alone.
struct BmpInfo {
    // 64 bits wide, so that width times height cannot overflow before DecodeBmp compares it with
    // the limit.
    int64_t width = 0;
    int64_t height = 0;  // rows; always positive here
    bool topDown = false;
    int bits = 0;
    uint32_t compression = 0;
    uint32_t dataOffset = 0;
    uint32_t masks[3] = {0, 0, 0};  // red, green, blue
    // Sized to 2^bits entries for depths up to 8, so an index taken from a row or an RLE code
    // needs no range check.
    std::vector<QRgb> palette;
};

enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// Checks the headers and fills info, in an order where each length check comes before the reads it
// covers. With wantPalette false it stops after validation, which is all ReadBmpHeader needs. On
// failure error holds the text and info may be partly filled.
int32_t Parse(const QByteArray& bytes, bool wantPalette, BmpInfo& info, std::string& error)
{
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const size_t n = static_cast<size_t>(bytes.size());
    // 14 bytes of file header and the smallest info header, 12 bytes. This covers the data offset,
    // the header size and every field of the core form.
    if (n < 14 + 12) {
        error = "The BMP header is cut short.";
        return kRtErrDecode;
    }
    info.dataOffset = U32(d + 10);
    const uint32_t headerSize = U32(d + 14);
    const bool core = headerSize == 12;
    if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108
        && headerSize != 124) {
        error = "This kind of BMP header (" + std::to_string(headerSize) + " bytes) is not supported.";
        return kRtErrUnsupportedFormat;
    }
    // The longer headers need their own check before the fields past byte 26 are read.
    if (n < 14 + size_t(headerSize)) {
        error = "The BMP header is cut short.";
        return kRtErrDecode;
    }
    const uchar* h = d + 14;
    int64_t height;
    if (core) {
        info.width = U16(h + 4);
        height = U16(h + 6);
        info.bits = static_cast<int>(U16(h + 10));
        info.compression = kRgb;
    } else {
        // Read as signed, since a negative height marks top-down rows.
        info.width = static_cast<int32_t>(U32(h + 4));
        height = static_cast<int32_t>(U32(h + 8));
        info.bits = static_cast<int>(U16(h + 14));
        info.compression = U32(h + 16);
    }
    info.topDown = height < 0;
    // Negated in 64 bits: the lowest 32-bit value, -2147483648, has no positive 32-bit
    // counterpart. It becomes 2147483648 here and the INT32_MAX test below refuses it.
    info.height = height < 0 ? -height : height;
    if (info.width <= 0 || info.height <= 0 || info.height > INT32_MAX) {
        error = "The BMP header declares an invalid size.";
        return kRtErrDecode;
    }
    const int b = info.bits;
    const uint32_t c = info.compression;
    // The pairs of compression and depth that the decoders handle. DecodeRow and DecodeRle rely on
    // this list and do not check the depth again.
    const bool ok = (c == kRgb && (b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32))
        || (c == kRle8 && b == 8) || (c == kRle4 && b == 4)
        || ((c == kBitFields || c == kAlphaBitFields) && (b == 16 || b == 32));
    if (!ok) {
        error = "This kind of BMP (" + std::to_string(b) + " bits, compression " + std::to_string(c)
            + ") is not supported.";
        return kRtErrUnsupportedFormat;
    }
    // DecodeRle places rows from the bottom only, so it depends on this refusal.
    if (info.topDown && (c == kRle8 || c == kRle4)) {
        error = "The BMP is compressed and top-down, which is invalid.";
        return kRtErrDecode;
    }
    if (!wantPalette)
        return 0;

    size_t tableAt = 14 + headerSize;
    if (c == kBitFields || c == kAlphaBitFields) {
        // In a 40-byte header the masks follow it; later versions hold them inside.
        const size_t masksAt = headerSize == 40 ? tableAt : 14 + 40;
        if (n < masksAt + 12) {
            error = "The BMP colour masks are cut short.";
            return kRtErrDecode;
        }
        for (int i = 0; i < 3; ++i)
            info.masks[i] = U32(d + masksAt + 4 * i);
        if (headerSize == 40)
            tableAt += c == kAlphaBitFields ? 16 : 12;
    } else if (b == 16) {
        info.masks[0] = 0x7C00, info.masks[1] = 0x03E0, info.masks[2] = 0x001F;
    } else if (b == 32) {
        info.masks[0] = 0xFF0000, info.masks[1] = 0xFF00, info.masks[2] = 0xFF;
    }
    if (b <= 8) {
        const size_t full = size_t(1) << b;
        // A core header has no colour count, and reading one at this offset would run past its 12
        // bytes.
        const uint32_t used = core ? 0 : U32(h + 32);
        // Zero means the full table. A count beyond the depth is cut to it as well: 300 declared
        // colours at 8 bits give 256.
        const size_t entries = used == 0 || used > full ? full : used;
        const size_t entrySize = core ? 3 : 4;
        info.palette.assign(full, kMissing);  // indices past the table are black
        for (size_t i = 0; i < entries; ++i) {
            const size_t at = tableAt + i * entrySize;
            // Stops at the end of the file and also where the pixel data start, so pixel bytes are
            // not taken for colours. Three bytes suffice, as the fourth of an entry is not used.
            if (at + 3 > n || at + 3 > info.dataOffset)
                break;
            info.palette[i] = qRgb(d[at + 2], d[at + 1], d[at]);
        }
    }
    return 0;
}

// One channel of a bit-field pixel, scaled from its mask's width to 0..255 with rounding.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    explicit Channel(uint32_t m) : mask(m)
    {
        if (!m)
            return;
        // Finds the lowest set bit. The loop ends because a zero mask has already returned.
        while (!((m >> shift) & 1))
            ++shift;
        // The largest value the channel can hold, which maps to 255; for the mask 0x7C00 the shift
        // is 10 and max is 31.
        max = m >> shift;
    }
    int operator()(uint32_t v) const
    {
        // A channel without a mask reads as 0, and the division below never sees a zero divisor.
        if (!max)
            return 0;
        // Adding half of max rounds to the nearest value: 16 of 31 gives (4080 + 15) / 31 = 132.
        // The product is 64 bits wide because a wide mask times 255 would not fit in 32.
        return static_cast<int>((uint64_t((v & mask) >> shift) * 255 + max / 2) / max);
    }
};

// Decodes the row held in `src` (validBytes of it present) into `dst`; pixels not fully present
// stay as they are.
void DecodeRow(const BmpInfo& info, const Channel ch[3], const uchar* src, size_t validBytes, QRgb* dst)
{
    const int64_t w = info.width;
    // Counts whole pixels only: 10 bytes at 24 bits make 80 / 24 = 3 pixels, and the tenth byte is
    // ignored. The minimum with w keeps row padding from being drawn.
    const int64_t present = std::min<int64_t>(w, static_cast<int64_t>(validBytes * 8 / info.bits));
    switch (info.bits) {
    case 1:
    case 4:
    case 8: {
        const int b = info.bits;
        const int perByte = 8 / b;
        const uint32_t mask = (1u << b) - 1;
        for (int64_t x = 0; x < present; ++x) {
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 gives shift 4 and x =
            // 1 gives shift 0.
            const int shift = 8 - b * static_cast<int>(x % perByte + 1);
            dst[x] = info.palette[(src[x / perByte] >> shift) & mask];
        }
        break;
    }
    case 16:
        for (int64_t x = 0; x < present; ++x) {
            const uint32_t v = U16(src + 2 * x);
            dst[x] = qRgb(ch[0](v), ch[1](v), ch[2](v));
        }
        break;
    case 24:
        for (int64_t x = 0; x < present; ++x)
            dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        break;
    case 32:
        for (int64_t x = 0; x < present; ++x) {
            const uint32_t v = U32(src + 4 * x);
            dst[x] = qRgb(ch[0](v), ch[1](v), ch[2](v));
        }
        break;
    }
}

// RLE8 / RLE4 into `image` (bottom-up). Returns false when the data ends before its end marker.
bool DecodeRle(const BmpInfo& info, const uchar* p, const uchar* end, QImage& image)
{
    const bool four = info.bits == 4;
    const int64_t w = info.width, h = info.height;
    int64_t x = 0, y = 0;  // y counts rows from the bottom
    // Pixels beyond the right edge are dropped, but x still advances, so an overlong run neither
    // wraps into the next row nor writes outside the image.
    auto put = [&](uint32_t index) {
        if (x < w && y < h)
            reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(h - 1 - y)))[x] = info.palette[index];
        ++x;
    };
    // Codes come in byte pairs; a single leftover byte cannot be one and ends the loop.
    while (end - p >= 2) {
        const uint32_t count = p[0], value = p[1];
        p += 2;
        if (count > 0) {  // a run
            // For RLE4 the two halves of the byte alternate, high half first: count 5 with value
            // 0x12 draws 1, 2, 1, 2, 1.
            for (uint32_t i = 0; i < count; ++i)
                put(four ? (i % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            // Ends the row wherever it stands; pixels it did not reach keep the black of the fill.
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return true;
        } else if (value == 2) {  // delta
            if (end - p < 2)
                return false;
            // Moves right and up without drawing, so the skipped pixels stay black.
            x += p[0];
            y += p[1];
            p += 2;
        } else {  // `value` literal pixels, padded to a 16-bit boundary
            // Five RLE4 literals take 3 bytes and are padded to 4.
            const size_t bytes = four ? (value + 1) / 2 : value;
            const size_t padded = (bytes + 1) & ~size_t(1);
            // Only the literals themselves must be present; a literal group is not drawn in part.
            if (static_cast<size_t>(end - p) < bytes)
                return false;
            for (uint32_t i = 0; i < value; ++i)
                put(four ? (i % 2 ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i]);
            // The pad byte may be missing at the end of the file, so the step is capped to keep p
            // from passing end.
            p += std::min(padded, static_cast<size_t>(end - p));
        }
        // Once the top row is passed nothing more can be drawn, so the picture counts as complete
        // even without an end marker.
        if (y >= h)
            return true;
    }
    return false;
}

}  // namespace

bool IsBmp(const QByteArray& bytes) { return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; }

// Applies no size limit: a picture too large for DecodeBmp still reports its size here.
int32_t ReadBmpHeader(const QByteArray& bytes, PictureHeader& header, std::string& error)
{
    BmpInfo info;
    if (const int32_t status = Parse(bytes, false, info, error); status != 0)
        return status;
    header.width = info.width;
    header.height = info.height;
    return 0;
}

int32_t DecodeBmp(const QByteArray& bytes, DecodedPicture& picture, std::string& error)
{
    BmpInfo info;
    if (const int32_t status = Parse(bytes, true, info, error); status != 0)
        return status;
    // Four bytes a pixel in the decoded image. Tested before the narrowing to int and before
    // memory is asked for, since the header alone can declare a huge size.
    if (info.width * info.height > kMaxPixelBytes / 4) {
        error = "The picture is too large (" + std::to_string(info.width) + " x "
            + std::to_string(info.height) + " pixels).";
        return kRtErrTooLarge;
    }
    const int w = static_cast<int>(info.width), h = static_cast<int>(info.height);
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) {
        error = "Not enough memory for the picture.";
        return kRtErrOutOfMemory;
    }
    // Done before decoding, because the decoders leave pixels they have no data for as they are.
    image.fill(kMissing);

    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const size_t n = static_cast<size_t>(bytes.size());
    // Also keeps the subtraction n - dataOffset further down from wrapping around.
    if (info.dataOffset >= n) {
        error = "The file holds no pixel data.";
        return kRtErrDecode;
    }
    bool complete;
    if (info.compression == kRle8 || info.compression == kRle4) {
        complete = DecodeRle(info, d + info.dataOffset, d + n, image);
    } else {
        // Built for every uncompressed file; DecodeRow uses them only at 16 and 32 bits.
        const Channel ch[3] = {Channel(info.masks[0]), Channel(info.masks[1]), Channel(info.masks[2])};
        // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 words,
        // 16 bytes.
        const size_t stride = ((static_cast<size_t>(w) * static_cast<size_t>(info.bits) + 31) / 32) * 4;
        const size_t available = n - info.dataOffset;
        complete = available >= stride * static_cast<size_t>(h);
        for (int row = 0; row < h; ++row) {
            const size_t at = stride * static_cast<size_t>(row);
            if (at >= available)
                break;
            // The first row in the file is the bottom one unless the height was negative.
            const int y = info.topDown ? row : h - 1 - row;
            // The last row present may be partial, so it is passed with the bytes that are really
            // left.
            DecodeRow(info, ch, d + info.dataOffset + at, std::min(stride, available - at),
                      reinterpret_cast<QRgb*>(image.scanLine(y)));
        }
    }
    picture.image = std::move(image);
    picture.damaged = !complete;
    if (!complete)
        error = "The file is damaged: its pixel data end early; the missing part is shown black.";
    return 0;
}

}  // namespace rt
