// SPDX-License-Identifier: MIT
#pragma once
// PNG and BMP files through Qt's image readers, with the size checked from the header first.
#include "picturefile/PictureFile.h"

namespace picturefile {

class PictureSource;

// The PNG in `source`, read from its start.
PictureFile ReadPng(const PictureSource& source, const PictureLimits& limits);
PictureFile ReadPngSize(const PictureSource& source);

// `head` holds the first `headSize` bytes of the BMP in `source`.
// A BMP cut short gets the rows it lacks filled, a run-length BMP the pixels it leaves out, both
// in kMissingPixelColour and with a Damage; a BMP that holds no pixel at all is refused.
PictureFile ReadBmp(const PictureSource& source, const uchar* head, qint64 headSize,
                    const PictureLimits& limits);
PictureFile ReadBmpSize(const uchar* head, qint64 headSize, qint64 fileSize);

// The allocation limit for Qt's readers: they may work in a wider format (16-bit PNG) before
// the conversion to 32-bit pixels.
int QtAllocationLimitMiB(const PictureLimits& limits);

} // namespace picturefile
