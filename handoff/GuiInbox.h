// SPDX-License-Identifier: MIT
#pragma once
// Calls handed to one thread that runs a Qt event loop, usually the GUI thread, from any thread.
//
// A call and everything its sender wrote before posting it reach the receiving thread under the
// inbox's std::mutex. The receiving thread is woken through an event counter (eventfd) that its
// event loop watches, not through Qt's event queue: nothing of ours rides on Qt's own locks, which
// the race checker cannot see. Calls run one per wake-up, in the order of posting, so a call that
// opens a modal dialog does not hold up the ones behind it: the dialog's event loop runs them.
#include <QSocketNotifier>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace handoff {

class GuiInbox {
public:
    // Made on the thread that is to run the calls, which must run a Qt event loop.
    GuiInbox();
    // On the receiving thread: calls still queued are dropped.
    ~GuiInbox();
    GuiInbox(const GuiInbox&) = delete;
    GuiInbox& operator=(const GuiInbox&) = delete;

    // Queues `call` to run on the receiving thread (any thread). False when the inbox is closed:
    // `call` was not queued.
    bool post(std::function<void()> call);
    // Runs `call` on the receiving thread and waits for it to return: at once when called there.
    // False when the inbox is closed and `call` did not run.
    bool callAndWait(const std::function<void()>& call);
    // On the receiving thread: no call is queued from now on, and the ones queued run now.
    void close();

    bool onReceivingThread() const { return std::this_thread::get_id() == m_receiver; }

private:
    void wake();
    void deliverOne();

    const std::thread::id m_receiver;
    int m_counter = -1; // the eventfd
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_calls; // guarded by m_mutex
    bool m_closed = false;                     // guarded by m_mutex
};

} // namespace handoff
