// SPDX-License-Identifier: MIT
// Built once per crossing with HANDOFF_PLANTED_RACE naming it, so that the crossing's sending side
// orders nothing: a payload written before the hand-over and read after it must then be reported by
// ThreadSanitizer. The test passes when the report comes; a run that ends quietly means the checker
// no longer sees that crossing.
#include "handoff/Answer.h"
#include "handoff/GuiInbox.h"
#include "handoff/Mailbox.h"
#include "handoff/Progress.h"
#include "handoff/Task.h"
#include "handoff/WorkerPool.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <thread>

using namespace handoff;

namespace {

int g_payload = 0;

void Pool()
{
    WorkerPool pool(1);
    Answer<bool> warm;
    pool.run([&] { warm.give(true); }); // the thread exists from now on: its start orders nothing
    warm.take();
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // idle in the pool
    Answer<int> seen;
    g_payload = 1;
    pool.run([&] { seen.give(g_payload); });
    std::printf("%d\n", seen.take());
}

void TaskEnd()
{
    Task task([] { g_payload = 2; });
    task.wait();
    std::printf("%d\n", g_payload);
}

void MailboxPut()
{
    Mailbox<bool> results;
    Task task([&] {
        g_payload = 6;
        results.put(true);
    });
    while (!results.takeFor(std::chrono::milliseconds(100))) {
    }
    std::printf("%d\n", g_payload);
}

void Inbox(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    GuiInbox inbox;
    Task sender([&] {
        g_payload = 4;
        inbox.post([] {
            std::printf("%d\n", g_payload);
            QCoreApplication::quit();
        });
    });
    QCoreApplication::exec();
}

void ProgressPublished()
{
    auto columns = std::make_unique<int[]>(16);
    Progress progress;
    Task worker([&] {
        columns[15] = 5;
        progress.publish(16);
    });
    while (!progress.waitBeyond(15, std::chrono::milliseconds(100))) {
    }
    std::printf("%d\n", columns[15]);
}

} // namespace

int main(int argc, char** argv)
{
    using detail::Crossing;
    using detail::IsPlanted;
    if (IsPlanted(Crossing::Pool))
        Pool();
    else if (IsPlanted(Crossing::Task))
        TaskEnd();
    else if (IsPlanted(Crossing::Mailbox))
        MailboxPut();
    else if (IsPlanted(Crossing::Inbox))
        Inbox(argc, argv);
    else if (IsPlanted(Crossing::Progress))
        ProgressPublished();
    return 0;
}
