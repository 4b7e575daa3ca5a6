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

QRect CanvasControl::placeInWindow() const
{
    return QRect(isWindow() ? QPoint(0, 0) : mapTo(window(), QPoint(0, 0)), size());
}

QSize CanvasControl::pixelSize() const
{
    return DevicePixels::fromLogical(placeInWindow(), devicePixelRatioF()).size();
}

void CanvasControl::attach(rt::CanvasState* state, std::function<void(int, int)> onPointerMove)
{
    state_ = state;
    onPointerMove_ = std::move(onPointerMove);
    pixels_ = DevicePixels::fromLogical(placeInWindow(), devicePixelRatioF());
    const QRect cover = DevicePixels::pointerCover(pixels_, devicePixelRatioF());
    setFixedSize(cover.size());
    move(pos() + cover.topLeft() - placeInWindow().topLeft());
    setAttribute(Qt::WA_OpaquePaintEvent,
                 DevicePixelMap(*this, pixels_.topLeft()).toContent(rect()) == QRect(QPoint(0, 0), pixels_.size()));
    update();
}

void CanvasControl::repaintPixels(const QRect& pixels)
{
    update(DevicePixelMap(*this, pixels_.topLeft()).toLogical(pixels));
}

void CanvasControl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const DevicePixelMap map(*this, pixels_.topLeft());
    map.paintInContent(painter);
    const QRect area = map.toContent(event->rect()) & QRect(QPoint(0, 0), pixels_.size());
    painter.fillRect(area, QColor::fromRgb(rt::kCanvasBackground));
    if (state_ && !state_->shown.isNull()) {
        const QRect drawn = area & state_->shown.rect();
        if (!drawn.isEmpty())
            painter.drawImage(drawn.topLeft(), state_->shown, drawn);
    }
}

void CanvasControl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = DevicePixelMap(*this, pixels_.topLeft()).pointer(*event).toPoint();
    if (onPointerMove_ && state_ && state_->shown.rect().contains(p))
        onPointerMove_(p.x(), p.y());
    QWidget::mouseMoveEvent(event);
}
