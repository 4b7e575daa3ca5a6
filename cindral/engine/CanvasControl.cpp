// SPDX-License-Identifier: MIT
#include "CanvasControl.h"

#include "EngineState.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

CanvasControl::CanvasControl(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasControl::attach(rt::CanvasState* state, std::function<void(int, int)> onPointerMove)
{
    state_ = state;
    onPointerMove_ = std::move(onPointerMove);
    update();
}

void CanvasControl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor::fromRgb(rt::kCanvasBackground));
    if (state_ && !state_->shown.isNull())
        painter.drawImage(event->rect(), state_->shown, event->rect());
}

void CanvasControl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (onPointerMove_ && rect().contains(p))
        onPointerMove_(p.x(), p.y());
    QWidget::mouseMoveEvent(event);
}
