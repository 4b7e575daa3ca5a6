// SPDX-License-Identifier: MIT
#pragma once
// An amount shared by threads, such as bytes of memory: each thread takes a share before its work
// and gives it back after, and never more than the whole is out at once.
//
// Shares are served in the order they are asked for: a share that does not fit yet waits, and
// every share asked for after it waits behind it, so a large share is never passed over by a
// stream of small ones; it is served as soon as enough has been given back. A share larger than
// the whole is refused at once rather than waited for, since it could never be served. A thread
// must not wait for a share while it holds one (it gives its own back first, or asks with
// tryTake): two threads each holding part of the whole could otherwise wait for each other for
// ever. Counted under a std::mutex; the budget hands no data from one thread to another.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace handoff {

class Budget {
public:
    // `total` is at least 1.
    explicit Budget(std::int64_t total) : m_total(total < 1 ? 1 : total) { }
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;

    std::int64_t total() const { return m_total; }

    // Waits until `amount` (at least 0) is free and every share asked for before it has been
    // served, then takes it. False, at once and with nothing taken, when `amount` is larger than
    // the whole.
    bool take(std::int64_t amount)
    {
        if (amount > m_total)
            return false;
        std::unique_lock lock(m_mutex);
        const std::uint64_t ticket = m_nextTicket++;
        m_changed.wait(lock, [&] { return ticket == m_serving && m_taken + amount <= m_total; });
        m_taken += amount;
        ++m_serving;
        m_changed.notify_all(); // the next in line may fit too
        return true;
    }

    // Takes `amount` when it is free now and no share waits; false, with nothing taken,
    // otherwise. Never waits, so a thread may ask it while it holds a share.
    bool tryTake(std::int64_t amount)
    {
        const std::lock_guard lock(m_mutex);
        if (m_nextTicket != m_serving || m_taken + amount > m_total)
            return false;
        m_taken += amount;
        return true;
    }

    // Gives back `amount` of what this thread took.
    void giveBack(std::int64_t amount)
    {
        if (amount <= 0)
            return;
        const std::lock_guard lock(m_mutex);
        m_taken -= amount;
        m_changed.notify_all();
    }

    // What is out now.
    std::int64_t taken() const
    {
        const std::lock_guard lock(m_mutex);
        return m_taken;
    }
    // How many shares wait to be served.
    std::uint64_t waiting() const
    {
        const std::lock_guard lock(m_mutex);
        return m_nextTicket - m_serving;
    }

private:
    const std::int64_t m_total;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int64_t m_taken = 0;       // guarded by m_mutex
    std::uint64_t m_nextTicket = 0; // the ticket of the next share asked for; guarded
    std::uint64_t m_serving = 0;    // the ticket served next; guarded
};

} // namespace handoff
