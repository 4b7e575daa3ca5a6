// SPDX-License-Identifier: MIT
#include "handoff/GuiInbox.h"

#include "handoff/Answer.h"
#include "handoff/Crossing.h"
#include "handoff/HandoffLog.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace handoff {

GuiInbox::GuiInbox() : m_receiver(std::this_thread::get_id())
{
    m_counter = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_counter < 0) {
        // Without it no call could ever reach this thread; a process out of descriptors at start-up
        // can do nothing useful anyway.
        std::perror("eventfd");
        std::abort();
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_counter, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { deliverOne(); });
}

GuiInbox::~GuiInbox()
{
    Q_ASSERT(onReceivingThread());
    m_notifier.reset();
    ::close(m_counter);
}

void GuiInbox::wake()
{
    const uint64_t one = 1;
    while (write(m_counter, &one, sizeof one) < 0 && errno == EINTR) {
    }
    // EAGAIN: the counter is at its maximum, so the receiver is woken anyway.
}

bool GuiInbox::post(std::function<void()> call)
{
    if (detail::IsPlanted(detail::Crossing::Inbox)) {
        // Test builds only: woken first, then queued without the lock, so nothing orders the
        // call's contents before the receiver reads them.
        wake();
        m_calls.push_back(std::move(call));
        return true;
    }
    {
        const std::lock_guard lock(m_mutex);
        if (m_closed) {
            qCInfo(lcHandoff) << "a call handed to a closed inbox is declined";
            return false;
        }
        m_calls.push_back(std::move(call));
    }
    wake();
    return true;
}

// One call per wake-up: the counter is taken, and set again when more calls wait, so that a modal
// loop inside this call sees the next one.
void GuiInbox::deliverOne()
{
    Q_ASSERT(onReceivingThread());
    uint64_t count = 0;
    while (read(m_counter, &count, sizeof count) < 0 && errno == EINTR) {
    }
    std::function<void()> call;
    bool more = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_calls.empty())
            return;
        call = std::move(m_calls.front());
        m_calls.pop_front();
        more = !m_calls.empty();
    }
    if (more)
        wake();
    call();
}

bool GuiInbox::callAndWait(const std::function<void()>& call)
{
    if (onReceivingThread()) {
        call();
        return true;
    }
    Answer<bool> ran;
    // Answered when the call's last copy goes, on the receiving thread: after it ran, or unrun when
    // the inbox goes with the call still queued; so the waiting thread never waits for ever.
    struct Reply {
        explicit Reply(Answer<bool>& answer) : m_answer(answer) { }
        ~Reply() { m_answer.give(m_ran); }
        Reply(const Reply&) = delete;
        Reply& operator=(const Reply&) = delete;
        Answer<bool>& m_answer;
        bool m_ran = false;
    };
    auto reply = std::make_shared<Reply>(ran);
    if (!post([reply, &call] {
            call();
            reply->m_ran = true;
        }))
        return false;
    reply.reset();
    return ran.take();
}

void GuiInbox::close()
{
    Q_ASSERT(onReceivingThread());
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    for (;;) {
        std::function<void()> call;
        {
            const std::lock_guard lock(m_mutex);
            if (m_calls.empty())
                return;
            call = std::move(m_calls.front());
            m_calls.pop_front();
        }
        call();
    }
}

} // namespace handoff
