// SPDX-License-Identifier: MIT
#pragma once
// Pixel access to a picture box's persistent bitmap (its PictureSurface).
#include "tintwise/platform/Colour.h"

#include <QImage>
#include <QRect>

class PictureSurface;

// A drawing context on one picture surface's persistent bitmap. Reads see the picture and every mark
// drawn so far; writes persist until the box's drawing is cleared. Writes are collected as a dirty
// area that the box's Refresh repaints.
class DeviceContext {
public:
    explicit DeviceContext(PictureSurface& surface) : m_surface(surface) { }

    PictureSurface& surface() const { return m_surface; }
    // The persistent bitmap under the surface's marks.
    const QImage& bitmap() const;
    // Direct access for whole-surface kernels; a kernel that writes reports what it changed with
    // markDirty so Refresh repaints it.
    QImage& writableBitmap();
    void markDirty(const QRect& area) { m_dirty |= area; }
    QRect takeDirty();

private:
    PictureSurface& m_surface;
    QRect m_dirty;
};

using HDC = DeviceContext*;

// 0x00BBGGRR at (x, y) as it is seen (a mark where one is shown), or CLR_INVALID outside the bitmap.
COLORREF GetPixel(HDC dc, int x, int y);
// Sets the pixel and returns the colour set, or CLR_INVALID (and changes nothing) outside the bitmap.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
