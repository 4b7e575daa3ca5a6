// SPDX-License-Identifier: MIT
// Readouts and canvases: the operations a worker calls per pixel. Each one looks its handle up
// without a lock, changes the engine's copy of the control (an atomic, or the canvas under its
// lock) and, off the GUI thread, asks for a coalesced repaint; nothing is allocated or posted per
// call.
#include "cindral/engine/Bitmaps.h"
#include "cindral/engine/GuiHandOver.h"
#include "cindral/engine/PanelTable.h"
#include "cindral/engine/Repaint.h"
#include "cindral/engine/RunTime.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

using namespace rt;

namespace {

// Shows a canvas change at once on the GUI thread, or hands it to the next repaint.
void CanvasChanged(ControlRecord& c)
{
    // The drawing calls reach this point only after leaving the block that holds the canvas lock.
    // A worker's change waits in the canvas, so many calls can share one repaint.
    if (OnGuiThread())
        FlushCanvas(c);
    else
        RequestRepaint();
}

// Resolves a rectangle against an area of areaWidth x areaHeight: -1 = to the area's edge,
// -2 = the given default size. False for any other negative value.
bool Resolve(Rect r, int areaWidth, int areaHeight, QSize defaultSize, QRect& out)
{
    // Turns one height or width into a pixel count. A default of -1 makes -2 invalid too, which is
    // how callers without a default size refuse it.
    auto extent = [](int32_t v, int64_t toEdge, int64_t dflt, int64_t& result) {
        if (v >= 0)
            result = v;
        else if (v == -1)
            result = toEdge;
        else if (v == -2 && dflt >= 0)
            result = dflt;
        else
            return false;
        return true;
    };
    // Worked out in 64 bits, as the distance to the edge can exceed 32 bits when left or top is
    // far below zero. With left 100 on an area 640 wide, a width of -1 gives 540.
    int64_t h = 0, w = 0;
    if (!extent(r.height, int64_t(areaHeight) - r.top, defaultSize.height(), h)
        || !extent(r.width, int64_t(areaWidth) - r.left, defaultSize.width(), w))
        return false;
    // A start beyond the edge makes the distance negative; clamped to 0 it becomes an empty
    // rectangle, not an error.
    out = QRect(r.left, r.top, int(std::clamp<int64_t>(w, 0, INT32_MAX)),
                int(std::clamp<int64_t>(h, 0, INT32_MAX)));
    return true;
}

} // namespace

int32_t SetCtrlVal(int32_t panel, int32_t control, int32_t value)
{
    int32_t status;
    ControlRecord* c = FindControl(panel, control, ControlKind::Numeric, status);
    if (!c)
        return status;
    c->value.store(value);
    if (OnGuiThread()) {
        ShowReadoutValue(*c, value);
    } else {
        RequestRepaint();
    }
    return 0;
}

int32_t SetCtrlAttribute(int32_t panel, int32_t control, int32_t attribute, int32_t value)
{
    int32_t status;
    ControlRecord* c = FindControl(panel, control, ControlKind::Canvas, status);
    if (!c) {
        // A control of another kind exists but has no attribute we support.
        return status == kRtErrBadControl && FindPanel(panel) && FindPanel(panel)->control(control)
                   ? kRtErrBadAttribute
                   : status;
    }
    if (attribute != kAttrPenColor)
        return kRtErrBadAttribute;
    const CanvasState::Lock lock = c->canvas->lock();
    c->canvas->pen = 0xFF000000u | (static_cast<uint32_t>(value) & 0xFFFFFFu);
    return 0;
}

// The canvas pixel at the point, or null outside the canvas. `held` is the caller's canvas lock.
static QRgb* PixelAt(const CanvasState::Lock& held, CanvasState& s, Point point)
{
    Q_ASSERT(s.isHeld(held));
    if (static_cast<uint32_t>(point.x) >= static_cast<uint32_t>(s.width)
        || static_cast<uint32_t>(point.y) >= static_cast<uint32_t>(s.height))
        return nullptr;
    return reinterpret_cast<QRgb*>(s.base + point.y * s.bytesPerLine) + point.x;
}

