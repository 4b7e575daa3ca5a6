// SPDX-License-Identifier: MIT
#pragma once
// PNG and BMP files through Qt's image readers, with the size checked from the header first.
#include "picturefile/PictureFile.h"

namespace picturefile {

// The file open on `fd`, read from its start.
PictureFile ReadPng(int fd, const PictureLimits& limits);
PictureFile ReadPngSize(int fd);

// `head` holds the first `headSize` bytes of the file open on `fd`, which has `fileSize` bytes.
// A BMP cut short gets the rows it lacks filled, a run-length BMP the pixels it leaves out, both
// in kMissingPixelColour and with a Damage; a BMP that holds no pixel at all is refused.
PictureFile ReadBmp(int fd, const uchar* head, qint64 headSize, qint64 fileSize,
                    const PictureLimits& limits);
PictureFile ReadBmpSize(const uchar* head, qint64 headSize, qint64 fileSize);

// The allocation limit for Qt's readers: they may work in a wider format (16-bit PNG) before
// the conversion to 32-bit pixels.
int QtAllocationLimitMiB(const PictureLimits& limits);

} // namespace picturefile
