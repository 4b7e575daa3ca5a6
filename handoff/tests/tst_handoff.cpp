// SPDX-License-Identifier: MIT
// The hand-off library: what crosses between threads arrives whole and in order, on a new thread as
// on one that has run tasks before, and nothing waits for ever. The ThreadSanitizer build runs this
// too, so an order it cannot see fails here.
#include "handoff/Answer.h"
#include "handoff/Budget.h"
#include "handoff/Continuation.h"
#include "handoff/GuiInbox.h"
#include "handoff/Mailbox.h"
#include "handoff/Progress.h"
#include "handoff/Task.h"
#include "handoff/WorkerPool.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace handoff;

class TestHandoff : public QObject {
    Q_OBJECT

private slots:
    // A task reads what was written for it before it was handed over, also on a thread that ran
    // tasks before and waits idle in the pool (the case an order through the pool's own lock only
    // would miss).
    void poolTaskSeesWhatWasWrittenBefore()
    {
        WorkerPool pool(1);
        for (int round = 0; round < 200; ++round) {
            auto payload = std::make_unique<int>(round); // plain memory, no lock of its own
            Answer<int> seen;
            QVERIFY(pool.run([&] { seen.give(*payload); }));
            QCOMPARE(seen.take(), round);
        }
    }

    void poolRunsAtMostItsLimitAndQueuesTheRest()
    {
        WorkerPool pool(2);
        std::atomic<int> running{0};
        std::atomic<int> most{0};
        {
            std::vector<std::unique_ptr<Task>> tasks;
            for (int i = 0; i < 8; ++i)
                tasks.push_back(std::make_unique<Task>(
                    [&] {
                        const int now = ++running;
                        for (int seen = most.load();
                             now > seen && !most.compare_exchange_weak(seen, now);) {
                        }
                        std::this_thread::yield();
                        --running;
                    },
                    pool));
        }
        QVERIFY(most.load() >= 1);
        QVERIFY(most.load() <= 2);
    }

    // A task that waits for another in a pool at its limit gives its place up meanwhile.
    void waitingTaskLetsTheOneItWaitsForRun()
    {
        WorkerPool pool(1);
        Answer<int> outer;
        pool.run([&] {
            Answer<int> inner;
            pool.run([&] { inner.give(7); });
            const WorkerPool::WaitingScope waiting;
            outer.give(inner.take() + 1);
        });
        QCOMPARE(outer.take(), 8);
    }

    // Tasks handed over right after one another, while the one idle thread has been woken for the
    // first but has not taken it yet: each still gets a thread. The first waits for the second, so
    // a second task counted as taken by that idle thread would never start.
    void tasksQueuedBeforeTheIdleThreadWakesEachGetAThread()
    {
        WorkerPool pool;
        for (int round = 0; round < 200; ++round) {
            Answer<int> warm;
            QVERIFY(pool.run([&] { warm.give(0); })); // leaves a thread idle in the pool
            warm.take();
            Mailbox<int> second;
            Answer<bool> firstSawSecond;
            QVERIFY(pool.run([&] {
                firstSawSecond.give(second.takeFor(std::chrono::seconds(10)).has_value());
            }));
            QVERIFY(pool.run([&] { second.put(1); }));
            QVERIFY2(firstSawSecond.take(), qPrintable(QString("round %1").arg(round)));
        }
    }

    void taskEndOrdersItsWorkBeforeTheWait()
    {
        for (int round = 0; round < 100; ++round) {
            std::vector<int> written;
            Task task([&] { written.assign(1000, round); });
            QVERIFY(task.started());
            task.wait();
            QVERIFY(task.finished());
            QCOMPARE(written.size(), size_t(1000));
            QCOMPARE(written.back(), round);
        }
    }

    // Calls from several threads run on the receiving thread, each sender's in its order, with
    // what the sender wrote before posting.
    void inboxRunsCallsOnItsThreadInOrder()
    {
        GuiInbox inbox;
        constexpr int kSenders = 3;
        constexpr int kCalls = 100;
        std::vector<std::vector<int>> received(kSenders);
        int delivered = 0;
        const auto receiver = std::this_thread::get_id();
        bool everyCallOnReceiver = true;
        {
            std::vector<std::unique_ptr<Task>> senders;
            for (int s = 0; s < kSenders; ++s)
                senders.push_back(std::make_unique<Task>([&, s] {
                    for (int i = 0; i < kCalls; ++i) {
                        auto value = std::make_shared<int>(i);
                        inbox.post([&, s, value] {
                            everyCallOnReceiver &= std::this_thread::get_id() == receiver;
                            received[size_t(s)].push_back(*value);
                            ++delivered;
                        });
                    }
                }));
            QTRY_COMPARE(delivered, kSenders * kCalls);
        }
        QVERIFY(everyCallOnReceiver);
        for (const std::vector<int>& calls : received)
            for (int i = 0; i < kCalls; ++i)
                QCOMPARE(calls[size_t(i)], i);
    }

