// SPDX-License-Identifier: MIT
#pragma once
// Where a control lies in device pixels, as a value: its place in its container, and the logical
// place and scale factor it was taken at (see DevicePixels.h).
#include <QRect>

class QWidget;

// Where a widget lies in its window, in logical units; a window is its own origin.
QRect placeInWindow(const QWidget& widget);

struct DeviceGeometry {
    QRect device;    // place and size in the container's device pixels
    QRect logical;   // the logical place it belongs to
    qreal ratio = 0; // the scale factor it was taken at; 0 before it was taken at all

    // True while it belongs to this logical place at this scale factor.
    bool belongsTo(const QRect& logicalPlace, qreal ratioNow) const
    {
        return logicalPlace == logical && ratioNow == ratio;
    }
};

// The geometry Qt's layout gives a widget: the device pixels of its place in the window, counted
// from the container's device origin in that window.
DeviceGeometry geometryFromLayout(const QWidget& widget, const QRect& logicalPlace,
                                  QPoint containerOrigin);
