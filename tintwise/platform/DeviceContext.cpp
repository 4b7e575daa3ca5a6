// SPDX-License-Identifier: MIT
#include "tintwise/platform/DeviceContext.h"

#include "tintwise/platform/PictureBox.h"

const QImage& DeviceContext::bitmap() const
{
    return m_owner.baseBitmap();
}

QImage& DeviceContext::writableBitmap()
{
    return m_owner.writableBitmap();
}

// Hands over the area collected by markDirty and starts an empty one, so the same change is not
// reported twice.
QRect DeviceContext::takeDirty()
{
    const QRect dirty = m_dirty;
    m_dirty = QRect();
    return dirty;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    const QImage& image = dc->bitmap();
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return CLR_INVALID;
    QRgb pixel;
    // A shown mark hides the bitmap; where markAt returns false, pixel is overwritten from the
    // bitmap.
    if (!dc->owner().marks().markAt(x, y, pixel))
        pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour)
{
    QImage& image = dc->writableBitmap();
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return CLR_INVALID;
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] =
        qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    // Without this a mark shown here would still cover the new colour, and GetPixel would return
    // the mark.
    dc->owner().marks().erase(x, y);
    dc->markDirty(QRect(x, y, 1, 1));
    // Clearing the top byte keeps a successful result distinct from CLR_INVALID.
    return colour & 0x00FFFFFF;
}
