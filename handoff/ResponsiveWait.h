// SPDX-License-Identifier: MIT
#pragma once
// Work done on a pool's thread while the calling thread's event loop goes on.
#include "handoff/Answer.h"
#include "handoff/GuiInbox.h"
#include "handoff/Task.h"

#include <QEventLoop>

#include <functional>

namespace handoff {

// Runs `work` on the shared pool and returns what it returned; meanwhile the calling thread, which
// must be `inbox`'s receiving thread, runs its event loop (and with it the calls `work` posts to
// `inbox`). With no thread to spare, `work` runs on the calling thread.
template <typename T> T RunWhileResponsive(GuiInbox& inbox, const std::function<T()>& work)
{
    Answer<T> result;
    QEventLoop loop;
    bool ended = false;
    Task task([&] {
        result.give(work());
        inbox.post([&] {
            ended = true;
            loop.quit();
        });
    });
    if (!task.started())
        return work();
    if (!ended)
        loop.exec();
    return result.take();
}

} // namespace handoff
