// SPDX-License-Identifier: MIT
// Readouts and canvases: the operations a worker calls per pixel. Each one looks its handle up
// without a lock, changes the engine's copy of the control (an atomic, or the canvas under its
// lock) and, off the GUI thread, asks for a coalesced repaint; nothing is allocated or posted per
// call.
#include "cindral/engine/Bitmaps.h"
#include "cindral/engine/EngineState.h"
#include "cindral/engine/RunTimeTest.h"

#include <QPainter>
#include <QSpinBox>

#include <algorithm>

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

// Sets a numeric readout. On the GUI thread the spin box changes before the call returns; from a
// worker only the stored value changes, and values overwritten before the next repaint need not
// appear.
int32_t SetCtrlVal(int32_t panel, int32_t control, int32_t value)
{
    int32_t status;
    ControlRecord* c = FindControl(panel, control, ControlKind::Numeric, status);
    if (!c)
        return status;
    // Stored before the repaint is asked for, so the repaint finds this value or a newer one.
    c->value.store(value);
    if (OnGuiThread()) {
        c->shownValue = value;
        // The cast gives null when the widget is gone or is no spin box; the stored value has
        // changed all the same.
        if (auto* box = qobject_cast<QSpinBox*>(c->widget.data()))
            box->setValue(value);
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
    // The pen colour is the one attribute supported; it counts for points drawn afterwards and
    // changes no pixel, so no repaint is needed.
    if (attribute != kAttrPenColor)
        return kRtErrBadAttribute;
    std::lock_guard lock(c->canvas->mutex);
    // The top byte is forced to opaque whatever the caller passes: 0x00FF0000 is kept as
    // 0xFFFF0000.
    c->canvas->pen = 0xFF000000u | (static_cast<uint32_t>(value) & 0xFFFFFFu);
    return 0;
}

// The canvas pixel at the point, or null outside the canvas. The caller holds the canvas lock.
static QRgb* PixelAt(CanvasState& s, Point point)
{
    // The unsigned comparison covers both ends at once: -1 turns into 4294967295, which is not
    // below any width.
    if (static_cast<uint32_t>(point.x) >= static_cast<uint32_t>(s.width)
        || static_cast<uint32_t>(point.y) >= static_cast<uint32_t>(s.height))
        return nullptr;
    // The row offset is in bytes and the column offset in whole pixels, hence the cast between the
    // two.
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
        // Held over the pixel, the pen and the dirty area together, so a repaint cannot see the
        // pixel changed but not yet marked.
        std::lock_guard lock(s.mutex);
        QRgb* const pixel = PixelAt(s, point);
        if (!pixel)
            return kRtErrBadArgument;
        *pixel = s.pen;
        // The right and bottom edges are exclusive: the point (5, 7) marks 5, 7, 6, 8.
        s.markDirty(point.x, point.y, point.x + 1, point.y + 1);
    }
    CanvasChanged(*c);
    return 0;
}

