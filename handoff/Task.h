// SPDX-License-Identifier: MIT
#pragma once
// One piece of work run on a pool's thread, whose end can be waited for: everything the work did is
// ordered before whatever the waiting thread does after wait() (under a std::mutex).
#include "handoff/WorkerPool.h"

#include <functional>
#include <memory>

namespace handoff {

class Task {
public:
    // Starts `work` on a thread of `pool`.
    explicit Task(std::function<void()> work, WorkerPool& pool = WorkerPool::shared());
    // Waits for the work to end.
    ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // False when no thread could take the work: it never runs, and wait() returns at once.
    bool started() const { return m_started; }
    // Waits for the work to end (any thread but the task's own).
    void wait();
    // Whether the work has ended; when true, what it did is visible to the caller.
    bool finished() const;

private:
    struct End;
    std::shared_ptr<End> m_end;
    bool m_started = false;
};

} // namespace handoff
