// SPDX-License-Identifier: MIT
#pragma once
// What the headers of a BMP file say about its pixels, read before Qt's reader runs: whether Qt's
// reader can take the file at all, its size for the size check, and how many of its rows the file
// holds (that reader leaves rows it could not read unwritten).
#include <QtGlobal>

namespace picturefile {

struct BmpLayout {
    bool valid = false;       // the headers could be read
    bool sizeValid = false;   // the declared size is one a picture can have
    bool supported = false;   // a bit depth and compression that Qt's reader decodes
    bool runLength = false;   // RLE4 or RLE8: rows cannot be counted from the file size
    qint64 declaredWidth = 0; // as the header says
    qint64 declaredHeight = 0;
    qint64 width = 0;
    qint64 height = 0;     // always positive
    bool topDown = false;  // rows stored from the top (negative height in the header)
    qint64 dataStart = 0;  // where the pixel data begins
    qint64 dataBytes = 0;  // how many bytes of pixel data the file holds
    qint64 rowsInFile = 0; // complete rows the file holds, at most `height` (not run-length)
    // The palette's entries. When the header's colour count says otherwise (more than the bit
    // depth can index, or more than fit before the pixel offset), Qt's reader would read past
    // the palette or refuse the file, so the count is patched to this for it.
    quint32 paletteSize = 0;
    bool paletteAdjusted = false;
};

// Byte offset of the info header's colour count, patched for Qt's reader when paletteAdjusted.
constexpr int kBmpColourCountOffset = 14 + 32;

// `head` holds the first `headSize` bytes of a file of `fileSize` bytes (at least the file header
// and the info header: 70 bytes cover every layout that needs it).
BmpLayout InspectBmp(const uchar* head, qint64 headSize, qint64 fileSize);

} // namespace picturefile
