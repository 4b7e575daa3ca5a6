// SPDX-License-Identifier: MIT
#include "cindral/engine/Repaint.h"

#include "cindral/engine/CanvasControl.h"
#include "cindral/engine/GuiHandOver.h"
#include "cindral/engine/PanelTable.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>

#include <atomic>
#include <cstring>

namespace rt {
namespace {

constexpr int kFrameMs = 16; // repaints of worker changes: at most one per display frame

struct RepaintState {
    std::atomic<bool> pending{false};
    QElapsedTimer sinceFlush; // GUI thread
    QPointer<QTimer> timer;   // GUI thread
};

RepaintState& Repaints()
{
    static RepaintState* state = new RepaintState; // lives until the process ends, as workers may
    return *state;
}

// On the GUI thread, once a repaint has been asked for: now, or when a frame has passed since the
// last one.
void RepaintSoon()
{
    RepaintState& r = Repaints();
    if (!r.pending.load())
        return;
    const qint64 since = r.sinceFlush.isValid() ? r.sinceFlush.elapsed() : kFrameMs;
    if (since >= kFrameMs)
        FlushAll();
    else if (r.timer && !r.timer->isActive())
        r.timer->start(static_cast<int>(kFrameMs - since));
}

} // namespace

void StartRepaints(QObject* application)
{
    Q_ASSERT(OnGuiThread());
    auto* timer = new QTimer(application);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [] { FlushAll(); });
    Repaints().timer = timer;
}

// The hand-over of worker changes is a Dekker pair: a worker stores its change, then reads
// `pending`; the flush clears `pending`, then reads the changes (both sequentially consistent, or
// under the canvas lock). So either the flush sees the change, or the worker sees the flag cleared
// and asks for another flush: no change is ever left unshown.
void RequestRepaint()
{
    RepaintState& r = Repaints();
    if (r.pending.load())
        return;
    if (r.pending.exchange(true))
        return;
    // Queued calls run also while the engine shuts down, and show the last changes then. A call the
    // hand-over declines runs at once, here: off the GUI thread it leaves the flag set, as nothing
    // is shown any more.
    PostToGui([](bool) {
        if (OnGuiThread())
            RepaintSoon();
    });
}

void ShowReadoutValue(ControlRecord& c, int32_t value)
{
    Q_ASSERT(OnGuiThread());
    c.shownValue = value;
    if (auto* box = qobject_cast<QSpinBox*>(c.widget.data()))
        box->setValue(value);
}

void FlushCanvas(ControlRecord& c)
{
    Q_ASSERT(OnGuiThread());
    CanvasState& s = *c.canvas;
    QRect dirty;
    {
        const CanvasState::Lock lock = s.lock();
        if (s.dirtyRight <= s.dirtyLeft)
            return;
        dirty =
            QRect(s.dirtyLeft, s.dirtyTop, s.dirtyRight - s.dirtyLeft, s.dirtyBottom - s.dirtyTop);
        s.dirtyLeft = s.dirtyTop = s.dirtyRight = s.dirtyBottom = 0;
        if (!s.base || s.shown.size() != QSize(s.width, s.height))
            return;
        const size_t rowBytes = static_cast<size_t>(dirty.width()) * 4;
        for (int y = dirty.top(); y <= dirty.bottom(); ++y)
            memcpy(s.shown.scanLine(y) + dirty.left() * 4,
                   s.base + y * s.bytesPerLine + dirty.left() * 4, rowBytes);
    }
    if (auto* canvas = qobject_cast<CanvasControl*>(c.widget.data()))
        canvas->repaintPixels(dirty);
}

void FlushAll()
{
    Q_ASSERT(OnGuiThread());
    RepaintState& r = Repaints();
    r.pending.store(false);
    r.sinceFlush.start();
    for (PanelRecord* p : PublishedPanels()) {
        if (!p->alive.load())
            continue;
        for (auto& c : p->controls) {
            if (c->kind == ControlKind::Numeric) {
                const int32_t v = c->value.load();
                if (v != c->shownValue)
                    ShowReadoutValue(*c, v);
            } else if (c->kind == ControlKind::Canvas) {
                FlushCanvas(*c);
            }
        }
    }
}

} // namespace rt
