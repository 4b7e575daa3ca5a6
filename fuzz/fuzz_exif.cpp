// SPDX-License-Identifier: MIT
// The Exif orientation parser on an APP1 segment's payload: never reads outside it, and always
// answers 0 (no Exif block) or an orientation from 1 to 8.
#include "picturefile/ExifOrientation.h"

#include "fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly `size` bytes, so that a read one byte past the end is caught.
    const auto copy = std::make_unique<std::uint8_t[]>(size);
    if (size > 0)
        std::memcpy(copy.get(), data, size);
    const int orientation = picturefile::ExifOrientationFromApp1(copy.get(), size);
    if (orientation < 0 || orientation > 8)
        fuzzing::fail("an orientation out of range");
    const int fromTiff = picturefile::ExifOrientationFromTiff(copy.get(), size);
    if (fromTiff < 1 || fromTiff > 8)
        fuzzing::fail("an orientation out of range from a TIFF block");
    return 0;
}
