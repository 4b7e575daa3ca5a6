// SPDX-License-Identifier: MIT
#pragma once
// A picture box: a borderless widget in pixel scale that can hold a picture, keep a persistent
// bitmap that drawing goes to (and the screen is repainted from), size itself to its picture, and
// serve as a container for other controls.
//
// Pixel scale: the box's position, its size and the pointer positions it reports are device pixels
// of the screen, and its bitmap is drawn one pixel per device pixel, whatever the screen's scale
// factor. The box keeps its device geometry itself; its logical geometry, as Qt lays it out, is the
// smallest that holds those device pixels. A logical geometry set from outside (the form's layout)
// is taken over as the device pixels Qt gives it.
#include "tintwise/platform/DeviceContext.h"
#include "tintwise/platform/PictureSurface.h"

#include "appsupport/DeviceGeometry.h"
#include "appsupport/DevicePixels.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Gives the box a picture (a null image removes it). Earlier drawing is discarded; a self-sizing
    // box takes the picture's size.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_surface.picture(); }
    bool hasPicture() const { return m_surface.hasPicture(); }
    // Lets go of the picture and of the persistent bitmap, and changes nothing else: the box keeps
    // its size, its place and its marks, and paints its background until it is given a picture
    // again. For handing the picture's memory over to the next one.
    void releasePicture();

    // Removes everything drawn on the box, marks included; its picture stays.
    void Cls();
    HDC hDC() { return &m_dc; }
    // Repaints what was drawn since the last refresh, where it is visible.
    void Refresh();

    void setAutoRedraw(bool on);
    void setAutoSize(bool on);
    void setBackColor(const QColor& colour);

    // Device pixels; left and top in the container's device pixels.
    float Left() const { return float(deviceGeometry().x()); }
    float Top() const { return float(deviceGeometry().y()); }
    float Width() const { return float(deviceGeometry().width()); }
    float Height() const { return float(deviceGeometry().height()); }
    void setLeft(float left);
    void setTop(float top);
    void setWidth(float width);
    void setHeight(float height);
    void Move(float left, float top);
    // The box's place in its container and its size, in device pixels.
    QRect deviceGeometry() const;
    // Where the box's pixel (0, 0) lies, in device pixels of its window.
    QPoint deviceOrigin() const;

    // The persistent bitmap as it is seen: the picture, what was drawn on it and the marks shown
    // over it. Composed into a copy while marks are shown.
    QImage bitmap() const { return m_surface.bitmap(); }
    // The persistent bitmap under the marks.
    const QImage& baseBitmap() const { return m_surface.baseBitmap(); }
    // Gives the box its own copy of the base bitmap first if it still shares the picture's.
    QImage& writableBitmap() { return m_surface.writableBitmap(); }
    // The marks drawn over the base bitmap; cleared by Cls and by a new picture. Whoever shows more
    // columns of it reports them with hDC()->markDirty so that Refresh repaints them.
    MarkPlane& marks() { return m_surface.marks(); }
    const MarkPlane& marks() const { return m_surface.marks(); }

signals:
    // Button state: 1 left, 2 right, 4 middle, or-ed. Shift state: 1 Shift, 2 Ctrl, 4 Alt.
    // x and y are in the box's own device pixels.
    void MouseDown(int16_t button, int16_t shift, float x, float y);
    void MouseMove(int16_t button, int16_t shift, float x, float y);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect visibleArea() const;
    DeviceGeometry currentGeometry() const;
    DevicePixelMap pixelMap() const;
    QPoint containerOrigin() const;
    QSize containerSize() const;
    void setDeviceGeometry(const QRect& device);
    void followLogicalGeometry();
    void fitBitmapToBox();
    void claimOpacity();
    bool onEdgeBeyondPixels(const QMouseEvent& event, QPointF at) const;
    PictureBox* boxUnder(QPointF at) const;
    bool passOn(QMouseEvent* event, QPointF at);
    std::optional<QPointF> pointerOnOwnPixels(QMouseEvent* event);
    void resetBitmap();

    // The device geometry as last set or followed; when the logical geometry or the scale factor
    // changed from outside, the current one is taken anew from the logical one (currentGeometry)
    // and kept at the next move, resize or change of screen.
    DeviceGeometry m_geometry;

    // The box inside that the pointer was passed on to at a press, until the release.
    QPointer<PictureBox> m_pressedBox;

    PictureSurface m_surface;
    DeviceContext m_dc{m_surface};
    bool m_autoSize = false;
};
