// SPDX-License-Identifier: MIT
#pragma once
// Pixel access to a picture box's persistent bitmap.
#include "tintwise/platform/Colour.h"

#include <QImage>
#include <QRect>

class PictureBox;

// A drawing context on one picture box's persistent bitmap. Reads see the picture and every mark
// drawn so far; writes persist until the box's drawing is cleared. Writes are collected as a dirty
// area that the box's Refresh repaints.
class DeviceContext {
public:
    explicit DeviceContext(PictureBox& owner) : m_owner(owner) { }

    PictureBox& owner() const { return m_owner; }
    // The persistent bitmap under the owner's marks.
    const QImage& bitmap() const;
    // Direct access for whole-surface kernels; a kernel that writes reports what it changed with
    // markDirty so Refresh repaints it.
    QImage& writableBitmap();
    void markDirty(const QRect& area) { m_dirty |= area; }
    QRect takeDirty();

private:
    PictureBox& m_owner;
    QRect m_dirty;
};

using HDC = DeviceContext*;

// 0x00BBGGRR at (x, y) as it is seen (a mark where one is shown), or CLR_INVALID outside the bitmap.
COLORREF GetPixel(HDC dc, int x, int y);
// Sets the pixel and returns the colour set, or CLR_INVALID (and changes nothing) outside the bitmap.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
