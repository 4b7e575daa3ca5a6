// SPDX-License-Identifier: MIT
#pragma once
// One answer handed from one thread to another: given once, taken by a thread that waits for it.
// Everything the giving thread did before give() is ordered before whatever the taking thread does
// after take() (under a std::mutex).
#include "handoff/Crossing.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace handoff {

template <typename T> class Answer {
public:
    void give(T value)
    {
        // Notified under the lock: the taking thread may return from take() and destroy this
        // object as soon as it can see the value, so nothing of it is touched after the lock goes.
        const std::unique_lock lock = detail::SendingLock(m_mutex, detail::Crossing::Answer);
        m_value.emplace(std::move(value));
        m_given.notify_all();
    }

    // Waits for the answer and takes it.
    T take()
    {
        std::unique_lock lock(m_mutex);
        m_given.wait(lock, [this] { return m_value.has_value(); });
        T value = std::move(*m_value);
        m_value.reset();
        return value;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_given;
    std::optional<T> m_value; // guarded by m_mutex
};

} // namespace handoff
