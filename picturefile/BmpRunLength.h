// SPDX-License-Identifier: MIT
#pragma once
// The pixels of a run-length BMP (RLE8, RLE4), decoded as they are read straight into the picture.
#include "picturefile/BmpColours.h"
#include "picturefile/BmpLayout.h"

#include <QImage>

namespace picturefile {

class PictureSource;

struct BmpRunLengthRead {
    qint64 missingPixels = 0; // pixels the data left out
    int error = 0;            // errno of a read that failed
};

// Writes every pixel of `image` (Format_RGB32, of the layout's size): those the data gives in
// their colours, those it leaves out kMissingPixelColour. Besides the picture it holds a read
// buffer of 64 KiB.
//
// The data is a stream of commands over the stored rows, each row from the left: a run (a count
// and the index it repeats; RLE4 repeats the two indices of its byte by turns), an absolute run
// (0, a count of 3 or more, the indices, and a byte of padding where they end on an odd byte), the
// end of a row (0, 0), the end of the data (0, 1) and a jump (0, 2, right, up). Pixels that a
// run or absolute run would put past the end of its row are dropped; a jump past the right edge
// goes to the last pixel of the row, one past the last row to the last row. Pixels the data jumps
// over or stops short of, at its end or at the end of the file, are left out, as are the pixels
// of a command that the file ends inside.
BmpRunLengthRead DecodeBmpRunLength(const PictureSource& source, const BmpLayout& layout,
                                    const BmpPalette& palette, QImage& image);

} // namespace picturefile
