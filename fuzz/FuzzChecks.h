// SPDX-License-Identifier: MIT
#pragma once
// What the fuzz targets share: the limits the picture targets read under (about a megapixel, as
// libjpeg-turbo's own fuzz targets decode, so that every input costs milliseconds and a slow one
// stands out), the way a target reports a broken promise, and quiet.
#include "picturefile/PictureFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace fuzzing {

constexpr picturefile::PictureLimits kFuzzPictureLimits{4096, qint64(1) << 20};

// The fuzzer's input as bytes, without a copy: valid during the call.
inline QByteArray inputBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Stops the target with a message on stderr; libFuzzer saves the input that got here.
[[noreturn]] void fail(const char* what);

// Drops Qt's warnings (its readers warn of every damaged file): thousands a second would only slow
// the run, and the targets check results, not messages.
void silenceQtMessages();

} // namespace fuzzing
