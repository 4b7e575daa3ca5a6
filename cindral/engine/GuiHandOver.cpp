// SPDX-License-Identifier: MIT
#include "cindral/engine/GuiHandOver.h"

#include "cindral/engine/EngineLog.h"
#include "handoff/Answer.h"
#include "handoff/GuiInbox.h"

#include <atomic>
#include <mutex>

namespace rt {
namespace {

thread_local bool tGuiThread = false;

// The inbox of the calls that other threads hand to the GUI thread; the Qt application owns it.
class GuiInboxOwner : public QObject {
public:
    handoff::GuiInbox inbox;
};

// Every call queued to the GUI thread goes through the inbox under `mutex`, which the shut-down
// takes to close the hand-over: no call is queued after it.
struct HandOverState {
    std::atomic<bool> bound{false};
    std::mutex mutex;
    GuiInboxOwner* owner = nullptr; // guarded by mutex; set once by BindGuiThread
    bool closed = false;            // guarded by mutex; set once by the shut-down
    std::atomic<bool> wakePending{false};
};

HandOverState& HandOver()
{
    static HandOverState* state = new HandOverState; // lives until the process ends: workers may
    return *state;                                   // still hand calls over while statics go
}

// Queues `call` to the GUI thread (any thread). False when the hand-over is closed: the engine is
// not initialised yet or is shutting down, and `call` was not queued.
bool QueueOnGui(std::function<void()> call)
{
    HandOverState& h = HandOver();
    std::lock_guard lock(h.mutex);
    if (h.closed || !h.owner)
        return false;
    return h.owner->inbox.post(std::move(call));
}

// Whether the engine is shutting down: the GUI thread's first question in every queued call.
bool HandOverClosed()
{
    HandOverState& h = HandOver();
    std::lock_guard lock(h.mutex);
    return h.closed;
}

} // namespace

void BindGuiThread(QObject* application)
{
    HandOverState& h = HandOver();
    Q_ASSERT(!h.bound.load());
    tGuiThread = true;
    auto* owner = new GuiInboxOwner;
    owner->setParent(application);
    {
        std::lock_guard lock(h.mutex);
        h.owner = owner;
    }
    h.bound.store(true);
}

bool GuiThreadBound()
{
    return HandOver().bound.load(std::memory_order_relaxed);
}

bool OnGuiThread()
{
    return tGuiThread;
}

void PostToGui(std::function<void(bool cancelled)> job)
{
    auto run = [job]() {
        const bool cancelled = HandOverClosed();
        job(cancelled);
    };
    if (!QueueOnGui(std::move(run))) {
        qCInfo(cindralEngineLog) << "a call handed to the GUI thread was declined:"
                                 << (GuiThreadBound() ? "the engine is shutting down"
                                                      : "the engine is not initialised");
        job(true);
    }
}

void DoOnGui(std::function<void()> job)
{
    if (OnGuiThread())
        job();
    else
        PostToGui([job = std::move(job)](bool cancelled) {
            if (!cancelled)
                job();
        });
}

bool RunOnGui(const std::function<void()>& job)
{
    if (OnGuiThread()) {
        job();
        return true;
    }
    handoff::Answer<bool> ran;
    PostToGui([&ran, &job](bool cancelled) {
        if (!cancelled)
            job();
        ran.give(!cancelled);
    });
    return ran.take();
}

// Coalesced: one wake-up at a time is queued. The flag is cleared before the woken GUI thread goes
// on, so a wake-up asked for after that queues a fresh one.
void WakeGui()
{
    HandOverState& h = HandOver();
    if (h.wakePending.exchange(true))
        return;
    if (!QueueOnGui([] { HandOver().wakePending.store(false); }))
        h.wakePending.store(false);
}

bool CloseGuiHandOver()
{
    Q_ASSERT(OnGuiThread());
    HandOverState& h = HandOver();
    std::lock_guard lock(h.mutex);
    if (h.closed || !h.owner)
        return false;
    h.closed = true;
    return true;
}

void DrainGuiHandOver()
{
    Q_ASSERT(OnGuiThread());
    HandOverState& h = HandOver();
    GuiInboxOwner* owner = nullptr;
    {
        std::lock_guard lock(h.mutex);
        Q_ASSERT(h.closed);
        owner = h.owner;
    }
    if (owner)
        owner->inbox.close();
}

} // namespace rt
