// SPDX-License-Identifier: MIT
#include "picturefile/BmpRows.h"

#include "picturefile/PictureFile.h"
#include "picturefile/PictureSource.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace picturefile {
namespace {

constexpr qint64 kPieceBytes = qint64(256) << 10;

// Reads `count` bytes from `offset` on, fewer only at the end of the file; -1 on an error.
qint64 readFully(const PictureSource& source, uchar* data, qint64 count, qint64 offset)
{
    // A short read is not taken for the end of the file: only a read of 0 bytes ends the loop
    // early.
    qint64 done = 0;
    while (done < count) {
        const qint64 got = source.readAt(data + done, count - done, offset + done);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// One stored row into one row of the picture, for each kind of pixel.
void indexedRow(const uchar* in, int bits, const BmpPalette& palette, QRgb* out, qint64 width)
{
    switch (bits) {
    case 8:
        for (qint64 x = 0; x < width; ++x)
            out[x] = palette[in[x]];
        break;
    case 4:
        // The left pixel of a pair sits in the high four bits: the byte 0x3a gives index 3, then
        // 10.
        for (qint64 x = 0; x < width; ++x)
            out[x] = palette[(in[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0f];
        break;
    default:
        // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
        for (qint64 x = 0; x < width; ++x)
            out[x] = palette[(in[x / 8] >> (7 - x % 8)) & 1];
        break;
    }
}

// Blue, green, red in that order: the bytes are the levels.
void bytesRow(const uchar* in, int bytesPerPixel, QRgb* out, qint64 width)
{
    for (qint64 x = 0; x < width; ++x, in += bytesPerPixel)
        out[x] = 0xff000000u | quint32(in[2]) << 16 | quint32(in[1]) << 8 | in[0];
}

// The pixel is put together from its bytes, lowest first, so the masks apply alike on any host
// byte order.
void maskedRow(const uchar* in, int bits, const BmpMaskedColours& colours, QRgb* out, qint64 width)
{
    if (bits == 16) {
        for (qint64 x = 0; x < width; ++x, in += 2)
            out[x] = colours.colour(quint32(in[0]) | quint32(in[1]) << 8);
    } else {
        for (qint64 x = 0; x < width; ++x, in += 4)
            out[x] = colours.colour(quint32(in[0]) | quint32(in[1]) << 8 | quint32(in[2]) << 16
                                    | quint32(in[3]) << 24);
    }
}

} // namespace

// Reads whole stored rows piece by piece, converts each to its place in the picture and fills the
// rest. On a read error it returns at once with the remaining rows unwritten, so the image is then
// not fit for use.
BmpRowsRead DecodeBmpRows(const PictureSource& source, const BmpLayout& layout,
                          const BmpPalette& palette, QImage& image)
{
    BmpRowsRead read;
    const qint64 width = layout.width;
    const qint64 stride = layout.stride;
    // A 24-bit row of 1000 pixels has a stride of 3000, so 87 rows make a piece. A row longer than
    // a piece would divide to 0; the minimum of 1 keeps the loop advancing.
    const qint64 rowsAPiece = std::max<qint64>(1, kPieceBytes / stride);
    std::vector<uchar> piece(std::size_t(std::min(rowsAPiece, layout.rowsInFile) * stride));
    const BmpMaskedColours colours(layout.masks);
    // Taken once, since the non-const bits() detaches a shared image; the row pointers below all
    // build on it.
    uchar* const pixels = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    auto pictureRow = [&](qint64 stored) {
        return reinterpret_cast<QRgb*>(pixels + layout.pictureRow(stored) * bytesPerLine);
    };

    while (read.rows < layout.rowsInFile) {
        const qint64 rows = std::min(rowsAPiece, layout.rowsInFile - read.rows);
        const qint64 got =
            readFully(source, piece.data(), rows * stride, layout.dataStart + read.rows * stride);
        if (got < 0) {
            // errno is picked up before any other call can overwrite it.
            read.error = errno;
            return read;
        }
        // A row cut short is dropped whole: 7000 bytes at stride 3000 give 2 rows, and the third
        // is filled below.
        const qint64 complete = got / stride;
        for (qint64 i = 0; i < complete; ++i) {
            const uchar* in = piece.data() + i * stride;
            QRgb* out = pictureRow(read.rows + i);
            if (layout.bits <= 8)
                indexedRow(in, layout.bits, palette, out, width);
            else if (layout.bits == 24)
                bytesRow(in, 3, out, width);
            else if (layout.bits == 32 && colours.eightBitsEach())
                bytesRow(in, 4, out, width);
            else
                maskedRow(in, layout.bits, colours, out, width);
        }
        // Counted before the loop may end, so that the fill starts right after the last decoded
        // row.
        read.rows += complete;
        if (complete < rows)
            break; // the file is shorter now than when it was measured
    }
    // In a bottom-up picture of height 100 with 60 rows read, stored rows 60 to 99 are picture
    // rows 39 down to 0, so the filled part is at the top.
    for (qint64 stored = read.rows; stored < layout.height; ++stored)
        std::fill_n(pictureRow(stored), width, kMissingPixelColour);
    return read;
}

} // namespace picturefile
