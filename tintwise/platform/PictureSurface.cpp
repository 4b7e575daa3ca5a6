// SPDX-License-Identifier: MIT
#include "tintwise/platform/PictureSurface.h"

#include "picturefile/LargeImage.h"

#include <QPainter>

#include <cstring>

void PictureSurface::setPicture(const QImage& picture)
{
    // Pixel access and the scan read 32-bit pixels a row at a time: a picture of any other format
    // is converted here, once, so that no reader can step past the end of a row.
    const bool readable =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    m_picture =
        picture.isNull() || readable ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

void PictureSurface::releasePicture()
{
    m_picture = QImage();
    m_bitmap = QImage();
}

void PictureSurface::reset(QSize blankSize)
{
    m_marks.hide();
    if (!m_autoRedraw)
        m_bitmap = QImage();
    else if (hasPicture())
        m_bitmap = m_picture; // shared until the first mark is drawn
    else
        m_bitmap = blankBitmap(blankSize);
}

void PictureSurface::clear(QSize blankSize)
{
    m_marks.hide();
    if (m_autoRedraw && hasPicture() && canReuseBitmap()) {
        std::memcpy(m_bitmap.bits(), m_picture.constBits(), size_t(m_picture.sizeInBytes()));
        return;
    }
    reset(blankSize);
}

// On clearing, a bitmap that already has its own pixels of the picture's size and format is
// overwritten in place: for a large picture that saves allocating (and faulting in) a fresh copy
// at every clear.
bool PictureSurface::canReuseBitmap() const
{
    return m_bitmap.isDetached() && m_bitmap.size() == m_picture.size()
           && m_bitmap.format() == m_picture.format()
           && m_bitmap.bytesPerLine() == m_picture.bytesPerLine();
}

void PictureSurface::fitTo(QSize size)
{
    if (!m_autoRedraw || hasPicture() || m_bitmap.size() == size)
        return;
    QImage grown = blankBitmap(size);
    QPainter(&grown).drawImage(0, 0, m_bitmap);
    m_bitmap = grown;
}

QImage PictureSurface::blankBitmap(QSize size) const
{
    QImage blank(size, QImage::Format_RGB32);
    blank.fill(m_backColor);
    return blank;
}

QImage& PictureSurface::writableBitmap()
{
    if (!m_bitmap.isNull() && !m_bitmap.isDetached())
        m_bitmap = picturefile::copyOnLargePages(m_bitmap);
    return m_bitmap;
}

QImage PictureSurface::bitmap() const
{
    if (m_marks.shownArea().intersected(m_bitmap.rect()).isEmpty())
        return m_bitmap;
    QImage seen = m_bitmap.convertToFormat(QImage::Format_RGB32);
    seen.detach();
    m_marks.drawOver(seen, QPoint(0, 0));
    return seen;
}

void PictureSurface::paint(QPainter& painter, const QRect& area) const
{
    const QRect drawn = area & m_bitmap.rect();
    if (drawn != area)
        painter.fillRect(area, m_backColor);
    if (drawn.isEmpty())
        return;
    if (m_marks.shownArea().intersected(drawn).isEmpty()) {
        painter.drawImage(drawn.topLeft(), m_bitmap, drawn);
        return;
    }
    // Only the repainted part is composed: a column while a search shows its marks, the viewport at
    // most.
    QImage seen = m_bitmap.copy(drawn).convertToFormat(QImage::Format_RGB32);
    m_marks.drawOver(seen, drawn.topLeft());
    painter.drawImage(drawn.topLeft(), seen);
}
