// SPDX-License-Identifier: MIT
#pragma once
// The engine's shared state: the panel table, the control records behind handles, the hand-over
// of work to the GUI thread and the repaint coalescing. Internal to the engine.
//
// Lifetime rule: a panel record, once published in the table, lives until the process ends, and its
// control table never changes after publication. Discarding a panel only marks it dead, frees its
// canvas pixels (under the canvas lock) and deletes its widgets. So a worker can look a handle up
// with one atomic load and no lock, however late it comes.

#include "cindral/engine/RunTime.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace rt {

enum class ControlKind { Canvas, Numeric, Button };

constexpr int32_t kMaxPanels = 4096;    // handles 1 .. kMaxPanels-1, never reused
constexpr int32_t kMaxControlId = 4095; // control IDs 1 .. kMaxControlId
constexpr QRgb kCanvasBackground = 0xFFFFFFFF;

// The pixels of one canvas. `pixels`, `pen` and the dirty rectangle are guarded by `mutex`;
// `shown` belongs to the GUI thread and is what the widget paints.
struct CanvasState {
    std::mutex mutex;
    QImage pixels;         // Format_RGB32; null once the panel is discarded
    uchar* base = nullptr; // pixels.bits(), and its geometry, for the per-point path
    qsizetype bytesPerLine = 0;
    int width = 0, height = 0;
    QRgb pen = 0xFF000000;
    int dirtyLeft = 0, dirtyTop = 0, dirtyRight = 0,
        dirtyBottom = 0; // half-open; empty if right <= left

    QImage shown;

    // Caller holds `mutex` (or owns the state alone).
    void setPixels(QImage image)
    {
        pixels = std::move(image);
        base = pixels.isNull() ? nullptr : pixels.bits();
        bytesPerLine = pixels.bytesPerLine();
        width = pixels.width();
        height = pixels.height();
    }

    // Caller holds `mutex`.
    void markDirty(int left, int top, int right, int bottom)
    {
        if (dirtyRight <= dirtyLeft) {
            dirtyLeft = left, dirtyTop = top, dirtyRight = right, dirtyBottom = bottom;
            return;
        }
        if (left < dirtyLeft)
            dirtyLeft = left;
        if (top < dirtyTop)
            dirtyTop = top;
        if (right > dirtyRight)
            dirtyRight = right;
        if (bottom > dirtyBottom)
            dirtyBottom = bottom;
    }
};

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

// ---- engine-wide operations (EngineState.cpp) ----

bool Initialised();
bool OnGuiThread();

// Looks up a live panel; any thread, lock-free.
PanelRecord* FindPanel(int32_t handle);
// A live panel's control of the given kind, or null; `status` receives the reason.
ControlRecord* FindControl(int32_t panel, int32_t control, ControlKind kind, int32_t& status);

// Publishes a fully built record and returns its handle (GUI thread), or kRtErrTooManyPanels.
int32_t PublishPanel(std::unique_ptr<PanelRecord> record);

// Runs `job` on the GUI thread later (any thread), as a queued call in the order of posting. The
// job gets `cancelled` = true when the engine shuts down before running it.
void PostToGui(std::function<void(bool cancelled)> job);
// Runs `job` at once on the GUI thread; from another thread posts it there without waiting. A job
// still queued when the engine shuts down is dropped.
void DoOnGui(std::function<void()> job);
// Runs `job` on the GUI thread and waits for it (any thread; at once on the GUI thread).
// Returns false when the engine shut down and the job did not run.
bool RunOnGui(const std::function<void()>& job);

// Asks for a repaint of what workers changed; cheap, coalesced to display rate (any thread).
void RequestRepaint();
// Shows what changed in one canvas now (GUI thread).
void FlushCanvas(ControlRecord& control);
// Shows every pending change now (GUI thread).
void FlushAll();

bool ShuttingDown();

// Callback dispatch on the GUI thread: skipped while a quit is pending, while the GUI thread waits
// for a pool function, or after the panel was discarded. CanDispatch tells whether it would run.
bool CanDispatch(const PanelRecord& panel, const ControlRecord& control);
bool DispatchControlEvent(PanelRecord& panel, ControlRecord& control, int32_t event, int32_t data1,
                          int32_t data2);
bool DispatchPanelEvent(PanelRecord& panel, int32_t event, int32_t data1, int32_t data2);

// Marks a GUI-thread wait (no callbacks meanwhile), nestable.
struct GuiWaitScope {
    GuiWaitScope();
    ~GuiWaitScope();
    GuiWaitScope(const GuiWaitScope&) = delete;
    GuiWaitScope& operator=(const GuiWaitScope&) = delete;
};

// Wakes the GUI thread's event loop (any thread); wake-ups not yet served are merged into one.
void WakeGui();

// ---- provided by other files ----
void ShutdownPool();                  // ThreadPool.cpp: waits for every pool function
void ShutdownPopups();                // Popups.cpp: answers every worker popup
void SetDismissWhileWaiting(bool on); // Popups.cpp: answer worker popups unseen

// Popups.cpp: while this object lives, the next FileSelectPopup shows no dialog and answers as if
// the user had chosen `path`; the path is checked as a chosen one is. That call takes the answer;
// one no call took goes with this object. GUI thread.
class FileSelectAnswer {
public:
    explicit FileSelectAnswer(const QString& path);
    ~FileSelectAnswer();
    FileSelectAnswer(const FileSelectAnswer&) = delete;
    FileSelectAnswer& operator=(const FileSelectAnswer&) = delete;
};

} // namespace rt
