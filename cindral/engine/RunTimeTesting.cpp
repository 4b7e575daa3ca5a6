// SPDX-License-Identifier: MIT
// Test support: the engine's insides as tests see them. Its own object file, so that programs,
// which never call it, do not carry it.
#include "cindral/engine/RunTimeTesting.h"

#include "cindral/engine/CallbackDispatch.h"
#include "cindral/engine/PanelTable.h"
#include "cindral/engine/Repaint.h"

#include <QSpinBox>

using namespace rt;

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

std::optional<int32_t> ShownValue(int32_t panel, int32_t control)
{
    // Reads the widget itself, not the engine's copy, so a value set by a worker appears here only
    // after a repaint. qobject_cast passes null through, so an unknown handle also ends in
    // nullopt.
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
    // Held until the return value is built, so no worker can draw halfway through the copy. The
    // deep copy keeps later drawing out of the returned image.
    const CanvasState::Lock lock = c->canvas->lock();
    return c->canvas->pixels.copy();
}

bool SendControlEvent(int32_t panel, int32_t control, int32_t event, int32_t eventData1,
                      int32_t eventData2)
{
    PanelRecord* p = FindPanel(panel);
    ControlRecord* c = p ? p->control(control) : nullptr;
    // c is non-null only if p is, so testing c alone covers both dereferences.
    return c && DispatchControlEvent(*p, *c, event, eventData1, eventData2);
}

bool SendPanelEvent(int32_t panel, int32_t event, int32_t eventData1, int32_t eventData2)
{
    PanelRecord* p = FindPanel(panel);
    return p && DispatchPanelEvent(*p, event, eventData1, eventData2);
}

bool TakeQuitRequest()
{
    // Asking consumes the request: a second call returns false unless another quit came in
    // between.
    return ClearQuitRequest();
}

void ProcessPendingRepaints()
{
    FlushAll();
}