    // A call that runs a modal loop does not hold up the calls behind it.
    void inboxDeliversDuringANestedLoop()
    {
        GuiInbox inbox;
        bool secondRanInsideFirst = false;
        bool insideFirst = false;
        bool firstDone = false;
        QEventLoop modal;
        inbox.post([&] {
            insideFirst = true;
            modal.exec();
            insideFirst = false;
            firstDone = true;
        });
        inbox.post([&] {
            secondRanInsideFirst = insideFirst;
            modal.quit();
        });
        QTRY_VERIFY(firstDone);
        QVERIFY(secondRanInsideFirst);
    }

    void callAndWaitRunsOnTheReceiverAndReturnsAfter()
    {
        GuiInbox inbox;
        int value = 0;
        bool ran = false;
        Task sender([&] {
            ran = inbox.callAndWait([&] { value = 42; });
            // Ordered after the call: the sender reads what the receiver wrote.
            value += 1;
        });
        QTRY_VERIFY(sender.finished());
        QVERIFY(ran);
        QCOMPARE(value, 43);
        // On the receiving thread itself it runs at once.
        QVERIFY(inbox.callAndWait([&] { value = 1; }));
        QCOMPARE(value, 1);
    }

    // Closing runs what is queued and refuses the rest; a sender waiting on a call is answered.
    void closedInboxRefusesAndAnswersWaiters()
    {
        GuiInbox inbox;
        int ran = 0;
        inbox.post([&] { ++ran; });
        inbox.close();
        QCOMPARE(ran, 1);
        QVERIFY(!inbox.post([&] { ++ran; }));
        bool answered = true;
        Task sender([&] { answered = inbox.callAndWait([&] { ++ran; }); });
        sender.wait();
        QVERIFY(!answered);
        QCOMPARE(ran, 1);
    }

    void mailboxHandsOverEveryResultWhole()
    {
        Mailbox<std::vector<int>> results;
        constexpr int kWorkers = 3;
        constexpr int kEach = 50;
        {
            std::vector<std::unique_ptr<Task>> workers;
            for (int w = 0; w < kWorkers; ++w)
                workers.push_back(std::make_unique<Task>([&, w] {
                    for (int i = 0; i < kEach; ++i)
                        results.put(std::vector<int>(100, w * kEach + i));
                }));
            int taken = 0;
            long sum = 0;
            while (taken < kWorkers * kEach) {
                if (const auto result = results.takeFor(std::chrono::milliseconds(100))) {
                    QCOMPARE(result->size(), size_t(100));
                    QCOMPARE(result->front(), result->back());
                    sum += result->front();
                    ++taken;
                }
            }
            QCOMPARE(sum, long(kWorkers * kEach) * (kWorkers * kEach - 1) / 2);
        }
        QVERIFY(!results.takeFor(std::chrono::milliseconds(1)));
    }

    void progressOrdersWhatItCovers()
    {
        constexpr int kColumns = 64;
        std::vector<int> columns(kColumns, 0);
        Progress progress;
        Task worker([&] {
            for (int x = 0; x < kColumns; ++x) {
                columns[size_t(x)] = x + 1;
                progress.publish(x + 1);
            }
        });
        for (int x = 0; x < kColumns; ++x) {
            while (!progress.waitBeyond(x, std::chrono::milliseconds(100))) {
            }
            QCOMPARE(columns[size_t(x)], x + 1);
        }
        QVERIFY(!progress.waitBeyond(kColumns, std::chrono::microseconds(1)));
    }

    // Threads taking shares of all sizes, up to the whole, and holding them a while, never have
    // more than the whole out at once, and every one of them is served in the end.
    void budgetNeverLetsMoreThanTheWholeOut()
    {
        constexpr std::int64_t kTotal = 100;
        Budget budget(kTotal);
        std::atomic<std::int64_t> out{0};
        std::atomic<std::int64_t> most{0};
        std::atomic<int> served{0};
        constexpr int kThreads = 6;
        constexpr int kRounds = 200;
        {
            std::vector<std::unique_ptr<Task>> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.push_back(std::make_unique<Task>([&, t] {
                    for (int round = 0; round < kRounds; ++round) {
                        const std::int64_t amount = (t * 37 + round * 11) % 60 + 1;
                        if (!budget.take(amount))
                            return;
                        const std::int64_t now = out += amount;
                        for (std::int64_t seen = most.load();
                             now > seen && !most.compare_exchange_weak(seen, now);) {
                        }
                        for (int step = 0; step < 20; ++step) // the others ask meanwhile
                            std::this_thread::yield();
                        out -= amount;
                        budget.giveBack(amount);
                        ++served;
                    }
                }));
        }
        QCOMPARE(served.load(), kThreads * kRounds);
        QVERIFY2(most.load() <= kTotal, qPrintable(QString::number(most.load())));
        QCOMPARE(budget.taken(), std::int64_t(0));
    }

