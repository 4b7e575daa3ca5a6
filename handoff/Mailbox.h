// SPDX-License-Identifier: MIT
#pragma once
// Results handed from worker threads to one thread that takes them, first in first out. Everything
// a worker did before put() is ordered before whatever the taking thread does after it took that
// result (under a std::mutex).
#include "handoff/Crossing.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace handoff {

template <typename T> class Mailbox {
public:
    // Told under the lock: a taker that owns the mailbox may destroy it as soon as it has taken
    // the last result, and the putter touches nothing of it after letting go of the lock.
    void put(T value)
    {
        const std::unique_lock lock = detail::SendingLock(m_mutex, detail::Crossing::Mailbox);
        m_items.push_back(std::move(value));
        m_arrived.notify_one();
    }

    // Waits for a result and takes it.
    T take()
    {
        std::unique_lock lock(m_mutex);
        m_arrived.wait(lock, [this] { return !m_items.empty(); });
        T value = std::move(m_items.front());
        m_items.pop_front();
        return value;
    }

    // Waits at most `timeout` for a result and takes it.
    std::optional<T> takeFor(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        if (!m_arrived.wait_for(lock, timeout, [this] { return !m_items.empty(); }))
            return std::nullopt;
        std::optional<T> value(std::move(m_items.front()));
        m_items.pop_front();
        return value;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<T> m_items; // guarded by m_mutex
};

} // namespace handoff
