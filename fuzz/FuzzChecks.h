// SPDX-License-Identifier: MIT
#pragma once
// What the fuzz targets share: the limits the picture targets read under (about a megapixel, as
// libjpeg-turbo's own fuzz targets decode, so that every input costs milliseconds and a slow one
// stands out), and the way a target reports a broken promise.
#include "picturefile/PictureFile.h"

namespace fuzzing {

constexpr picturefile::PictureLimits kFuzzPictureLimits{4096, qint64(1) << 20};

// Stops the target with a message on stderr; libFuzzer saves the input that got here.
[[noreturn]] void fail(const char* what);

} // namespace fuzzing
