// SPDX-License-Identifier: MIT
#pragma once
// What the headers of a BMP file say about its pixels, read before any pixel is: whether the file
// is of a kind that is read at all, its size for the size check, where its palette and pixels lie
// and how they are coded, and how many of its rows the file holds.
#include <QtGlobal>

namespace picturefile {

// The bits of a 16- or 32-bit pixel that hold each channel. For a plain 16-bit file they are
// 5-5-5 (the top bit unused), for a plain 24- or 32-bit file 8-8-8 (a fourth byte unused); bit
// fields give their own, and a channel's mask may be of any width, without holes or with them.
struct BmpMasks {
    quint32 red = 0;
    quint32 green = 0;
    quint32 blue = 0;
};

struct BmpLayout {
    bool valid = false;       // the headers could be read
    bool sizeValid = false;   // the declared size is one a picture can have
    bool supported = false;   // a header, bit depth, compression and masks that are read
    bool runLength = false;   // RLE4 or RLE8: rows cannot be counted from the file size
    qint64 declaredWidth = 0; // as the header says
    qint64 declaredHeight = 0;
    qint64 width = 0;
    qint64 height = 0;    // always positive
    bool topDown = false; // rows stored from the top (negative height in the header)

    // The rest holds only for a supported file.
    int bits = 0;      // bits a pixel: 1, 4, 8, 16, 24 or 32
    BmpMasks masks;    // 16 and 32 bits
    qint64 stride = 0; // bytes a stored row takes, padding included (not run-length)
    // The palette: `paletteSize` entries of `paletteEntryBytes` (blue, green, red and, but in the
    // old 12-byte header, a fourth byte) from `paletteStart` on. It holds the colour count of the
    // header (0: as many as the bit depth can index), but never more than the bit depth can index
    // nor more than fit before the pixel offset, when that offset lies after the headers.
    qint64 paletteStart = 0;
    int paletteEntryBytes = 4;
    quint32 paletteSize = 0;
    qint64 dataStart = 0;  // where the pixel data begins
    qint64 dataBytes = 0;  // how many bytes of pixel data the file holds
    qint64 rowsInFile = 0; // complete rows the file holds, at most `height` (not run-length)

    // The picture's row that the stored row `stored` (0 the first in the file) becomes.
    qint64 pictureRow(qint64 stored) const { return topDown ? stored : height - 1 - stored; }
};

// `head` holds the first `headSize` bytes of a file of `fileSize` bytes (at least the file header
// and the info header: 90 bytes cover every layout that needs it, the masks included).
BmpLayout InspectBmp(const uchar* head, qint64 headSize, qint64 fileSize);

} // namespace picturefile
