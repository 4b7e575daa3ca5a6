// SPDX-License-Identifier: MIT
// The picture reader on bytes in memory, every format: a picture comes back whole and in the
// format promised, or refused with a reason; a damage is only ever reported on a picture.
#include "fuzz/FuzzChecks.h"
#include "picturefile/PictureFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace picturefile;
    const QByteArray bytes = fuzzing::inputBytes(data, size);
    const PictureFile file = ReadPictureBytes(bytes, fuzzing::kFuzzPictureLimits);
    if (file.ok()) {
        if (file.failure != Failure::None)
            fuzzing::fail("a picture with a failure");
        if (file.image.format() != QImage::Format_RGB32)
            fuzzing::fail("a picture not in Format_RGB32");
        if (file.image.width() != file.width || file.image.height() != file.height)
            fuzzing::fail("a picture of another size than reported");
        if (CheckPictureSize(file.width, file.height, fuzzing::kFuzzPictureLimits) != Failure::None)
            fuzzing::fail("a picture over the limits");
        // Every pixel is read once: one that was never written holds the fill byte of the memory
        // it was taken from (see FuzzChecks.cpp), so its alpha is not 0xff.
        quint32 alphaOfAll = 0xff000000u;
        for (int y = 0; y < file.image.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(file.image.constScanLine(y));
            for (int x = 0; x < file.image.width(); ++x)
                alphaOfAll &= row[x];
        }
        if (alphaOfAll != 0xff000000u)
            fuzzing::fail("a pixel that is not opaque");
    } else {
        if (file.failure == Failure::None)
            fuzzing::fail("no picture and no failure");
        if (file.damage != Damage::None)
            fuzzing::fail("a damage without a picture");
    }
    return 0;
}
