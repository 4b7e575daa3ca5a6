// SPDX-License-Identifier: MIT
#pragma once
// Threads of our own that run tasks.
//
// A task and everything its caller wrote before handing it over reach the pool's thread under the
// pool's std::mutex, whether the thread is new or has run tasks before; so what a task reads is
// ordered after what was written for it, and the race checker sees that order. Threads start on
// demand and are kept, idle, for later tasks.
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace handoff {

class WorkerPool {
public:
    static constexpr int kNoLimit = std::numeric_limits<int>::max();

    // At most `maxRunning` tasks run at once, not counting those that wait for another task
    // (WaitingScope); the rest queue, first in first out.
    explicit WorkerPool(int maxRunning = kNoLimit);
    // Lets the queued tasks run, then ends and joins every thread.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues `task` to run on a thread of the pool (any thread). False when the pool has no thread
    // and none could be started: `task` is then dropped, unrun.
    bool run(std::function<void()> task);

    // The pool for work that needs no limit of its own. It lives until the process ends.
    static WorkerPool& shared();

    // Made on a pool's thread by a task that is about to wait for another task: while it lives, the
    // waiting task's place counts as free, so the task it waits for can start even when the pool
    // is at its limit. Made on any other thread, it does nothing.
    class WaitingScope {
    public:
        WaitingScope();
        ~WaitingScope();
        WaitingScope(const WaitingScope&) = delete;
        WaitingScope& operator=(const WaitingScope&) = delete;

    private:
        WorkerPool* const m_pool;
    };

private:
    void serve();
    bool mayStartLocked() const;
    size_t startableLocked() const; // queued tasks the limit lets start now
    bool needsThreadLocked() const;
    bool startThreadLocked();

    const int m_maxRunning;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue; // guarded by m_mutex
    std::vector<std::thread> m_threads;        // guarded by m_mutex
    int m_idle = 0;                            // threads waiting for a task; guarded
    int m_running = 0;                         // tasks running; guarded
    int m_waiting = 0;                         // of those, in a WaitingScope; guarded
    bool m_stopping = false;                   // guarded
};

} // namespace handoff