// Reads the engine's own pixels, not the screen, so it sees points that have not been painted yet.
// The result is 0xRRGGBB without the opaque top byte that CanvasDrawPoint stores.
int32_t CanvasGetPixel(int32_t panel, int32_t control, Point point, int32_t* color)
{
    if (!color)
        return kRtErrBadArgument;
    int32_t status;
    ControlRecord* c = FindControl(panel, control, ControlKind::Canvas, status);
    if (!c)
        return status;
    CanvasState& s = *c->canvas;
    std::lock_guard lock(s.mutex);
    const QRgb* const pixel = PixelAt(s, point);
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
        std::lock_guard lock(s.mutex);
        QRect area;
        if (!Resolve(rect, s.width, s.height, QSize(-1, -1), area))
            return kRtErrBadArgument;
        // Negative corners and oversized extents are cut here, so the fill below needs no checks
        // of its own.
        area &= QRect(0, 0, s.width, s.height);
        // Clearing nothing is a success and causes no repaint.
        if (area.isEmpty())
            return 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(s.base + y * s.bytesPerLine) + area.left(),
                        area.width(), kCanvasBackground);
        // QRect's right() and bottom() name the last pixel inside, so 1 is added for the exclusive
        // edges.
        s.markDirty(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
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
    // Holding this pointer keeps the image alive to the end of the call, even if another thread
    // discards the ID meanwhile.
    std::shared_ptr<const Bitmap> bitmap = FindBitmap(bitmapId);
    if (!bitmap)
        return kRtErrBadBitmap;
    const QImage& image = bitmap->image;

    QRect src;
    if (!Resolve(source, image.width(), image.height(), QSize(-1, -1), src))
        return kRtErrBadArgument;
    // Clipped before the destination is resolved, so a destination size of -2 means the clipped
    // size: 200 columns asked for from column 700 of an image 800 wide give 100.
    src &= image.rect();
    CanvasState& s = *c->canvas;
    {
        std::lock_guard lock(s.mutex);
        QRect dst;
        if (!Resolve(destination, s.width, s.height, src.size(), dst))
            return kRtErrBadArgument;
        if (src.isEmpty() || dst.isEmpty() || s.pixels.isNull())
            return 0;
        const QRect canvasRect(0, 0, s.width, s.height);
        QRect painted;
        // Equal sizes need no scaling, and the rows can be copied directly since both sides hold 4
        // bytes a pixel.
        if (dst.size() == src.size()) {
            // Unscaled: copy the rows of the part that lands on the canvas.
            painted = dst & canvasRect;
            if (painted.isEmpty())
                return 0;
            // The offset from a canvas position to its image position. With the source at column 0
            // and the destination at -10, dx is 10, so canvas column 0 takes image column 10.
            const int dx = src.left() - dst.left(), dy = src.top() - dst.top();
            for (int y = painted.top(); y <= painted.bottom(); ++y)
                memcpy(s.base + y * s.bytesPerLine + painted.left() * 4,
                       image.constScanLine(y + dy) + (painted.left() + dx) * 4,
                       static_cast<size_t>(painted.width()) * 4);
        } else {
            // The painter scales the source to dst and clips at the canvas edge by itself.
            QPainter painter(&s.pixels);
            painter.drawImage(dst, image, src);
            painter.end();
            // Non-const use of a QImage may detach it to a new buffer, so the cached pointer that
            // PixelAt and the row loops use is fetched again.
            s.base = s.pixels.bits();
            painted = dst & canvasRect;
            if (painted.isEmpty())
                return 0;
        }
        s.markDirty(painted.left(), painted.top(), painted.right() + 1, painted.bottom() + 1);
    }
    CanvasChanged(*c);
    return 0;
}

// ---- test support ------------------------------------------------------------------------------

QWidget* PanelWidget(int32_t panel)
{
    PanelRecord* p = FindPanel(panel);
    return p ? p->widget.data() : nullptr;
}

QWidget* ControlWidget(int32_t panel, int32_t control)
{
    PanelRecord* p = FindPanel(panel);
    ControlRecord* c = p ? p->control(control) : nullptr;
    return c ? c->widget.data() : nullptr;
}

// Reads the spin box and not the stored value, so a number set by a worker appears here only after
// it has been shown. Empty if the control does not exist or is no spin box.
std::optional<int32_t> ShownValue(int32_t panel, int32_t control)
{
    if (auto* box = qobject_cast<QSpinBox*>(ControlWidget(panel, control)))
        return box->value();
    return std::nullopt;
}

QImage CanvasPixels(int32_t panel, int32_t control)
{
    int32_t status;
    ControlRecord* c = FindControl(panel, control, ControlKind::Canvas, status);
    if (!c)
        return QImage();
    std::lock_guard lock(c->canvas->mutex);
    // A deep copy made under the lock, so later drawing does not alter what the caller holds.
    return c->canvas->pixels.copy();
}

bool SendControlEvent(int32_t panel, int32_t control, int32_t event, int32_t eventData1,
                      int32_t eventData2)
{
    PanelRecord* p = FindPanel(panel);
    ControlRecord* c = p ? p->control(control) : nullptr;
    // An unknown panel or control yields false without any dispatch; otherwise the result is the
    // dispatcher's.
    return c && DispatchControlEvent(*p, *c, event, eventData1, eventData2);
}

bool SendPanelEvent(int32_t panel, int32_t event, int32_t eventData1, int32_t eventData2)
{
    PanelRecord* p = FindPanel(panel);
    return p && DispatchPanelEvent(*p, event, eventData1, eventData2);
}
