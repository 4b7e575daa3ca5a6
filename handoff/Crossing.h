// SPDX-License-Identifier: MIT
#pragma once
// The crossings of the hand-off library, and the lock each one's sending side takes.
//
// Every crossing orders what the sending thread did before whatever the receiving thread does
// after it through a std::mutex (or, for progress, a release store and an acquire load), which the
// race checker sees. A test build may define HANDOFF_PLANTED_RACE as one crossing's name to leave
// that crossing's sending side unordered: the race checker must then report it (handoff/tests).
// Shipped builds never define it.
#include <mutex>

namespace handoff::detail {

enum class Crossing { Pool, Task, Mailbox, Inbox, Progress };

constexpr bool IsPlanted([[maybe_unused]] Crossing crossing)
{
#if defined(HANDOFF_PLANTED_RACE)
    return crossing == Crossing::HANDOFF_PLANTED_RACE;
#else
    return false;
#endif
}

// The lock a crossing's sending side holds while it publishes.
inline std::unique_lock<std::mutex> SendingLock(std::mutex& mutex, Crossing crossing)
{
    if (IsPlanted(crossing))
        return std::unique_lock<std::mutex>(mutex, std::defer_lock);
    return std::unique_lock<std::mutex>(mutex);
}

} // namespace handoff::detail
