// SPDX-License-Identifier: MIT
#pragma once
// The orientation tag of a photograph's Exif block: how the stored pixels must be turned to show
// the picture upright.
#include <cstddef>
#include <cstdint>

namespace picturefile {

// Orientation values 1 to 8 as cameras write them (1 = stored upright, 3 = turned 180 degrees,
// 6 = turn 90 degrees clockwise to show, 8 = turn 90 degrees anticlockwise; 2, 4, 5 and 7 add a
// mirror image).
constexpr int kOrientationUpright = 1;

// Reads the orientation from the TIFF structure inside an Exif block (the bytes after "Exif\0\0"
// of an APP1 segment), in either byte order. Every offset is checked against `size`; a missing,
// malformed or out-of-range tag gives kOrientationUpright.
int ExifOrientationFromTiff(const std::uint8_t* tiff, std::size_t size);

// The same for a whole APP1 segment payload: gives 0 when it is no Exif segment at all (so the
// caller can look at the next APP1), otherwise the orientation as above.
int ExifOrientationFromApp1(const std::uint8_t* data, std::size_t size);

} // namespace picturefile
