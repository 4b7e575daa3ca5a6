// SPDX-License-Identifier: MIT
// The default thread pool: a pool of threads of our own runs the functions; this file keeps what
// the engine promises on top of it. Every function has a record under one mutex, from its scheduling
// until it has returned and its ID has been released, whichever comes last, so a function may
// release its own ID while it still runs. A function's end is published under that mutex, which
// is what waits rely on: it orders everything the function did before whatever the waiter does
// next.
#include "cindral/engine/ThreadPool.h"

#include "cindral/engine/CallbackDispatch.h"
#include "cindral/engine/EngineLog.h"
#include "cindral/engine/GuiHandOver.h"
#include "cindral/engine/Popups.h"
#include "cindral/engine/RunTime.h"
#include "handoff/WorkerPool.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace rt {
namespace {

struct FunctionRecord {
    PoolFunction fn = nullptr;
    void* data = nullptr;
    bool done = false;
    bool released = false;
};

struct PoolState {
    std::mutex mutex;
    std::condition_variable functionDone;
    std::unordered_map<int32_t, FunctionRecord> records; // guarded by mutex
    size_t running = 0;                                  // scheduled, not yet returned; guarded
    bool stopping = false;                               // guarded by mutex
    int32_t nextId = 1;                                  // guarded by mutex
    // Threads are kept for later work.
    handoff::WorkerPool threads{int(std::max(8u, 2 * std::thread::hardware_concurrency()))};
};

PoolState& Pool()
{
    // Lives until the process ends: the pool's idle threads stay parked until then.
    static PoolState* pool = new PoolState;
    return *pool;
}

thread_local int32_t tRunningId = 0;

// One scheduled function, on its pool thread. Its record was made under the pool's mutex before
// the function was handed to the pool, and is read under it here.
void RunFunction(int32_t id)
{
    PoolState& p = Pool();
    std::unique_lock lock(p.mutex);
    const FunctionRecord& r = p.records.at(id);
    const PoolFunction fn = r.fn;
    void* const data = r.data;
    lock.unlock();

    tRunningId = id;
    fn(data);
    tRunningId = 0;

    lock.lock();
    auto it = p.records.find(id);
    it->second.done = true;
    if (it->second.released)
        p.records.erase(it);
    --p.running;
    p.functionDone.notify_all();
    WakeGui(); // a GUI-thread wait may be watching this function
}

} // namespace

void ShutdownPool()
{
    PoolState& p = Pool();
    std::unique_lock lock(p.mutex);
    p.stopping = true;
    p.functionDone.wait(lock, [&p] { return p.running == 0; });
}

} // namespace rt

using namespace rt;

int32_t CmtScheduleThreadPoolFunction(int32_t poolHandle, PoolFunction fn, void* functionData,
                                      int32_t* functionId)
{
    if (poolHandle != kDefaultPool)
        return kRtErrBadPool;
    if (!fn)
        return kRtErrBadArgument;
    PoolState& p = Pool();
    std::unique_lock lock(p.mutex);
    if (p.stopping) {
        lock.unlock();
        qCInfo(cindralEngineLog)
            << "a pool function was not scheduled: the engine is shutting down";
        return kRtErrNotInitialised;
    }
    if (p.nextId == INT32_MAX)
        return kRtErrOutOfMemory;
    const int32_t id = p.nextId++;
    p.records.emplace(id, FunctionRecord{fn, functionData, false, functionId == nullptr});
    // Stored under the pool's lock, which the task takes before it calls fn: the function sees its
    // ID when it reads *functionId.
    if (functionId)
        *functionId = id;
    if (!p.threads.run([id] { RunFunction(id); })) {
        p.records.erase(id);
        if (functionId)
            *functionId = 0;
        lock.unlock();
        qCInfo(cindralEngineLog) << "a pool function was not scheduled: no thread could be started";
        return kRtErrOutOfMemory;
    }
    ++p.running;
    return 0;
}

int32_t CmtReleaseThreadPoolFunctionID(int32_t poolHandle, int32_t functionId)
{
    if (poolHandle != kDefaultPool)
        return kRtErrBadPool;
    PoolState& p = Pool();
    std::lock_guard lock(p.mutex);
    auto it = p.records.find(functionId);
    if (it == p.records.end() || it->second.released)
        return kRtErrBadFunctionId;
    it->second.released = true;
    if (it->second.done)
        p.records.erase(it);
    return 0;
}

int32_t WaitForPoolFunction(int32_t poolHandle, int32_t functionId, int32_t options)
{
    if (poolHandle != kDefaultPool)
        return kRtErrBadPool;
    PoolState& p = Pool();
    // `held` is the caller's lock of the pool's mutex.
    auto finished = [&p, functionId](const std::unique_lock<std::mutex>& held) {
        Q_ASSERT(held.owns_lock() && held.mutex() == &p.mutex);
        auto it = p.records.find(functionId);
        return it == p.records.end() || it->second.done;
    };
    {
        std::unique_lock lock(p.mutex);
        if (functionId <= 0 || functionId >= p.nextId)
            return kRtErrBadFunctionId;
        if (finished(lock))
            return 0;
    }
    if (tRunningId == functionId)
        return kRtErrWouldDeadlock;

    if (!OnGuiThread()) {
        // A pool thread that blocks on another function gives its place in the pool up meanwhile,
        // so the function it waits for can always start, however many others wait too.
        const handoff::WorkerPool::WaitingScope givenUp;
        std::unique_lock lock(p.mutex);
        p.functionDone.wait(lock, [&] { return finished(lock); });
        return 0;
    }
    // The GUI thread keeps serving the hand-overs and popups the function may be waiting on, but
    // calls no program callback meanwhile. Each function's end wakes the GUI thread, so the
    // blocking processEvents below returns after it.
    GuiWaitScope scope;
    const bool dismiss = options & kWaitDismissPopups;
    if (dismiss) {
        SetDismissWhileWaiting(true);
        DismissWorkerPopups();
    }
    for (;;) {
        {
            std::unique_lock lock(p.mutex);
            if (finished(lock))
                break;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents
                                        | QEventLoop::ExcludeUserInputEvents);
    }
    if (dismiss)
        SetDismissWhileWaiting(false);
    return 0;
}
