// SPDX-License-Identifier: MIT
#pragma once
// BMP files, decoded here: the headers are checked (size, kind) before a pixel is allocated, and
// the pixels are read straight into the picture.
#include "picturefile/PictureFile.h"

namespace picturefile {

class PictureSource;

// `head` holds the first `headSize` bytes of the BMP in `source`.
// A BMP cut short gets the rows it lacks filled (a row it ends inside included), a run-length BMP
// the pixels it leaves out, both in kMissingPixelColour and with a Damage; a BMP that holds no
// pixel at all is refused.
PictureFile ReadBmp(const PictureSource& source, const uchar* head, qint64 headSize,
                    const PictureLimits& limits);
PictureFile ReadBmpSize(const uchar* head, qint64 headSize, qint64 fileSize);

} // namespace picturefile
