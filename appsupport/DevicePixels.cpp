// SPDX-License-Identifier: MIT
#include "appsupport/DevicePixels.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// A product or quotient of small whole numbers and a ratio such as 1.1 can land a hair beside the
// whole number it stands for; within this it counts as that number.
constexpr double kHair = 1e-9;

int roundedEdge(double edge)
{
    return qRound(edge);
}
int floorEdge(double edge)
{
    return int(std::floor(edge + kHair));
}
int ceilEdge(double edge)
{
    return int(std::ceil(edge - kHair));
}

QRect fromEdges(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

} // namespace

namespace DevicePixels {

// Half-open edges throughout: a rectangle's right edge is left + width.
QRect fromLogical(const QRect& logical, qreal ratio)
{
    return fromEdges(roundedEdge(logical.left() * ratio), roundedEdge(logical.top() * ratio),
                     roundedEdge((logical.left() + logical.width()) * ratio),
                     roundedEdge((logical.top() + logical.height()) * ratio));
}

QRect logicalCover(const QRect& device, qreal ratio)
{
    return fromEdges(floorEdge(device.left() / ratio), floorEdge(device.top() / ratio),
                     ceilEdge((device.left() + device.width()) / ratio),
                     ceilEdge((device.top() + device.height()) / ratio));
}

// The far edges reach past the unit that the hit test rounds the last pixel to as well: at a ratio
// of 2 the odd device pixel 2n + 1 lies at n + 0.5, which rounds to n + 1.
QRect pointerCover(const QRect& device, qreal ratio)
{
    const auto farEdge = [ratio](int reach, int start, int length) {
        return length > 0 ? std::max(reach, qRound((start + length - 1) / ratio) + 1) : reach;
    };
    const QRect cover = logicalCover(device, ratio);
    return fromEdges(cover.left(), cover.top(),
                     farEdge(cover.left() + cover.width(), device.left(), device.width()),
                     farEdge(cover.top() + cover.height(), device.top(), device.height()));
}

QRect touchedBy(const QRect& logical, qreal ratio)
{
    return fromEdges(floorEdge(logical.left() * ratio), floorEdge(logical.top() * ratio),
                     ceilEdge((logical.left() + logical.width()) * ratio),
                     ceilEdge((logical.top() + logical.height()) * ratio));
}

} // namespace DevicePixels

namespace {

QPoint positionInWindow(const QWidget& widget)
{
    return widget.isWindow() ? QPoint() : widget.mapTo(widget.window(), QPoint());
}

} // namespace

DevicePixelMap::DevicePixelMap(qreal ratio, QPoint widgetInWindow, QPoint contentOrigin)
    : m_ratio(ratio), m_widgetInWindow(widgetInWindow), m_contentOrigin(contentOrigin)
{
}

DevicePixelMap::DevicePixelMap(const QWidget& widget, QPoint contentOrigin)
    : DevicePixelMap(widget.devicePixelRatioF(), positionInWindow(widget), contentOrigin)
{
}

DevicePixelMap::DevicePixelMap(const QWidget& widget) : DevicePixelMap(widget, QPoint())
{
    m_contentOrigin =
        DevicePixels::fromLogical(QRect(m_widgetInWindow, QSize(1, 1)), m_ratio).topLeft();
}

QPointF DevicePixelMap::widgetOrigin() const
{
    return QPointF(m_widgetInWindow) * m_ratio - QPointF(m_contentOrigin);
}

QPointF DevicePixelMap::pointer(const QMouseEvent& event) const
{
    return pointer(event.position(), event.scenePosition());
}

// At a ratio of 1 a logical unit is a device pixel, and the position in the widget is the device
// position. At any other ratio Qt gives the widget its position in whole logical units, a unit
// being more (or less) than one device pixel; the fraction it drops survives in the position in the
// window. The pointer itself lies on a whole device pixel, so what is left of the division is
// rounded away.
QPointF DevicePixelMap::pointer(QPointF inWidget, QPointF inWindow) const
{
    QPointF at = inWidget;
    if (m_ratio == 1)
        return at + widgetOrigin();
    // An event made by hand may carry the position in the widget as its position in the window;
    // then nothing was dropped.
    const QPointF dropped = inWindow - QPointF(m_widgetInWindow) - inWidget;
    if (std::abs(dropped.x()) <= 0.5)
        at.rx() += dropped.x();
    if (std::abs(dropped.y()) <= 0.5)
        at.ry() += dropped.y();
    const QPointF device = at * m_ratio + widgetOrigin();
    return QPointF(std::round(device.x()), std::round(device.y()));
}

// Qt turns a repaint area into device pixels by rounding its edges; one logical unit more on each
// side keeps the content's edge pixels inside whatever way a ratio such as 1.25 rounds.
QRect DevicePixelMap::toLogical(const QRect& content) const
{
    QRect area = DevicePixels::logicalCover(content.translated(m_contentOrigin), m_ratio)
                     .translated(-m_widgetInWindow);
    if (m_ratio != 1)
        area.adjust(-1, -1, 1, 1);
    return area;
}

QRect DevicePixelMap::toContent(const QRect& logical) const
{
    return DevicePixels::touchedBy(logical.translated(m_widgetInWindow), m_ratio)
        .translated(-m_contentOrigin);
}

// The painter maps the widget's logical coordinates to the device: at the widget's logical origin
// times the ratio when it paints into the window, elsewhere when the widget is rendered on its own.
// The content's origin keeps its place relative to that, on a whole device pixel.
void DevicePixelMap::paintInContent(QPainter& painter) const
{
    const QTransform toDevice = painter.deviceTransform();
    const QPointF origin = toDevice.map(QPointF(0, 0)) - widgetOrigin();
    painter.setWorldTransform(
        QTransform::fromTranslate(std::round(origin.x()), std::round(origin.y()))
        * toDevice.inverted());
}
