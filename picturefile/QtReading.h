// SPDX-License-Identifier: MIT
#pragma once
// PNG files through Qt's image reader, with the size checked from the header first.
#include "picturefile/PictureFile.h"

namespace picturefile {

class PictureSource;

// The PNG in `source`, read from its start.
PictureFile ReadPng(const PictureSource& source, const PictureLimits& limits);
PictureFile ReadPngSize(const PictureSource& source);

// The allocation limit for Qt's readers: they may work in a wider format (16-bit PNG) before
// the conversion to 32-bit pixels.
int QtAllocationLimitMiB(const PictureLimits& limits);

} // namespace picturefile
