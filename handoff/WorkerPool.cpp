// SPDX-License-Identifier: MIT
#include "handoff/WorkerPool.h"

#include "handoff/Crossing.h"
#include "handoff/HandoffLog.h"

#include <algorithm>
#include <system_error>

namespace handoff {
namespace {
// Queues tasks under one mutex for threads that take them in turn, a new thread being started only
// when none is idle. A task may start while m_running - m_waiting is below the limit, so run(),
// the end of a task and a new WaitingScope can each wake or start a thread. tPool, set by serve(),
// tells a WaitingScope which pool's count to change.
thread_local WorkerPool* tPool = nullptr; // the pool whose thread this is
} // namespace

WorkerPool::WorkerPool(int maxRunning) : m_maxRunning(maxRunning > 0 ? maxRunning : 1)
{
}

WorkerPool::~WorkerPool()
{
    std::vector<std::thread> threads;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Swapped out so that the joins happen without the mutex, which serve() needs to run what
        // is queued.
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

WorkerPool& WorkerPool::shared()
{
    // Never destroyed: a task may still be finishing while static objects go.
    static WorkerPool* const pool = new WorkerPool;
    return *pool;
}

bool WorkerPool::mayStartLocked() const
{
    return startableLocked() > 0;
}

size_t WorkerPool::startableLocked() const
{
    const int places = m_maxRunning - (m_running - m_waiting);
    return places <= 0 ? 0 : std::min(m_queue.size(), size_t(places));
}

bool WorkerPool::needsThreadLocked() const
{
    // An idle thread that was woken but has not yet taken its task still counts as idle: each
    // task that may start is matched against one idle thread, not merely against there being one.
    return startableLocked() > size_t(m_idle);
}

bool WorkerPool::startThreadLocked()
{
    try {
        m_threads.emplace_back([this] { serve(); });
        return true;
    } catch (const std::system_error& error) {
        qCInfo(lcHandoff) << "no thread to spare, the pool's" << m_threads.size()
                          << "threads take the task in turn:" << error.what();
        return false; // no thread to spare: the threads there are take the task in turn
    }
}

bool WorkerPool::run(std::function<void()> task)
{
    {
        std::unique_lock lock = detail::SendingLock(m_mutex, detail::Crossing::Pool);
        m_queue.push_back(std::move(task));
        if (needsThreadLocked() && !startThreadLocked() && m_threads.empty()) {
            m_queue.pop_back();
            return false;
        }
    }
    m_wake.notify_one();
    return true;
}

void WorkerPool::serve()
{
    tPool = this;
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_wake.wait(lock, [this] { return mayStartLocked() || (m_stopping && m_queue.empty()); });
        --m_idle;
        if (m_queue.empty())
            return; // stopping
        std::function<void()> task = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_running;
        lock.unlock();
        task();
        task = nullptr; // what it holds goes on this thread, before the next one
        lock.lock();
        --m_running;
        if (mayStartLocked())
            m_wake.notify_one();
    }
}

WorkerPool::WaitingScope::WaitingScope() : m_pool(tPool)
{
    if (!m_pool)
        return;
    {
        const std::lock_guard lock(m_pool->m_mutex);
        ++m_pool->m_waiting;
        if (!m_pool->mayStartLocked())
            return;
        if (m_pool->needsThreadLocked())
            m_pool->startThreadLocked();
    }
    m_pool->m_wake.notify_one();
}

WorkerPool::WaitingScope::~WaitingScope()
{
    if (!m_pool)
        return;
    // Does not wait for a free place: if another task took it meanwhile, more tasks than the limit
    // run until one ends.
    const std::lock_guard lock(m_pool->m_mutex);
    --m_pool->m_waiting;
}

} // namespace handoff
