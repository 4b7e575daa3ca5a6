// SPDX-License-Identifier: MIT
#pragma once
// The panel table: the records behind panel handles and the control records behind control IDs.
// Internal to the engine.
//
// Lifetime rule: a panel record, once published in the table, lives until the process ends, and its
// control table never changes after publication. Discarding a panel only marks it dead, frees its
// canvas pixels (under the canvas lock) and deletes its widgets. So a worker can look a handle up
// with one atomic load and no lock, however late it comes.

#include "cindral/engine/CanvasState.h"
#include "cindral/engine/RunTime.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace rt {

enum class ControlKind { Canvas, Numeric, Button };

constexpr int32_t kMaxPanels = 4096;    // handles 1 .. kMaxPanels-1, never reused
constexpr int32_t kMaxControlId = 4095; // control IDs 1 .. kMaxControlId

struct ControlRecord {
    int32_t id = 0;
    ControlKind kind = ControlKind::Button;
    ControlCallback callback = nullptr;
    std::atomic<int32_t> value{0}; // readout: the last value set, from any thread
    int32_t shownValue = 0;        // readout: what the widget shows (GUI thread)
    std::unique_ptr<CanvasState> canvas;
    QPointer<QWidget> widget; // GUI thread only
};

struct PanelRecord {
    int32_t handle = 0;
    std::atomic<bool> alive{true};
    PanelCallback callback = nullptr;
    std::vector<std::unique_ptr<ControlRecord>> controls;
    std::vector<ControlRecord*> byId; // index = control ID; fixed once published
    QPointer<QWidget> widget;         // GUI thread only

    ControlRecord* control(int32_t id) const
    {
        return id > 0 && static_cast<size_t>(id) < byId.size() ? byId[static_cast<size_t>(id)]
                                                               : nullptr;
    }
};

// Looks up a live panel; any thread, lock-free.
PanelRecord* FindPanel(int32_t handle);
// A live panel's control of the given kind, or null; `status` receives the reason (also
// kRtErrNotInitialised before the engine is bound to its GUI thread).
ControlRecord* FindControl(int32_t panel, int32_t control, ControlKind kind, int32_t& status);

// Publishes a fully built record and returns its handle (GUI thread), or kRtErrTooManyPanels.
int32_t PublishPanel(std::unique_ptr<PanelRecord> record);

// Every panel ever published, live or discarded, in the order of publication (GUI thread).
const std::vector<PanelRecord*>& PublishedPanels();

// Frees a panel's canvas pixels and deletes its widgets (GUI thread). Inside one of the program's
// callbacks the top widget is deleted later: the callback may run inside one of its signals.
void DiscardPanelWidgets(PanelRecord& panel, bool insideCallback);

} // namespace rt
