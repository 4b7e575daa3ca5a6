// SPDX-License-Identifier: MIT
#include "tintwise/platform/PictureBox.h"

#include "tintwise/platform/RoundToInt.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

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

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    m_surface.setBackColor(palette().color(QPalette::Base));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void PictureBox::setAutoRedraw(bool on)
{
    m_surface.setAutoRedraw(on);
    resetBitmap();
}

void PictureBox::setAutoSize(bool on)
{
    m_autoSize = on;
    if (m_autoSize && hasPicture())
        setDeviceGeometry(QRect(deviceGeometry().topLeft(), picture().size()));
}

void PictureBox::setBackColor(const QColor& colour)
{
    m_surface.setBackColor(colour);
    if (!hasPicture())
        resetBitmap();
    update();
}

void PictureBox::setPicture(const QImage& picture)
{
    m_surface.setPicture(picture);
    if (m_autoSize && hasPicture())
        setDeviceGeometry(QRect(deviceGeometry().topLeft(), this->picture().size()));
    resetBitmap();
}

void PictureBox::releasePicture()
{
    m_surface.releasePicture();
    update();
}

void PictureBox::Cls()
{
    m_surface.clear(deviceGeometry().size());
    m_dc.takeDirty();
    update();
}

void PictureBox::resetBitmap()
{
    m_surface.reset(deviceGeometry().size());
    m_dc.takeDirty();
    update();
}

QRect PictureBox::visibleArea() const
{
    const QRect box = deviceGeometry();
    QRect area(QPoint(0, 0), box.size());
    if (!isWindow() && parentWidget())
        area &= QRect(-box.topLeft(), containerSize());
    return area;
}

void PictureBox::Refresh()
{
    const QRect area = m_dc.takeDirty() & visibleArea();
    if (!area.isEmpty() && isVisible())
        update(pixelMap().toLogical(area));
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const DevicePixelMap map = pixelMap();
    map.paintInContent(painter);
    m_surface.paint(painter,
                    map.toContent(event->rect()) & QRect(QPoint(0, 0), deviceGeometry().size()));
}

// ---- geometry in device pixels ----------------------------------------------------------------

namespace {

// The logical geometry the box's own code compares and sets: a window's position on the screen is
// not the box's business.
QRect logicalPlace(const QWidget& widget)
{
    return widget.isWindow() ? widget.rect() : widget.geometry();
}

} // namespace

QRect PictureBox::deviceGeometry() const
{
    return currentGeometry().device;
}

DeviceGeometry PictureBox::currentGeometry() const
{
    const QRect logical = logicalPlace(*this);
    if (m_geometry.belongsTo(logical, devicePixelRatioF()))
        return m_geometry;
    // Laid out from outside in logical units, or shown on a screen of another scale factor: the
    // box takes the device pixels Qt gives it; on another screen a self-sizing box keeps its
    // picture's size.
    DeviceGeometry geometry = geometryFromLayout(*this, logical, containerOrigin());
    const bool otherScreen = m_geometry.ratio != 0 && geometry.ratio != m_geometry.ratio;
    if (otherScreen && m_autoSize && hasPicture())
        geometry.device.setSize(picture().size());
    return geometry;
}

QPoint PictureBox::deviceOrigin() const
{
    return containerOrigin() + deviceGeometry().topLeft();
}

// A picture box inside a picture box counts from the container's own device origin, so that device
// positions add up along the chain without rounding on the way.
QPoint PictureBox::containerOrigin() const
{
    const QWidget* container = isWindow() ? nullptr : parentWidget();
    if (container == nullptr)
        return QPoint(0, 0);
    if (const auto* box = qobject_cast<const PictureBox*>(container))
        return box->deviceOrigin();
    return DevicePixelMap(*container).contentOrigin();
}

