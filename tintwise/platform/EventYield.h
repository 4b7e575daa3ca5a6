// SPDX-License-Identifier: MIT
#pragma once
// A yield to the event loop for a loop that yields very often (once a column of a search): it
// hands control to the event loop whenever something may be waiting there and costs next to
// nothing otherwise. While the event loop keeps finding work (input, a timer, a repaint), every
// yield runs it; once it found nothing, the yields within the next `quietInterval` return at once.
// So an event that arrives while the loop is quiet waits at most that long, and every one that
// follows it is served at the very next yield.
#include <chrono>
#include <functional>

class EventYield {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds kQuietInterval{500};

    // `runEvents` handles what is waiting and says whether it found anything; by default the event
    // dispatcher of the calling thread does (what DoEvents runs).
    explicit EventYield(std::chrono::microseconds quietInterval = kQuietInterval,
                        std::function<bool()> runEvents = {});

    // Yields at `now` unless the event loop was found quiet less than the interval before.
    void yield(Clock::time_point now);
    // Yields at `now`, whatever the last yield found.
    void yieldNow(Clock::time_point now);

private:
    const std::chrono::microseconds m_quietInterval;
    const std::function<bool()> m_runEvents;
    bool m_foundWork = true; // the first yield runs the event loop
    Clock::time_point m_quietSince{};
};
