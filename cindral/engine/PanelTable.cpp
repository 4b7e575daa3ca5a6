// SPDX-License-Identifier: MIT
#include "cindral/engine/PanelTable.h"

#include "cindral/engine/GuiHandOver.h"

#include <array>

namespace rt {
namespace {

// Hands out panel handles and resolves them from any thread. The GUI thread keeps ownership in a
// growing list and publishes each record through an atomic slot, which is all that lookups read;
// discarding a panel empties its record but leaves it in place.
struct PanelTableState {
    std::array<std::atomic<PanelRecord*>, kMaxPanels> byHandle{};
    std::vector<std::unique_ptr<PanelRecord>> records; // GUI thread
    std::vector<PanelRecord*> published;               // GUI thread
    int32_t nextHandle = 1;                            // GUI thread
};

PanelTableState& Table()
{
    static PanelTableState* table = new PanelTableState; // lives until the process ends: workers
    return *table;                                       // may still look handles up meanwhile
}

} // namespace

PanelRecord* FindPanel(int32_t handle)
{
    if (handle <= 0 || handle >= kMaxPanels)
        return nullptr;
    // Pairs with the release store in PublishPanel: whoever sees the pointer also sees the filled
    // record.
    PanelRecord* p = Table().byHandle[static_cast<size_t>(handle)].load(std::memory_order_acquire);
    // The panel may be discarded right after this check, so a caller can still hold a dead panel's
    // record.
    return p && p->alive.load(std::memory_order_relaxed) ? p : nullptr;
}

ControlRecord* FindControl(int32_t panel, int32_t control, ControlKind kind, int32_t& status)
{
    // Asked first, since the still empty table would otherwise report a bad panel.
    if (!GuiThreadBound()) {
        status = kRtErrNotInitialised;
        return nullptr;
    }
    PanelRecord* p = FindPanel(panel);
    if (!p) {
        status = kRtErrBadPanel;
        return nullptr;
    }
    ControlRecord* c = p->control(control);
    if (!c || c->kind != kind) {
        status = kRtErrBadControl;
        return nullptr;
    }
    status = 0;
    return c;
}

int32_t PublishPanel(std::unique_ptr<PanelRecord> record)
{
    Q_ASSERT(OnGuiThread());
    PanelTableState& t = Table();
    // Handle 4095 is the last; after it the record is destroyed on return. Discarded panels still
    // count.
    if (t.nextHandle >= kMaxPanels)
        return kRtErrTooManyPanels;
    const int32_t handle = t.nextHandle++;
    record->handle = handle;
    PanelRecord* raw = record.get();
    t.records.push_back(std::move(record));
    t.published.push_back(raw);
    // Must come last: from here on workers can find the record.
    t.byHandle[static_cast<size_t>(handle)].store(raw, std::memory_order_release);
    return handle;
}

const std::vector<PanelRecord*>& PublishedPanels()
{
    Q_ASSERT(OnGuiThread());
    return Table().published;
}

void DiscardPanelWidgets(PanelRecord& panel, bool insideCallback)
{
    Q_ASSERT(OnGuiThread());
    for (auto& c : panel.controls) {
        if (c->canvas) {
            CanvasState& s = *c->canvas;
            s.setPixels(s.lock(), QImage());
            s.shown = QImage();
        }
        // Cleared by hand because deleteLater keeps the widget alive for a while.
        c->widget.clear();
    }
    if (QWidget* w = panel.widget.data()) {
        panel.widget.clear();
        w->hide();
        if (insideCallback)
            w->deleteLater(); // we may be inside one of its signal emissions
        else
            delete w;
    }
}

} // namespace rt
