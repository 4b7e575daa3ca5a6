// SPDX-License-Identifier: MIT
#pragma once
// Test support for both programs at a scale factor: the pointer put on a device pixel of a window
// through the window system, as the screen would report it, and the window grabbed one pixel per
// device pixel.
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace screenpointer {

// Sends a pointer event at device pixel `device` of the widget's window (left, top, in device pixels
// of the client area). The window system works in logical units, a fraction of one when the device
// position is not a whole logical position.
inline void send(QWidget* window, QPoint device, QEvent::Type type,
                 Qt::MouseButton button = Qt::NoButton, Qt::MouseButtons held = Qt::NoButton)
{
    static int timestamp = 0;
    QWindow* handle = window->windowHandle();
    const QPointF logical = QPointF(device) / handle->devicePixelRatio();
    qt_handleMouseEvent(handle, logical, window->mapToGlobal(logical), held, button, type,
                        Qt::NoModifier, ++timestamp);
}

inline void moveTo(QWidget* window, QPoint device, Qt::MouseButtons held = Qt::NoButton)
{
    send(window, device, QEvent::MouseMove, Qt::NoButton, held);
}

inline void press(QWidget* window, QPoint device, Qt::MouseButton button = Qt::LeftButton)
{
    send(window, device, QEvent::MouseButtonPress, button, button);
}

inline void release(QWidget* window, QPoint device, Qt::MouseButton button = Qt::LeftButton)
{
    send(window, device, QEvent::MouseButtonRelease, button, Qt::NoButton);
}

// The window as it shows, one pixel per device pixel (Format_RGB32).
inline QImage grab(QWidget* window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The scale factor the test runs at, from QT_SCALE_FACTOR (the test is started once per factor).
inline qreal requestedFactor()
{
    return qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
}

} // namespace screenpointer