int32_t CanvasDrawPoint(int32_t panel, int32_t control, Point point)
{
    int32_t status;
    ControlRecord* c = FindControl(panel, control, ControlKind::Canvas, status);
    if (!c)
        return status;
    CanvasState& s = *c->canvas;
    {
        const CanvasState::Lock lock = s.lock();
        QRgb* const pixel = PixelAt(lock, s, point);
        if (!pixel)
            return kRtErrBadArgument;
        *pixel = s.pen;
        s.markDirty(lock, point.x, point.y, point.x + 1, point.y + 1);
    }
    CanvasChanged(*c);
    return 0;
}

int32_t CanvasGetPixel(int32_t panel, int32_t control, Point point, int32_t* color)
{
    if (!color)
        return kRtErrBadArgument;
    int32_t status;
    ControlRecord* c = FindControl(panel, control, ControlKind::Canvas, status);
    if (!c)
        return status;
    CanvasState& s = *c->canvas;
    const CanvasState::Lock lock = s.lock();
    const QRgb* const pixel = PixelAt(lock, s, point);
    if (!pixel)
        return kRtErrBadArgument;
    *color = static_cast<int32_t>(*pixel & 0xFFFFFFu);
    return 0;
}

int32_t CanvasClear(int32_t panel, int32_t control, Rect rect)
{
    int32_t status;
    ControlRecord* c = FindControl(panel, control, ControlKind::Canvas, status);
    if (!c)
        return status;
    CanvasState& s = *c->canvas;
    {
        const CanvasState::Lock lock = s.lock();
        QRect area;
        if (!Resolve(rect, s.width, s.height, QSize(-1, -1), area))
            return kRtErrBadArgument;
        area &= QRect(0, 0, s.width, s.height);
        if (area.isEmpty())
            return 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(s.base + y * s.bytesPerLine) + area.left(),
                        area.width(), kCanvasBackground);
        s.markDirty(lock, area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    }
    CanvasChanged(*c);
    return 0;
}

int32_t CanvasDrawBitmap(int32_t panel, int32_t control, int32_t bitmapId, Rect source,
                         Rect destination)
{
    int32_t status;
    ControlRecord* c = FindControl(panel, control, ControlKind::Canvas, status);
    if (!c)
        return status;
    std::shared_ptr<const Bitmap> bitmap = FindBitmap(bitmapId);
    if (!bitmap)
        return kRtErrBadBitmap;
    const QImage& image = bitmap->image;

    QRect src;
    if (!Resolve(source, image.width(), image.height(), QSize(-1, -1), src))
        return kRtErrBadArgument;
    src &= image.rect();
    CanvasState& s = *c->canvas;
    {
        const CanvasState::Lock lock = s.lock();
        QRect dst;
        if (!Resolve(destination, s.width, s.height, src.size(), dst))
            return kRtErrBadArgument;
        if (src.isEmpty() || dst.isEmpty() || s.pixels.isNull())
            return 0;
        const QRect canvasRect(0, 0, s.width, s.height);
        QRect painted;
        if (dst.size() == src.size()) {
            // Unscaled: copy the rows of the part that lands on the canvas.
            painted = dst & canvasRect;
            if (painted.isEmpty())
                return 0;
            const int dx = src.left() - dst.left(), dy = src.top() - dst.top();
            for (int y = painted.top(); y <= painted.bottom(); ++y)
                memcpy(s.base + y * s.bytesPerLine + painted.left() * 4,
                       image.constScanLine(y + dy) + (painted.left() + dx) * 4,
                       static_cast<size_t>(painted.width()) * 4);
        } else {
            QPainter painter(&s.pixels);
            painter.drawImage(dst, image, src);
            painter.end();
            s.base = s.pixels.bits();
            painted = dst & canvasRect;
            if (painted.isEmpty())
                return 0;
        }
        s.markDirty(lock, painted.left(), painted.top(), painted.right() + 1, painted.bottom() + 1);
    }
    CanvasChanged(*c);
    return 0;
}

Rect MakeRect(int32_t top, int32_t left, int32_t height, int32_t width)
{
    return {top, left, height, width};
}

Point MakePoint(int32_t x, int32_t y)
{
    return {x, y};
}
