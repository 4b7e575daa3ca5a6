// SPDX-License-Identifier: MIT
#pragma once
// BMP files through Qt's image reader, with the size checked from the header first.
#include "picturefile/PictureFile.h"

namespace picturefile {

class PictureSource;

// `head` holds the first `headSize` bytes of the BMP in `source`.
// A BMP cut short gets the rows it lacks filled, a run-length BMP the pixels it leaves out, both
// in kMissingPixelColour and with a Damage; a BMP that holds no pixel at all is refused.
PictureFile ReadBmp(const PictureSource& source, const uchar* head, qint64 headSize,
                    const PictureLimits& limits);
PictureFile ReadBmpSize(const uchar* head, qint64 headSize, qint64 fileSize);

// The allocation limit for Qt's readers: twice the largest picture in 32-bit pixels, room for a
// reader that works in another format before the conversion to 32-bit pixels.
int QtAllocationLimitMiB(const PictureLimits& limits);

} // namespace picturefile
