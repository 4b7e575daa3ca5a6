// SPDX-License-Identifier: MIT
#pragma once
// Refreshes a picture box at the pace its screen can show, for a loop that draws on the box far
// more often (a search marks a column every few microseconds): what was drawn in between is
// repainted together at the next refresh that is due, at most once a frame of the screen.
#include <chrono>

class PictureBox;

class RepaintPacer {
public:
    using Clock = std::chrono::steady_clock;

    // One frame of the box's screen (of 60 a second when it cannot be told).
    explicit RepaintPacer(PictureBox& box);
    RepaintPacer(PictureBox& box, std::chrono::microseconds frame);

    // Refreshes the box at `now` when a frame has passed since the last refresh (the first call
    // always).
    void refresh(Clock::time_point now);
    // Refreshes the box at `now`, with everything drawn so far.
    void refreshNow(Clock::time_point now);

    // One frame of a screen refreshing `perSecond` times a second, taken within 24 to 240.
    static std::chrono::microseconds frameOf(double perSecond);

private:
    PictureBox& m_box;
    const std::chrono::microseconds m_frame;
    bool m_refreshed = false;
    Clock::time_point m_last{};
};
