// SPDX-License-Identifier: MIT
#pragma once
// PNG files read with libpng straight into a Format_RGB32 picture, with the size checked from the
// header first.
#include "picturefile/PictureFile.h"

namespace picturefile {

class PictureSource;

// The PNG in `source`, read from its start: every colour type and bit depth (1 to 16 bits),
// palette, transparency and Adam7 interlacing; transparency is ignored (each pixel keeps the
// colour the file stores), a 16-bit file comes back as its 8-bit reduction with channelBits 16.
// A file that libpng cannot read to its end is refused with libpng's reason in `detail`; a palette
// file whose pixels name entries its palette lacks opens with Damage::MissingPixels, those pixels
// in kMissingPixelColour.
PictureFile ReadPng(const PictureSource& source, const PictureLimits& limits);
// The chunks before the pixels only: the size.
PictureFile ReadPngSize(const PictureSource& source);

} // namespace picturefile
