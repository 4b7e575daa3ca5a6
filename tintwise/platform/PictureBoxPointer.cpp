// SPDX-License-Identifier: MIT
// A picture box's pointer: the events it reports in its own device pixels, and those it passes on
// to a box inside it or leaves to the container beneath.
#include "tintwise/platform/PictureBox.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <cmath>

namespace {

int16_t buttonState(Qt::MouseButtons buttons)
{
    int16_t state = 0;
    if (buttons & Qt::LeftButton)
        state |= 1;
    if (buttons & Qt::RightButton)
        state |= 2;
    if (buttons & Qt::MiddleButton)
        state |= 4;
    return state;
}

int16_t shiftState(Qt::KeyboardModifiers modifiers)
{
    int16_t state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= 1;
    if (modifiers & Qt::ControlModifier)
        state |= 2;
    if (modifiers & Qt::AltModifier)
        state |= 4;
    return state;
}

} // namespace

// Where the logical rectangle reaches past the box's device pixels, the pointer is over what lies
// beneath, and the event goes on to the container. While a button is held the box reports every
// position, beyond its edges too.
bool PictureBox::onEdgeBeyondPixels(const QMouseEvent& event, QPointF at) const
{
    if (event.type() != QEvent::MouseButtonPress && event.buttons() != Qt::NoButton)
        return false;
    const QPointF logical = event.position();
    const bool inWidget =
        logical.x() >= 0 && logical.y() >= 0 && logical.x() < width() && logical.y() < height();
    const QSize pixels = deviceGeometry().size();
    const bool inPixels =
        at.x() >= 0 && at.y() >= 0 && at.x() < pixels.width() && at.y() < pixels.height();
    return inWidget && !inPixels;
}

// Qt finds the widget under the pointer from its logical position rounded to a whole unit, which
// at a ratio such as 2 is half a unit off the device pixels: the last device column of a box inside
// this one is found in this one. A box passes the pointer on to the box inside whose device pixels
// are under it, and while a button pressed there is held, to that box wherever the pointer goes.
PictureBox* PictureBox::boxUnder(QPointF at) const
{
    const QPoint pixel(int(std::floor(at.x())), int(std::floor(at.y())));
    const QList<PictureBox*> boxes = findChildren<PictureBox*>(Qt::FindDirectChildrenOnly);
    for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) // the topmost first
        if ((*box)->isVisible() && (*box)->isEnabled() && (*box)->deviceGeometry().contains(pixel))
            return *box;
    return nullptr;
}

bool PictureBox::passOn(QMouseEvent* event, QPointF at)
{
    PictureBox* box = nullptr;
    if (event->type() == QEvent::MouseButtonPress)
        box = m_pressedBox = boxUnder(at);
    else if (event->type() == QEvent::MouseButtonRelease || event->buttons() != Qt::NoButton)
        box = m_pressedBox;
    else
        box = boxUnder(at);
    if (event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton)
        m_pressedBox = nullptr;
    if (box == nullptr)
        return false;
    // The position in the window keeps the fraction of a unit that the position in the box lost.
    const QPointF inBox =
        event->position()
        + QPointF(mapTo(window(), QPoint(0, 0)) - box->mapTo(window(), QPoint(0, 0)));
    QMouseEvent passed(event->type(), inBox, event->scenePosition(), event->globalPosition(),
                       event->button(), event->buttons(), event->modifiers(),
                       event->pointingDevice());
    QCoreApplication::sendEvent(box, &passed);
    event->setAccepted(passed.isAccepted());
    return true;
}

// The pointer of a press or a move in this box's pixels; nothing when the event went on to a box
// inside this one or to the container beneath.
std::optional<QPointF> PictureBox::pointerOnOwnPixels(QMouseEvent* event)
{
    const QPointF at = pixelMap().pointer(*event);
    if (passOn(event, at))
        return std::nullopt;
    if (onEdgeBeyondPixels(*event, at)) {
        event->ignore();
        return std::nullopt;
    }
    return at;
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    if (const std::optional<QPointF> at = pointerOnOwnPixels(event))
        emit MouseDown(buttonState(event->button()), shiftState(event->modifiers()), float(at->x()),
                       float(at->y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    if (const std::optional<QPointF> at = pointerOnOwnPixels(event))
        emit MouseMove(buttonState(event->buttons()), shiftState(event->modifiers()),
                       float(at->x()), float(at->y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (!passOn(event, pixelMap().pointer(*event)))
        QWidget::mouseReleaseEvent(event);
}
