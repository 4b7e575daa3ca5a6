// SPDX-License-Identifier: MIT
#pragma once
// The engine's file reading on the picturefile library: its status codes, its texts and its limit
// for pictures. Internal to the engine.
#include "picturefile/PictureFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace rt {

// A decoded bitmap takes at most this many bytes (width x height x 4); a larger one is refused
// from its header, before anything is decoded.
constexpr int64_t kMaxPixelBytes = int64_t(256) << 20;

picturefile::PictureLimits EnginePictureLimits();

// Reads a whole regular file of at most maxBytes bytes (a FIFO, device or directory is refused
// without blocking). Returns 0 or a RunTime.h status code, with the reason in `error`.
int32_t ReadEngineFile(const QString& path, qint64 maxBytes, QByteArray& out, QString& error);

// The RunTime.h status for what the picture reader found: 0, kBitmapDamaged or a negative code.
// `error` receives the reason of a failure, or of the damage, worded as GetLastBitmapError says, in
// the user's language.
int32_t PictureFileStatus(const picturefile::PictureFile& file, QString& error);

} // namespace rt
