// SPDX-License-Identifier: MIT
#pragma once
// The pixels of one canvas as the engine keeps them: what workers draw into, under a lock, and the
// copy the GUI thread shows. Internal to the engine.

#include <QImage>

#include <mutex>

namespace rt {

constexpr QRgb kCanvasBackground = 0xFFFFFFFF;

// `pixels`, `pen` and the dirty rectangle are guarded by `mutex`; `shown` belongs to the GUI
// thread and is what the widget paints. The members that need the lock take the caller's lock as a
// proof of holding it.
struct CanvasState {
    using Lock = std::unique_lock<std::mutex>;

    std::mutex mutex;
    QImage pixels;         // Format_RGB32; null once the panel is discarded
    uchar* base = nullptr; // pixels.bits(), and its geometry, for the per-point path
    qsizetype bytesPerLine = 0;
    int width = 0, height = 0;
    QRgb pen = 0xFF000000;
    int dirtyLeft = 0, dirtyTop = 0, dirtyRight = 0,
        dirtyBottom = 0; // half-open; empty if right <= left

    QImage shown;

    Lock lock() { return Lock(mutex); }
    bool isHeld(const Lock& held) const { return held.owns_lock() && held.mutex() == &mutex; }

    void setPixels(const Lock& held, QImage image)
    {
        Q_ASSERT(isHeld(held));
        pixels = std::move(image);
        base = pixels.isNull() ? nullptr : pixels.bits();
        bytesPerLine = pixels.bytesPerLine();
        width = pixels.width();
        height = pixels.height();
    }

    void markDirty(const Lock& held, int left, int top, int right, int bottom)
    {
        Q_ASSERT(isHeld(held));
        if (dirtyRight <= dirtyLeft) {
            dirtyLeft = left, dirtyTop = top, dirtyRight = right, dirtyBottom = bottom;
            return;
        }
        if (left < dirtyLeft)
            dirtyLeft = left;
        if (top < dirtyTop)
            dirtyTop = top;
        if (right > dirtyRight)
            dirtyRight = right;
        if (bottom > dirtyBottom)
            dirtyBottom = bottom;
    }
};

} // namespace rt
