// SPDX-License-Identifier: MIT
#pragma once
// A picture box's pixels, without the widget: the picture it holds, the persistent bitmap that
// drawing goes to (and the screen is repainted from), and the marks shown over that bitmap.
#include "tintwise/marking/MarkPlane.h"

#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

class PictureSurface {
public:
    // Takes the picture (a null image removes it), as 32-bit pixels; the bitmap is not touched
    // until reset.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    // Lets go of the picture and of the bitmap, and changes nothing else.
    void releasePicture();

    void setAutoRedraw(bool on) { m_autoRedraw = on; }
    void setBackColor(const QColor& colour) { m_backColor = colour; }

    // Starts the bitmap afresh and hides the marks: no bitmap without auto-redraw, else the
    // picture (shared until the first pixel is drawn), or without a picture a blank bitmap of
    // `blankSize` in the back colour.
    void reset(QSize blankSize);
    // Removes everything drawn, marks included; the picture stays. A bitmap with pixels of its own
    // of the picture's size is overwritten in place.
    void clear(QSize blankSize);
    // Without a picture, the bitmap follows the box's size; what was drawn stays.
    void fitTo(QSize size);

    // The bitmap as it is seen: the picture, what was drawn on it and the marks shown over it.
    // Composed into a copy while marks are shown.
    QImage bitmap() const;
    // The bitmap under the marks.
    const QImage& baseBitmap() const { return m_bitmap; }
    // Gives the surface its own copy of the bitmap first if it still shares the picture's.
    QImage& writableBitmap();
    MarkPlane& marks() { return m_marks; }
    const MarkPlane& marks() const { return m_marks; }

    // Paints `area` (in the bitmap's pixels) as it is seen, the back colour where the bitmap does
    // not reach.
    void paint(QPainter& painter, const QRect& area) const;

private:
    QImage blankBitmap(QSize size) const;
    bool canReuseBitmap() const;

    QImage m_picture;
    QImage m_bitmap;
    MarkPlane m_marks;
    QColor m_backColor = Qt::white;
    bool m_autoRedraw = false;
};