QSize PictureBox::containerSize() const
{
    const QWidget* container = isWindow() ? nullptr : parentWidget();
    if (container == nullptr)
        return QSize();
    if (const auto* box = qobject_cast<const PictureBox*>(container))
        return box->deviceGeometry().size();
    return DevicePixels::fromLogical(placeInWindow(*container), devicePixelRatioF()).size();
}

DevicePixelMap PictureBox::pixelMap() const
{
    return DevicePixelMap(*this, deviceOrigin());
}

void PictureBox::setDeviceGeometry(const QRect& device)
{
    const qreal ratio = devicePixelRatioF();
    const QRect logicalBefore = logicalPlace(*this);
    const QPointF offsetBefore = pixelMap().widgetOrigin();
    const bool changed = device != deviceGeometry();

    const QPoint containerInWindow = placeInWindow(*this).topLeft() - logicalPlace(*this).topLeft();
    const QRect cover = DevicePixels::logicalCover(device.translated(containerOrigin()), ratio)
                            .translated(-containerInWindow);
    m_geometry = {device, isWindow() ? QRect(QPoint(0, 0), cover.size()) : cover, ratio};
    if (isWindow())
        resize(cover.size());
    else
        setGeometry(cover);
    claimOpacity();
    for (PictureBox* box : findChildren<PictureBox*>(Qt::FindDirectChildrenOnly))
        box->setDeviceGeometry(box->deviceGeometry());

    // Qt repaints what a change of the logical geometry uncovers and may carry painted pixels along
    // by whole logical units; content that moved within its logical rectangle, or by another
    // amount, is repainted here.
    if (changed
        && (logicalPlace(*this) == logicalBefore || pixelMap().widgetOrigin() != offsetBefore))
        update();
    fitBitmapToBox();
}

// After a logical geometry set from outside: the device geometry follows it, and so do the boxes
// inside, which keep their device places in this box.
void PictureBox::followLogicalGeometry()
{
    if (m_geometry.belongsTo(logicalPlace(*this), devicePixelRatioF()))
        return;
    m_geometry = currentGeometry();
    claimOpacity();
    for (PictureBox* box : findChildren<PictureBox*>(Qt::FindDirectChildrenOnly))
        box->setDeviceGeometry(box->deviceGeometry());
}

// The box paints its own device pixels and no others. Where its logical rectangle reaches over more
// device pixels than that (at a fractional scale factor), what lies beneath shows there, so the box
// claims to cover its rectangle only when the two agree.
void PictureBox::claimOpacity()
{
    const QRect pixels(QPoint(0, 0), deviceGeometry().size());
    setAttribute(Qt::WA_OpaquePaintEvent, pixelMap().toContent(rect()) == pixels);
}

void PictureBox::fitBitmapToBox()
{
    m_surface.fitTo(deviceGeometry().size());
}

// On a screen of another scale factor the box takes its geometry there at once, before the
// layout moves anything.
bool PictureBox::event(QEvent* event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
        followLogicalGeometry();
    return QWidget::event(event);
}

void PictureBox::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    followLogicalGeometry();
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followLogicalGeometry();
    fitBitmapToBox();
}

void PictureBox::setLeft(float left)
{
    QRect device = deviceGeometry();
    device.moveLeft(roundToInt(left));
    setDeviceGeometry(device);
}

void PictureBox::setTop(float top)
{
    QRect device = deviceGeometry();
    device.moveTop(roundToInt(top));
    setDeviceGeometry(device);
}

void PictureBox::setWidth(float width)
{
    QRect device = deviceGeometry();
    device.setWidth(std::max(0, roundToInt(width)));
    setDeviceGeometry(device);
}

void PictureBox::setHeight(float height)
{
    QRect device = deviceGeometry();
    device.setHeight(std::max(0, roundToInt(height)));
    setDeviceGeometry(device);
}

void PictureBox::Move(float left, float top)
{
    QRect device = deviceGeometry();
    device.moveTo(roundToInt(left), roundToInt(top));
    setDeviceGeometry(device);
}

// ---- pointer ----------------------------------------------------------------------------------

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
