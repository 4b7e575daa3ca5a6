// SPDX-License-Identifier: MIT
#include "cindral/engine/CanvasControl.h"

#include "appsupport/DeviceGeometry.h"
#include "appsupport/DevicePixels.h"
#include "cindral/engine/CanvasState.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

// Paints the shown image one to one in device pixels and turns mouse positions into canvas pixels.
// Painting, repaint requests and pointer moves all map through the rectangle that attach stores,
// so attach has to run once the control has its place in the window.
CanvasControl::CanvasControl(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize CanvasControl::pixelSize() const
{
    return DevicePixels::fromLogical(placeInWindow(*this), devicePixelRatioF()).size();
}

void CanvasControl::attach(rt::CanvasState* state, std::function<void(int, int)> onPointerMove)
{
    m_state = state;
    m_onPointerMove = std::move(onPointerMove);
    // Taken before the resize and move below, which change the place it is computed from.
    m_pixels = DevicePixels::fromLogical(placeInWindow(*this), devicePixelRatioF());
    const QRect cover = DevicePixels::pointerCover(m_pixels, devicePixelRatioF());
    setFixedSize(cover.size());
    move(pos() + cover.topLeft() - placeInWindow(*this).topLeft());
    // Opaque painting promises Qt that the whole widget gets painted. That holds only when the
    // widget maps exactly onto the canvas pixels; otherwise the panel must show through at the
    // edge.
    setAttribute(Qt::WA_OpaquePaintEvent,
                 DevicePixelMap(*this, m_pixels.topLeft()).toContent(rect())
                     == QRect(QPoint(0, 0), m_pixels.size()));
    update();
}

void CanvasControl::repaintPixels(const QRect& pixels)
{
    update(DevicePixelMap(*this, m_pixels.topLeft()).toLogical(pixels));
}

void CanvasControl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const DevicePixelMap map(*this, m_pixels.topLeft());
    map.paintInContent(painter);
    const QRect area = map.toContent(event->rect()) & QRect(QPoint(0, 0), m_pixels.size());
    painter.fillRect(area, QColor::fromRgb(rt::kCanvasBackground));
    if (m_state && !m_state->shown.isNull()) {
        const QRect drawn = area & m_state->shown.rect();
        if (!drawn.isEmpty())
            painter.drawImage(drawn.topLeft(), m_state->shown, drawn);
    }
}

void CanvasControl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = DevicePixelMap(*this, m_pixels.topLeft()).pointer(*event).toPoint();
    // The widget can reach past its pixels, so positions there are dropped: in an image 100 wide,
    // x = 99 is reported and x = 100 is not.
    if (m_onPointerMove && m_state && m_state->shown.rect().contains(p))
        m_onPointerMove(p.x(), p.y());
    QWidget::mouseMoveEvent(event);
}
