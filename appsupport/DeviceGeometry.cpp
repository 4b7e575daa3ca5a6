// SPDX-License-Identifier: MIT
#include "appsupport/DeviceGeometry.h"

#include "appsupport/DevicePixels.h"

#include <QWidget>

// Turns a widget's logical place in its window into device pixels counted from its container's
// origin.
QRect placeInWindow(const QWidget& widget)
{
    return widget.isWindow() ? widget.rect()
                             : QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
}

DeviceGeometry geometryFromLayout(const QWidget& widget, const QRect& logicalPlace,
                                  QPoint containerOrigin)
{
    const qreal ratio = widget.devicePixelRatioF();
    // Scaling comes before the shift: at 1.25, left 13 gives 16, less origin 13 is 3, where
    // scaling a local 3 gives 4.
    return {DevicePixels::fromLogical(placeInWindow(widget), ratio).translated(-containerOrigin),
            logicalPlace, ratio};
}
