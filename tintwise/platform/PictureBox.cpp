// SPDX-License-Identifier: MIT
#include "PictureBox.h"

#include "LargeImage.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstring>

int roundToInt(double value) { return static_cast<int>(std::nearbyint(value)); }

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

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent), m_backColor(palette().color(QPalette::Base))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void PictureBox::setAutoRedraw(bool on)
{
    m_autoRedraw = on;
    resetBitmap();
}

void PictureBox::setAutoSize(bool on)
{
    m_autoSize = on;
    if (m_autoSize && hasPicture())
        resize(m_picture.size());
}

void PictureBox::setBackColor(const QColor& colour)
{
    m_backColor = colour;
    if (!hasPicture())
        resetBitmap();
    update();
}

void PictureBox::setPicture(const QImage& picture)
{
    // Pixel access and the scan read 32-bit pixels a row at a time: a picture of any other format
    // is converted here, once, so that no reader can step past the end of a row.
    const bool readable = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    m_picture = picture.isNull() || readable ? picture : picture.convertToFormat(QImage::Format_RGB32);
    if (m_autoSize && hasPicture())
        resize(m_picture.size());
    resetBitmap();
}

QImage& PictureBox::writableBitmap()
{
    if (!m_bitmap.isNull() && !m_bitmap.isDetached())
        m_bitmap = picturefile::copyOnLargePages(m_bitmap);
    return m_bitmap;
}

QImage PictureBox::bitmap() const
{
    if (m_marks.shownArea().intersected(m_bitmap.rect()).isEmpty())
        return m_bitmap;
    QImage seen = m_bitmap.convertToFormat(QImage::Format_RGB32);
    seen.detach();
    m_marks.drawOver(seen, QPoint(0, 0));
    return seen;
}

void PictureBox::Cls()
{
    m_marks.hide();
    if (m_autoRedraw && hasPicture() && canReuseBitmap()) {
        copyPictureIntoBitmap();
        m_dc.takeDirty();
        update();
        return;
    }
    resetBitmap();
}

void PictureBox::resetBitmap()
{
    m_marks.hide();
    if (!m_autoRedraw)
        m_bitmap = QImage();
    else if (hasPicture())
        m_bitmap = m_picture; // shared until the first mark is drawn
    else
        m_bitmap = blankBitmap(size());
    m_dc.takeDirty();
    update();
}

// On clearing, a bitmap that already has its own pixels of the picture's size and format is overwritten in
// place: for a large picture that saves allocating (and faulting in) a fresh copy at every clear.
bool PictureBox::canReuseBitmap() const
{
    return m_bitmap.isDetached() && m_bitmap.size() == m_picture.size() &&
           m_bitmap.format() == m_picture.format() &&
           m_bitmap.bytesPerLine() == m_picture.bytesPerLine();
}

void PictureBox::copyPictureIntoBitmap()
{
    std::memcpy(m_bitmap.bits(), m_picture.constBits(), size_t(m_picture.sizeInBytes()));
}

QImage PictureBox::blankBitmap(const QSize& size) const
{
    QImage blank(size, QImage::Format_RGB32);
    blank.fill(m_backColor);
    return blank;
}

QRect PictureBox::visibleArea() const
{
    QRect area = rect();
    if (const QWidget* container = parentWidget())
        area &= QRect(mapFromParent(QPoint(0, 0)), container->size());
    return area;
}

void PictureBox::Refresh()
{
    const QRect area = m_dc.takeDirty() & visibleArea();
    if (!area.isEmpty() && isVisible())
        update(area);
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    const QRect drawn = area & m_bitmap.rect();
    if (drawn != area)
        painter.fillRect(area, m_backColor);
    if (drawn.isEmpty())
        return;
    if (m_marks.shownArea().intersected(drawn).isEmpty()) {
        painter.drawImage(drawn.topLeft(), m_bitmap, drawn);
        return;
    }
    // Only the repainted part is composed: a column while a search shows its marks, the viewport at
    // most.
    QImage seen = m_bitmap.copy(drawn).convertToFormat(QImage::Format_RGB32);
    m_marks.drawOver(seen, drawn.topLeft());
    painter.drawImage(drawn.topLeft(), seen);
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_autoRedraw || hasPicture() || m_bitmap.size() == size())
        return;
    // Without a picture the bitmap follows the box's size; what was drawn stays.
    QImage grown = blankBitmap(size());
    QPainter(&grown).drawImage(0, 0, m_bitmap);
    m_bitmap = grown;
}

void PictureBox::setLeft(float left) { move(roundToInt(left), y()); }
void PictureBox::setTop(float top) { move(x(), roundToInt(top)); }
void PictureBox::setWidth(float width) { resize(roundToInt(width), height()); }
void PictureBox::setHeight(float height) { resize(width(), roundToInt(height)); }
void PictureBox::Move(float left, float top) { move(roundToInt(left), roundToInt(top)); }

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    emit MouseDown(buttonState(event->button()), shiftState(event->modifiers()), float(at.x()),
                   float(at.y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    emit MouseMove(buttonState(event->buttons()), shiftState(event->modifiers()), float(at.x()),
                   float(at.y()));
}
