// SPDX-License-Identifier: MIT
#include "tintwise/platform/DeviceContext.h"

#include "tintwise/platform/PictureSurface.h"

// Reads and writes single pixels of a picture surface, converting between Qt's QRgb and 0x00BBGGRR
// colours. A read takes the mark at a position if there is one, else the base bitmap's pixel. A
// write changes the base bitmap and joins its pixel to the dirty rectangle, which grows until
// takeDirty hands it over and empties it.
const QImage& DeviceContext::bitmap() const
{
    return m_surface.baseBitmap();
}

QImage& DeviceContext::writableBitmap()
{
    return m_surface.writableBitmap();
}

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
    if (!dc->surface().marks().markAt(x, y, pixel))
        pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour)
{
    // Checked before the bitmap is made writable: a pixel outside costs no copy of the picture.
    const QImage& bitmap = dc->bitmap();
    if (x < 0 || y < 0 || x >= bitmap.width() || y >= bitmap.height())
        return CLR_INVALID;
    QImage& image = dc->writableBitmap();
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] =
        qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    // GetPixel prefers a mark to the bitmap, so one left here would hide the new colour.
    dc->surface().marks().erase(x, y);
    dc->markDirty(QRect(x, y, 1, 1));
    return colour & 0x00FFFFFF;
}
