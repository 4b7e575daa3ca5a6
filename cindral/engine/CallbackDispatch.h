// SPDX-License-Identifier: MIT
#pragma once
// Calling the program's callbacks, on the GUI thread. A callback is skipped while a quit is
// pending, while the GUI thread waits for a pool function, or after its panel was discarded.
// Internal to the engine.

#include <cstdint>

namespace rt {

struct ControlRecord;
struct PanelRecord;

// Whether DispatchControlEvent would call the control's callback now.
bool CanDispatch(const PanelRecord& panel, const ControlRecord& control);
// Calls the callback unless it is skipped; returns whether it was called.
bool DispatchControlEvent(PanelRecord& panel, ControlRecord& control, int32_t event, int32_t data1,
                          int32_t data2);
bool DispatchPanelEvent(PanelRecord& panel, int32_t event, int32_t data1, int32_t data2);

// Whether one of the program's callbacks is running on the GUI thread now.
bool InsideCallback();

// A quit request: from it until the run loop clears it, no callback is called. Any thread.
void MarkQuitRequested();
bool QuitRequested();
// Clears the request; returns whether there was one.
bool ClearQuitRequest();

// Marks a GUI-thread wait (no callbacks meanwhile), nestable.
struct GuiWaitScope {
    GuiWaitScope();
    ~GuiWaitScope();
    GuiWaitScope(const GuiWaitScope&) = delete;
    GuiWaitScope& operator=(const GuiWaitScope&) = delete;
};

} // namespace rt
