// SPDX-License-Identifier: MIT
#pragma once
// The pixels of a BMP stored as rows one after the other (no compression, or bit fields), read in
// pieces of a bounded size straight into the picture.
#include "picturefile/BmpColours.h"
#include "picturefile/BmpLayout.h"

#include <QImage>

namespace picturefile {

class PictureSource;

struct BmpRowsRead {
    qint64 rows = 0; // complete rows the file supplied, from the first one stored on
    int error = 0;   // errno of a read that failed
};

// Writes every pixel of `image` (Format_RGB32, of the layout's size): the complete rows the file
// supplies in their colours, every other pixel, those of a row the file ends inside included,
// kMissingPixelColour. Besides the picture it holds one piece of the file: at most 256 KiB, or one
// stored row where a row is longer (256 KiB at 65535 pixels of 32 bits).
BmpRowsRead DecodeBmpRows(const PictureSource& source, const BmpLayout& layout,
                          const BmpPalette& palette, QImage& image);

} // namespace picturefile
