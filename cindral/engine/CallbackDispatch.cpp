// SPDX-License-Identifier: MIT
#include "cindral/engine/CallbackDispatch.h"

#include "cindral/engine/GuiHandOver.h"
#include "cindral/engine/PanelTable.h"

#include <atomic>

namespace rt {
namespace {

// Gates every call into the program's callbacks: both dispatch functions test one shared state
// first, then run the callback inside a depth count. The quit flag is atomic because a request may
// come from any thread, while the two depths are plain integers that belong to the GUI thread. A
// wait scope raises its depth and the destructor lowers it, so nested waits hold callbacks back
// until the outermost one ends.
struct DispatchState {
    std::atomic<bool> quitRequested{false};
    int guiWaitDepth = 0;  // GUI thread
    int callbackDepth = 0; // GUI thread
};

DispatchState& Dispatch()
{
    // Never deleted, so a thread that asks for the quit flag while static destructors run still
    // finds it.
    static DispatchState* state = new DispatchState;
    return *state;
}

// Whether a callback of `panel` may be called now: no quit pending, no GUI-thread wait, the panel
// not discarded.
bool Dispatching(const PanelRecord& panel)
{
    const DispatchState& d = Dispatch();
    return !d.quitRequested.load() && d.guiWaitDepth == 0 && panel.alive.load();
}

// Counts the callback in while it runs.
template <typename Call> void Run(Call&& call)
{
    DispatchState& d = Dispatch();
    // A count, not a flag: if a callback runs an event loop that calls another, the depth goes 1,
    // 2, 1 and still reads as inside.
    ++d.callbackDepth;
    call();
    --d.callbackDepth;
}

} // namespace

bool CanDispatch(const PanelRecord& panel, const ControlRecord& control)
{
    Q_ASSERT(OnGuiThread());
    return control.callback && Dispatching(panel);
}

bool DispatchControlEvent(PanelRecord& panel, ControlRecord& control, int32_t event, int32_t data1,
                          int32_t data2)
{
    if (!CanDispatch(panel, control))
        return false;
    Run([&] { control.callback(panel.handle, control.id, event, nullptr, data1, data2); });
    return true;
}

bool DispatchPanelEvent(PanelRecord& panel, int32_t event, int32_t data1, int32_t data2)
{
    Q_ASSERT(OnGuiThread());
    if (!panel.callback || !Dispatching(panel))
        return false;
    Run([&] { panel.callback(panel.handle, event, nullptr, data1, data2); });
    return true;
}

bool InsideCallback()
{
    Q_ASSERT(OnGuiThread());
    return Dispatch().callbackDepth > 0;
}

void MarkQuitRequested()
{
    Dispatch().quitRequested.store(true);
}

bool QuitRequested()
{
    return Dispatch().quitRequested.load();
}

bool ClearQuitRequest()
{
    // Reads and clears in one step, so two callers cannot both take the same request.
    return Dispatch().quitRequested.exchange(false);
}

GuiWaitScope::GuiWaitScope()
{
    Q_ASSERT(OnGuiThread());
    ++Dispatch().guiWaitDepth;
}

GuiWaitScope::~GuiWaitScope()
{
    --Dispatch().guiWaitDepth;
}

} // namespace rt
