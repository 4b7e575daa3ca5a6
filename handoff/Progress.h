// SPDX-License-Identifier: MIT
#pragma once
// How far a worker has come, published to the threads that show its results: a count that only
// grows. Everything the worker wrote before it published a count is visible to a thread that has
// read that count (a release store and an acquire load), which the race checker sees.
#include "handoff/Crossing.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace handoff {

class Progress {
public:
    // The worker: everything up to `count` is done.
    void publish(int count)
    {
        const std::unique_lock lock = detail::SendingLock(m_mutex, detail::Crossing::Progress);
        m_count.store(count, detail::IsPlanted(detail::Crossing::Progress)
                                 ? std::memory_order_relaxed
                                 : std::memory_order_release);
        m_advanced.notify_all();
    }

    // The count last published; what it covers is visible to the caller.
    int reached() const { return m_count.load(std::memory_order_acquire); }

    // Waits at most `timeout` for the count to pass `count`; true when it has.
    bool waitBeyond(int count, std::chrono::microseconds timeout)
    {
        if (reached() > count)
            return true;
        std::unique_lock lock(m_mutex);
        return m_advanced.wait_for(lock, timeout, [&] { return reached() > count; });
    }

private:
    std::atomic<int> m_count{0};
    std::mutex m_mutex;
    std::condition_variable m_advanced;
};

} // namespace handoff