    // A share that does not fit waits until enough is given back, and is served before the shares
    // asked for after it, even small ones that would fit at once: a stream of small shares cannot
    // keep a large one waiting.
    void budgetServesSharesInTheOrderAsked()
    {
        Budget budget(10);
        QVERIFY(budget.take(6)); // held by this thread
        std::mutex orderMutex;
        std::vector<int> order;
        const auto served = [&](int who) {
            const std::lock_guard lock(orderMutex);
            order.push_back(who);
        };
        const auto servedSoFar = [&] {
            const std::lock_guard lock(orderMutex);
            return order;
        };
        Task large([&] {
            if (budget.take(10)) {
                served(10);
                budget.giveBack(10);
            }
        });
        while (budget.waiting() < 1 && servedSoFar().empty())
            std::this_thread::yield();
        QCOMPARE(servedSoFar(), std::vector<int>());
        QVERIFY(!budget.tryTake(1)); // it would fit, but the large share waits before it
        Task small([&] {
            if (budget.take(1)) {
                served(1);
                budget.giveBack(1);
            }
        });
        while (budget.waiting() < 2 && servedSoFar().empty())
            std::this_thread::yield();
        QCOMPARE(servedSoFar(), std::vector<int>());
        QCOMPARE(budget.taken(), std::int64_t(6));
        budget.giveBack(6);
        large.wait();
        small.wait();
        QCOMPARE(order, (std::vector<int>{10, 1}));
        QCOMPARE(budget.taken(), std::int64_t(0));
        QVERIFY(budget.tryTake(10));
    }

    // A share larger than the whole could never be served: it is refused at once and takes
    // nothing, and the shares after it are served as before.
    void budgetRefusesAShareLargerThanTheWhole()
    {
        Budget budget(10);
        QVERIFY(!budget.take(11));
        QVERIFY(!budget.tryTake(11));
        QCOMPARE(budget.taken(), std::int64_t(0));
        QCOMPARE(budget.waiting(), std::uint64_t(0));
        QVERIFY(budget.take(10));
        QCOMPARE(budget.taken(), std::int64_t(10));
    }

    // The continuation gets the work's result, and sees what the work wrote, on the inbox's
    // thread from its event loop: not inside the constructor, and with the loop serving other
    // calls while the work runs (here one the work itself waits for).
    void continuationRunsOnTheInboxThreadFromItsLoop()
    {
        GuiInbox inbox;
        std::vector<int> written;
        bool served = false;
        std::thread::id workThread;
        std::thread::id thenThread;
        int result = 0;
        bool continued = false;
        Continuation<int> continuation(
            inbox,
            [&] {
                workThread = std::this_thread::get_id();
                written.assign(1000, 7);
                inbox.callAndWait([&] { served = true; });
                return 5;
            },
            [&](int value) {
                thenThread = std::this_thread::get_id();
                result = value;
                continued = true;
                QCOMPARE(written.size(), size_t(1000));
                QCOMPARE(written.back(), 7);
            });
        QVERIFY(!continued);
        QTRY_VERIFY(continued);
        QVERIFY(served);
        QCOMPARE(result, 5);
        QCOMPARE(thenThread, std::this_thread::get_id());
        QVERIFY(workThread != thenThread);
    }

    // Gone before its continuation was called: the work is waited for, and the continuation is
    // never called, not even when the result was already queued.
    void continuationGoneBeforeItRunsIsNeverCalled_data()
    {
        QTest::addColumn<bool>("resultQueued");
        QTest::newRow("work still running") << false;
        QTest::newRow("result already queued") << true;
    }
    void continuationGoneBeforeItRunsIsNeverCalled()
    {
        QFETCH(bool, resultQueued);
        GuiInbox inbox;
        Answer<bool> go;
        std::atomic<bool> workEnded{false};
        bool called = false;
        {
            Continuation<int> continuation(
                inbox,
                [&] {
                    if (!resultQueued)
                        go.take();
                    workEnded = true;
                    return 1;
                },
                [&](int) { called = true; });
            if (resultQueued) {
                while (!workEnded)
                    std::this_thread::yield();
            } else {
                go.give(true);
            }
        }
        QVERIFY(workEnded);
        // The result was posted before the destructor, which waited for the task, returned; a call
        // posted now comes after it.
        bool after = false;
        inbox.post([&] { after = true; });
        QTRY_VERIFY(after);
        QVERIFY(!called);
    }
};

QTEST_GUILESS_MAIN(TestHandoff)
#include "tst_handoff.moc"
