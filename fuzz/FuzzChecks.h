// SPDX-License-Identifier: MIT
#pragma once
// What the fuzz targets share: the limits the picture targets read under (about a megapixel, as
// libjpeg-turbo's own fuzz targets decode, so that every input costs milliseconds and a slow one
// stands out), the way a target reports a broken promise, and quiet.
#include "picturefile/PictureFile.h"

namespace fuzzing {

constexpr picturefile::PictureLimits kFuzzPictureLimits{4096, qint64(1) << 20};

// Stops the target with a message on stderr; libFuzzer saves the input that got here.
[[noreturn]] void fail(const char* what);

// Drops Qt's warnings (its readers warn of every damaged file): thousands a second would only slow
// the run, and the targets check results, not messages.
void silenceQtMessages();

} // namespace fuzzing
