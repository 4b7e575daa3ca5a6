// SPDX-License-Identifier: MIT
#pragma once
// Repaint coalescing: what workers change in readouts and canvases is shown by the GUI thread at
// most once per display frame. Internal to the engine.

#include <QObject>

#include <cstdint>

namespace rt {

struct ControlRecord;

// GUI thread, at start-up: makes the timer that spaces repaints out, owned by `application`.
void StartRepaints(QObject* application);

// Asks for a repaint of what workers changed; cheap, coalesced to display rate (any thread).
void RequestRepaint();
// Shows what changed in one canvas now (GUI thread).
void FlushCanvas(ControlRecord& control);
// Shows a readout's value now (GUI thread).
void ShowReadoutValue(ControlRecord& control, int32_t value);
// Shows every pending change now (GUI thread).
void FlushAll();

} // namespace rt
