// SPDX-License-Identifier: MIT
// A picture box's surface and its geometry in device pixels; its pointer is in
// PictureBoxPointer.cpp.
#include "tintwise/platform/PictureBox.h"

#include "tintwise/marking/RoundToInt.h"

#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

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
