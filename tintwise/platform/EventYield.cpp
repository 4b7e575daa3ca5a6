// SPDX-License-Identifier: MIT
#include "tintwise/platform/EventYield.h"

#include <QAbstractEventDispatcher>
#include <QThread>

namespace {

// What DoEvents runs, and whether it found anything to do.
bool runWaitingEvents()
{
    // A thread without an event dispatcher counts as having found no work. AllEvents without
    // WaitForMoreEvents returns instead of blocking when nothing is pending.
    QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
    return dispatcher != nullptr && dispatcher->processEvents(QEventLoop::AllEvents);
}

} // namespace

EventYield::EventYield(std::chrono::microseconds quietInterval, std::function<bool()> runEvents)
    : m_quietInterval(quietInterval),
      m_runEvents(runEvents ? std::move(runEvents) : std::function<bool()>(runWaitingEvents))
{
}

void EventYield::yield(Clock::time_point now)
{
    // With a 500 microsecond interval, a yield 499 after the quiet one returns at once; at 500 it
    // runs the events again.
    if (!m_foundWork && now - m_quietSince < m_quietInterval)
        return;
    yieldNow(now);
}

void EventYield::yieldNow(Clock::time_point now)
{
    m_foundWork = m_runEvents();
    if (!m_foundWork)
        m_quietSince = now;
}
