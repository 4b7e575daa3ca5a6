// SPDX-License-Identifier: MIT
#pragma once
// The hand-over of work to the GUI thread: which thread that is, and the calls other threads queue
// to it through handoff::GuiInbox. Internal to the engine.
//
// The hand-over opens when the engine binds to the GUI thread and closes once, at shut-down; from
// then on nothing more is queued, and what was queued before runs cancelled when the hand-over is
// drained. Only the engine's lifecycle opens, closes and drains it.

#include <QObject>

#include <functional>

namespace rt {

// On the GUI thread, once: makes the calling thread the GUI thread and opens the hand-over. The
// inbox is owned by `application` (the Qt application) from then on.
void BindGuiThread(QObject* application);
// Whether BindGuiThread has run (it stays so after shut-down). Any thread.
bool GuiThreadBound();
bool OnGuiThread();

// Runs `job` on the GUI thread later (any thread), as a queued call in the order of posting. The
// job gets `cancelled` = true when the engine shuts down before running it, or at once when the
// hand-over is not open.
void PostToGui(std::function<void(bool cancelled)> job);
// Runs `job` at once on the GUI thread; from another thread posts it there without waiting. A job
// still queued when the engine shuts down is dropped.
void DoOnGui(std::function<void()> job);
// Runs `job` on the GUI thread and waits for it (any thread; at once on the GUI thread).
// Returns false when the engine shut down and the job did not run.
bool RunOnGui(const std::function<void()>& job);

// Wakes the GUI thread's event loop (any thread); wake-ups not yet served are merged into one.
void WakeGui();

// GUI thread, at shut-down: closes the hand-over, so that nothing is queued from now on. False when
// it was closed already (or never opened).
bool CloseGuiHandOver();
// GUI thread, after CloseGuiHandOver: runs what is still queued, cancelled.
void DrainGuiHandOver();

} // namespace rt
