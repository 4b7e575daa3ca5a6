// SPDX-License-Identifier: MIT
// The default thread pool: plain threads fed from one queue, started as work arrives (up to a
// limit) and kept for later work. Every record of a function lives in one map under one mutex; a
// record goes when the function has returned and its ID has been released, whichever comes last,
// so a function may release its own ID while it still runs.
#include "EngineState.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <deque>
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

struct Pool {
    std::mutex mutex;
    std::condition_variable taskReady;
    std::condition_variable functionDone;
    std::unordered_map<int32_t, FunctionRecord> records;
    std::deque<int32_t> queue;
    std::vector<std::thread> threads;
    size_t idle = 0;
    bool stopping = false;
    int32_t nextId = 1;
    const size_t maxThreads = std::max(8u, 2 * std::thread::hardware_concurrency());
};

Pool& P()
{
    static Pool* pool = new Pool;
    return *pool;
}

thread_local int32_t tRunningId = 0;

void WorkerLoop()
{
    Pool& p = P();
    std::unique_lock lock(p.mutex);
    for (;;) {
        while (p.queue.empty() && !p.stopping) {
            ++p.idle;
            p.taskReady.wait(lock);
            --p.idle;
        }
        if (p.queue.empty())
            return;  // stopping, and nothing left to run
        const int32_t id = p.queue.front();
        p.queue.pop_front();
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
        p.functionDone.notify_all();
        WakeGui();  // a GUI-thread wait may be watching this function
    }
}

}  // namespace

void ShutdownPool()
{
    Pool& p = P();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(p.mutex);
        p.stopping = true;
        threads.swap(p.threads);
    }
    p.taskReady.notify_all();
    for (std::thread& t : threads)
        t.join();
}

}  // namespace rt

using namespace rt;

int32_t CmtScheduleThreadPoolFunction(int32_t poolHandle, PoolFunction fn, void* functionData,
                                      int32_t* functionId)
{
    if (poolHandle != kDefaultPool)
        return kRtErrBadPool;
    if (!fn)
        return kRtErrBadArgument;
    Pool& p = P();
    std::lock_guard lock(p.mutex);
    if (p.stopping)
        return kRtErrNotInitialised;
    if (p.nextId == INT32_MAX)
        return kRtErrOutOfMemory;
    const int32_t id = p.nextId++;
    p.records.emplace(id, FunctionRecord{fn, functionData, false, functionId == nullptr});
    // Stored under the pool's lock, which the pool thread takes before it calls fn: the function
    // sees its ID when it reads *functionId.
    if (functionId)
        *functionId = id;
    p.queue.push_back(id);
    if (p.queue.size() > p.idle && p.threads.size() < p.maxThreads) {
        try {
            p.threads.emplace_back(WorkerLoop);
        } catch (const std::system_error&) {
            if (p.threads.empty()) {  // no thread at all could ever run it
                p.queue.pop_back();
                p.records.erase(id);
                return kRtErrOutOfMemory;
            }
            p.taskReady.notify_one();  // a busy thread takes it when free
        }
    } else {
        p.taskReady.notify_one();
    }
    return 0;
}

int32_t CmtReleaseThreadPoolFunctionID(int32_t poolHandle, int32_t functionId)
{
    if (poolHandle != kDefaultPool)
        return kRtErrBadPool;
    Pool& p = P();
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
    Pool& p = P();
    auto finished = [&p, functionId] {  // caller holds p.mutex
        auto it = p.records.find(functionId);
        return it == p.records.end() || it->second.done;
    };
    {
        std::lock_guard lock(p.mutex);
        if (functionId <= 0 || functionId >= p.nextId)
            return kRtErrBadFunctionId;
        if (finished())
            return 0;
    }
    if (tRunningId == functionId)
        return kRtErrWouldDeadlock;

    if (!OnGuiThread()) {
        std::unique_lock lock(p.mutex);
        p.functionDone.wait(lock, finished);
        return 0;
    }
    // The GUI thread keeps serving the hand-overs and popups the function may be waiting on, but
    // calls no program callback meanwhile. Each function's end posts a wake-up, so the blocking
    // processEvents below returns after it.
    GuiWaitScope scope;
    const bool dismiss = options & kWaitDismissPopups;
    if (dismiss) {
        SetDismissWhileWaiting(true);
        DismissWorkerPopups();
    }
    for (;;) {
        {
            std::lock_guard lock(p.mutex);
            if (finished())
                break;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
    if (dismiss)
        SetDismissWhileWaiting(false);
    return 0;
}
