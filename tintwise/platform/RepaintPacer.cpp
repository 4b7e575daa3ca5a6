// SPDX-License-Identifier: MIT
#include "tintwise/platform/RepaintPacer.h"

#include "tintwise/platform/PictureBox.h"

#include <QScreen>

#include <algorithm>
#include <cmath>

RepaintPacer::RepaintPacer(PictureBox& box)
    : RepaintPacer(box, frameOf(box.screen() ? box.screen()->refreshRate() : 0.0))
{
}

RepaintPacer::RepaintPacer(PictureBox& box, std::chrono::microseconds frame)
    : m_box(box), m_frame(frame)
{
}

std::chrono::microseconds RepaintPacer::frameOf(double perSecond)
{
    // The finite test must come before std::clamp, which would let NaN through.
    const double rate = std::isfinite(perSecond) && perSecond > 0 ? perSecond : 60.0;
    // At 60 a second this gives 16667 microseconds; 1000 is taken as 240 and gives 4167.
    return std::chrono::microseconds(std::lround(1e6 / std::clamp(rate, 24.0, 240.0)));
}

void RepaintPacer::refresh(Clock::time_point now)
{
    // m_refreshed lets the first call through, since m_last holds no real time until then.
    if (m_refreshed && now - m_last < m_frame)
        return;
    refreshNow(now);
}

void RepaintPacer::refreshNow(Clock::time_point now)
{
    m_box.Refresh();
    m_refreshed = true;
    m_last = now;
}
