// SPDX-License-Identifier: MIT
#include "CanvasControl.h"

#include "DevicePixels.h"
#include "EngineState.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

CanvasControl::CanvasControl(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize CanvasControl::pixelSize() const
{
    const QRect inWindow(isWindow() ? QPoint(0, 0) : mapTo(window(), QPoint(0, 0)), size());
    return DevicePixels::fromLogical(inWindow, devicePixelRatioF()).size();
}

void CanvasControl::attach(rt::CanvasState* state, std::function<void(int, int)> onPointerMove)
{
    state_ = state;
    onPointerMove_ = std::move(onPointerMove);
    update();
}

void CanvasControl::repaintPixels(const QRect& pixels)
{
    update(DevicePixelMap(*this).toLogical(pixels));
}

// The background fills every device pixel the repaint touches, the edge pixels that the control
// shares with its neighbours included; the pixels go over it one to one.
void CanvasControl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const DevicePixelMap map(*this);
    map.paintInContent(painter);
    const QRect area = map.toContent(event->rect());
    painter.fillRect(area, QColor::fromRgb(rt::kCanvasBackground));
    if (state_ && !state_->shown.isNull()) {
        const QRect drawn = area & state_->shown.rect();
        if (!drawn.isEmpty())
            painter.drawImage(drawn.topLeft(), state_->shown, drawn);
    }
}

void CanvasControl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = DevicePixelMap(*this).pointer(*event).toPoint();
    if (onPointerMove_ && state_ && state_->shown.rect().contains(p))
        onPointerMove_(p.x(), p.y());
    QWidget::mouseMoveEvent(event);
}
