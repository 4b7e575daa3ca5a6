// SPDX-License-Identifier: MIT
// The size read from the headers alone, checked against the full read: whenever both succeed,
// they agree on the kind of file and on the upright size.
#include "fuzz/FuzzChecks.h"
#include "picturefile/PictureFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace picturefile;
    const QByteArray bytes = fuzzing::inputBytes(data, size);
    const PictureFile header = ReadPictureBytesSize(bytes);
    if (!header.image.isNull())
        fuzzing::fail("the size read made a picture");
    if (header.failure != Failure::None)
        return 0;
    if (header.width <= 0 || header.height <= 0)
        fuzzing::fail("a size read that succeeded with no size");
    // Pictures over the limits are not decoded: the full read would only refuse them.
    if (CheckPictureSize(header.width, header.height, fuzzing::kFuzzPictureLimits) != Failure::None)
        return 0;
    const PictureFile full = ReadPictureBytes(bytes, fuzzing::kFuzzPictureLimits);
    if (!full.ok())
        return 0;
    if (full.format != header.format)
        fuzzing::fail("the size read and the full read see different formats");
    if (full.width != header.width || full.height != header.height)
        fuzzing::fail("the size read and the full read disagree on the size");
    return 0;
}
