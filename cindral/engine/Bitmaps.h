// SPDX-License-Identifier: MIT
#pragma once
// Bitmap objects held by the engine, by ID. Internal to the engine.
#include <QImage>

#include <cstdint>
#include <memory>

namespace rt {

struct Bitmap {
    QImage image; // Format_RGB32, already oriented
    bool damaged = false;
};

// The bitmap with that ID, or null; any thread.
std::shared_ptr<const Bitmap> FindBitmap(int32_t bitmapId);

} // namespace rt
