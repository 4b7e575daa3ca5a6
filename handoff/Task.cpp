// SPDX-License-Identifier: MIT
#include "handoff/Task.h"

#include "handoff/Crossing.h"

#include <condition_variable>
#include <mutex>

namespace handoff {

// Hands the pool a closure that shares an End with the Task: the closure sets the flag under the
// mutex, and wait() and finished() read it under that mutex. The destructor waits too, so the work
// may refer to locals declared before the Task.
struct Task::End {
    mutable std::mutex mutex;
    std::condition_variable cv;
    bool ended = false; // guarded by mutex
};

Task::Task(std::function<void()> work, WorkerPool& pool) : m_end(std::make_shared<End>())
{
    m_started = pool.run([end = m_end, work = std::move(work)]() mutable {
        work();
        work = nullptr; // what the work holds goes before its end is told
        {
            const std::unique_lock lock = detail::SendingLock(end->mutex, detail::Crossing::Task);
            end->ended = true;
        }
        // Notified after unlocking: the closure's own share keeps End alive even if the waiter has
        // already destroyed the Task.
        end->cv.notify_all();
    });
}

Task::~Task()
{
    wait();
}

void Task::wait()
{
    if (!m_started)
        return;
    std::unique_lock lock(m_end->mutex);
    m_end->cv.wait(lock, [this] { return m_end->ended; });
}

bool Task::finished() const
{
    if (!m_started)
        return true;
    const std::lock_guard lock(m_end->mutex);
    return m_end->ended;
}

} // namespace handoff
