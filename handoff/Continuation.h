// SPDX-License-Identifier: MIT
#pragma once
// Work on a pool's thread whose result is handed to a continuation on the thread of an inbox
// (usually the GUI thread), from that thread's own event loop: the starting thread goes back to
// its loop at once, and no handler of it is re-entered from inside a wait. The result, and
// everything the work did before it returned, reach the continuation under the inbox's mutex.
#include "handoff/GuiInbox.h"
#include "handoff/Task.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace handoff {

template <typename T> class Continuation {
public:
    // On `inbox`'s receiving thread: starts `work` on `pool`. `then` is called with its result on
    // this thread, from a later turn of the event loop, never from inside this constructor. With no
    // thread to spare, `work` runs here, and `then` still comes from the event loop.
    Continuation(GuiInbox& inbox, std::function<T()> work, std::function<void(T)> then,
                 WorkerPool& pool = WorkerPool::shared())
        : m_then(std::make_shared<Then>())
    {
        m_then->call = std::move(then);
        // The worker holds a copy of the shared part only while it posts; the copy in the posted
        // call goes on the receiving thread, after it ran or with the inbox.
        auto post = [&inbox, then = m_then](T result) mutable {
            inbox.post([then, result = std::move(result)]() mutable {
                if (!then->call)
                    return; // cancelled, or already called
                std::function<void(T)> call = std::move(then->call);
                then->call = nullptr;
                call(std::move(result));
            });
            then.reset();
        };
        m_task.emplace([work, post]() mutable { post(work()); }, pool);
        if (!m_task->started()) {
            m_task.reset();
            post(work());
        }
    }

    // On the receiving thread: waits for the work to end, if it has not; a continuation that has
    // not been called by then is never called.
    ~Continuation()
    {
        m_then->call = nullptr;
        m_task.reset();
    }
    Continuation(const Continuation&) = delete;
    Continuation& operator=(const Continuation&) = delete;

private:
    struct Then {
        std::function<void(T)> call; // touched on the receiving thread only
    };
    std::shared_ptr<Then> m_then;
    std::optional<Task> m_task;
};

} // namespace handoff
