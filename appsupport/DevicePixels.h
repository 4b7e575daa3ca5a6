// SPDX-License-Identifier: MIT
#pragma once
// Device pixels: the screen's own pixels, `ratio` of them to one of Qt's logical units (a whole
// number such as 2, or a fraction such as 1.5). Widgets are laid out in logical units, so controls
// grow with the screen; a picture is drawn one picture pixel per device pixel, and the positions a
// program sees over it are device pixels.
//
// Qt gives a widget the device pixels between its logical edges times the ratio, each edge rounded
// to the nearest device pixel (halves up). At a fractional ratio a device position need not be a
// whole logical one, so content is placed in a widget by its own device origin, and the widget's
// logical rectangle is the smallest one that holds the content's device pixels. Where that
// rectangle reaches past the content, the widget leaves the pixels there, and the pointer over
// them, to what lies beneath.
#include <QPoint>
#include <QPointF>
#include <QRect>

class QMouseEvent;
class QPainter;
class QWidget;

namespace DevicePixels {

// The device pixels that Qt gives to a logical rectangle.
QRect fromLogical(const QRect& logical, qreal ratio);
// The smallest logical rectangle that reaches over every pixel of `device`: its edges times the
// ratio lie on or outside the device edges. The device pixels Qt gives it include `device`.
QRect logicalCover(const QRect& device, qreal ratio);
// The smallest logical rectangle that reaches over every pixel of `device` and that Qt's hit test
// finds the pointer in on each of them. The pointer on device pixel d lies at logical d / ratio,
// which Qt rounds to a whole unit to find the widget under it: at a ratio of 2 the last pixel of a
// widget's last unit is found in the unit after it.
QRect pointerCover(const QRect& device, qreal ratio);
// Every device pixel that a logical rectangle touches, even in part.
QRect touchedBy(const QRect& logical, qreal ratio);

} // namespace DevicePixels

// How one widget's logical coordinates meet content that the widget draws one unit per device
// pixel. The content's (0, 0) lies at `contentOrigin`, in device pixels of the widget's window.
// The one place where a widget of either program maps pointer positions, repaint areas and its
// painter between the two.
class DevicePixelMap {
public:
    DevicePixelMap(const QWidget& widget, QPoint contentOrigin);
    // Content whose (0, 0) lies where Qt puts the widget's own top-left device pixel.
    explicit DevicePixelMap(const QWidget& widget);
    // The same, from the ratio and the widget's logical position in its window.
    DevicePixelMap(qreal ratio, QPoint widgetInWindow, QPoint contentOrigin);

    qreal ratio() const { return m_ratio; }
    QPoint contentOrigin() const { return m_contentOrigin; }
    // Where the widget's logical origin falls, in device pixels of the content.
    QPointF widgetOrigin() const;

    // The pointer position of an event to the widget, in device pixels of the content.
    QPointF pointer(const QMouseEvent& event) const;
    // The same from the event's two positions: in the widget and in its window (logical units).
    QPointF pointer(QPointF inWidget, QPointF inWindow) const;
    // A logical area of the widget whose repaint shows the content's device rectangle `content`.
    QRect toLogical(const QRect& content) const;
    // The content's device pixels that a logical area of the widget touches.
    QRect toContent(const QRect& logical) const;
    // Sets the painter, open on the widget, to draw in device pixels of the content.
    void paintInContent(QPainter& painter) const;

private:
    qreal m_ratio;
    QPoint m_widgetInWindow; // logical
    QPoint m_contentOrigin;  // device pixels of the window
};
