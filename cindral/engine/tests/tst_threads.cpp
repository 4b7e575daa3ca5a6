// SPDX-License-Identifier: MIT
// The engine from pool threads: values and points handed to the GUI thread, function IDs released
// exactly once, popups raised by workers, and waits that cannot deadlock.
#include "cindral/engine/RunTime.h"
#include "cindral/engine/RunTimeTesting.h"
#include "cindral/engine/tests/Fixtures.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace panelfiles;

namespace {

int32_t gPanel = 0;
std::atomic<bool> gStop{false};
std::atomic<bool> gFinished{false};
std::atomic<int> gClicks{0};

int onButton(int, int, int, void*, int, int)
{
    ++gClicks;
    return 0;
}
const CallbackEntry kCallbacks[] = {RT_CALLBACK(onButton)};

// Walks the 8 x 4 canvas like the marking worker: row readout per row, column readout and a point
// per pixel.
int walk(void*)
{
    SetCtrlAttribute(gPanel, 2, kAttrPenColor, 0xFF0000);
    for (int y = 0; y < 4; ++y) {
        SetCtrlVal(gPanel, 13, y);
        for (int x = 0; x < 8; ++x) {
            if ((x + y) % 2 == 0)
                CanvasDrawPoint(gPanel, 2, MakePoint(x, y));
            SetCtrlVal(gPanel, 14, x);
        }
    }
    gFinished = true;
    return 0;
}

int countUntilStopped(void*)
{
    for (int i = 1; !gStop.load(); ++i)
        SetCtrlVal(gPanel, 13, i);
    gFinished = true;
    return 0;
}

int spinUntilStopped(void*)
{
    while (!gStop.load())
        std::this_thread::yield();
    gFinished = true;
    return 0;
}

// Releases its own ID, read from where the scheduling call stored it, and keeps the result.
struct SelfRelease {
    int32_t id = 0;
    std::atomic<int32_t> result{1};
};
int releaseOwnId(void* data)
{
    auto* s = static_cast<SelfRelease*>(data);
    s->result = CmtReleaseThreadPoolFunctionID(kDefaultPool, s->id);
    return 0;
}

int popup(void*)
{
    MessagePopup("Error", "This image doesn't have RGB information");
    gFinished = true;
    return 0;
}

int quitLoop(void*)
{
    QuitUserInterface(4);
    return 0;
}

std::atomic<int32_t> gInnerId{0};
std::atomic<int32_t> gWaitResult{1};
int waitForInner(void*)
{
    gWaitResult = WaitForPoolFunction(kDefaultPool, gInnerId.load(), 0);
    return 0;
}
std::atomic<int32_t> gBlockerId{0};
int waitForBlocker(void*)
{
    WaitForPoolFunction(kDefaultPool, gBlockerId.load(), 0);
    return 0;
}
int stopSpinning(void*)
{
    gStop = true;
    return 0;
}
std::atomic<int32_t> gSelfId{0};
int waitForSelf(void*)
{
    while (gSelfId.load() == 0)
        std::this_thread::yield();
    gWaitResult = WaitForPoolFunction(kDefaultPool, gSelfId.load(), 0);
    return 0;
}

} // namespace

class TestThreads : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    int32_t schedule(PoolFunction fn, void* data = nullptr)
    {
        int32_t id = 0;
        return CmtScheduleThreadPoolFunction(kDefaultPool, fn, data, &id) == 0 ? id : 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(InitRunTimeEngineEx(qApp, nullptr, nullptr) != 0);
        QCOMPARE(RegisterCallbacks(kCallbacks, std::size(kCallbacks)), 0);
        const QString file = m_dir.filePath("p.uir");
        QVERIFY(Write(file, Panel(1, "",
                                  Control("CanvasControl", 2, "", 0, 0, 8, 4)
                                      + Control("QPushButton", 3, "onButton", 0, 10, 60, 24)
                                      + Control("QSpinBox", 13, "", 0, 40, 80, 24)
                                      + Control("QSpinBox", 14, "", 0, 70, 80, 24))));
        gPanel = LoadPanel(0, file.toUtf8().constData(), 1);
        QVERIFY(gPanel > 0);
        DisplayPanel(gPanel);
        QVERIFY(QTest::qWaitForWindowExposed(PanelWidget(gPanel)));
    }

    void init()
    {
        gStop = false;
        gFinished = false;
        gClicks = 0;
        SetMessagePopupHook({});
    }

    void cleanup()
    {
        gStop = true;
        SetMessagePopupHook({});
    }

    void valuesAndPointsFromAWorkerReachTheScreen()
    {
        CanvasClear(gPanel, 2, MakeRect(0, 0, -1, -1));
        const int32_t id = schedule(walk);
        QVERIFY(id > 0);
        QCOMPARE(WaitForPoolFunction(kDefaultPool, id, 0), 0);
        QVERIFY(gFinished);
        // Shown by the coalesced repaint, with no help from the test.
        QTRY_COMPARE(ShownValue(gPanel, 13), std::optional<int32_t>(3));
        QTRY_COMPARE(ShownValue(gPanel, 14), std::optional<int32_t>(7));
        QWidget* canvas = ControlWidget(gPanel, 2);
        QTRY_COMPARE(canvas->grab().toImage().convertToFormat(QImage::Format_RGB32),
                     CanvasPixels(gPanel, 2));
        const QImage pixels = CanvasPixels(gPanel, 2);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                QCOMPARE(pixels.pixel(x, y) & 0xFFFFFF, (x + y) % 2 == 0 ? 0xFF0000u : 0xFFFFFFu);
        QCOMPARE(CmtReleaseThreadPoolFunctionID(kDefaultPool, id), 0);
    }

    void readoutsAdvanceWhileTheWorkerRuns()
    {
        SetCtrlVal(gPanel, 13, 0);
        const int32_t id = schedule(countUntilStopped);
        QTRY_VERIFY(ShownValue(gPanel, 13).value_or(0) > 0);
        const int32_t seen = ShownValue(gPanel, 13).value_or(0);
        QTRY_VERIFY(ShownValue(gPanel, 13).value_or(0) > seen);
        QVERIFY(!gFinished);
        gStop = true;
        QCOMPARE(WaitForPoolFunction(kDefaultPool, id, 0), 0);
        CmtReleaseThreadPoolFunctionID(kDefaultPool, id);
    }

    void functionIdsAreReleasedOnce()
    {
        // Released by the function itself while it runs, then nowhere else.
        SelfRelease self;
        QCOMPARE(CmtScheduleThreadPoolFunction(kDefaultPool, releaseOwnId, &self, &self.id), 0);
        QVERIFY(self.id > 0);
        QCOMPARE(WaitForPoolFunction(kDefaultPool, self.id, 0), 0);
        QCOMPARE(self.result.load(), 0);
        QCOMPARE(CmtReleaseThreadPoolFunctionID(kDefaultPool, self.id), kRtErrBadFunctionId);

        // Released from outside while still running: the function's own release is then refused.
        const int32_t running = schedule(spinUntilStopped);
        QCOMPARE(CmtReleaseThreadPoolFunctionID(kDefaultPool, running), 0);
        QCOMPARE(CmtReleaseThreadPoolFunctionID(kDefaultPool, running), kRtErrBadFunctionId);
        gStop = true;
        QCOMPARE(WaitForPoolFunction(kDefaultPool, running, 0), 0); // still waitable once released
        QCOMPARE(CmtReleaseThreadPoolFunctionID(kDefaultPool, running), kRtErrBadFunctionId);

        QCOMPARE(CmtReleaseThreadPoolFunctionID(kDefaultPool, 0x7FFFFFF0), kRtErrBadFunctionId);
        QCOMPARE(CmtReleaseThreadPoolFunctionID(0, self.id), kRtErrBadPool);
        QCOMPARE(CmtScheduleThreadPoolFunction(kDefaultPool, nullptr, nullptr, nullptr),
                 kRtErrBadArgument);
        QCOMPARE(WaitForPoolFunction(kDefaultPool, 0x7FFFFFF0, 0), kRtErrBadFunctionId);
    }

    // Many functions at once, each releasing its own ID: every release succeeds exactly once.
    void manyFunctionsReleaseTheirOwnIds()
    {
        std::vector<SelfRelease> selves(40);
        for (SelfRelease& s : selves)
            QCOMPARE(CmtScheduleThreadPoolFunction(kDefaultPool, releaseOwnId, &s, &s.id), 0);
        for (SelfRelease& s : selves) {
            QCOMPARE(WaitForPoolFunction(kDefaultPool, s.id, 0), 0);
            QCOMPARE(s.result.load(), 0);
        }
    }

    void popupFromAWorkerIsShownOnTheGuiThread()
    {
        QString title, message;
        bool onGui = false;
        SetMessagePopupHook([&](const QString& t, const QString& m) {
            title = t, message = m;
            onGui = QThread::currentThread() == qApp->thread();
        });
        const int32_t id = schedule(popup);
        QCOMPARE(WaitForPoolFunction(kDefaultPool, id, 0), 0); // the wait serves the popup
        QVERIFY(gFinished);
        QCOMPARE(title, QStringLiteral("Error"));
        QCOMPARE(message, QStringLiteral("This image doesn't have RGB information"));
        QVERIFY(onGui);
        CmtReleaseThreadPoolFunctionID(kDefaultPool, id);
    }

    // A wait told to dismiss answers the worker's box unseen: no deadlock, no box left.
    void waitDismissesAWorkersPopup()
    {
        const int32_t id = schedule(popup);
        QCOMPARE(WaitForPoolFunction(kDefaultPool, id, kWaitDismissPopups), 0);
        QVERIFY(gFinished);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        CmtReleaseThreadPoolFunctionID(kDefaultPool, id);
    }

    // A box already on screen is closed by DismissWorkerPopups, and the worker goes on.
    void dismissClosesAShownPopup()
    {
        QTimer poll;
        int dismissed = 0;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                dismissed += DismissWorkerPopups();
        });
        poll.start(5);
        const int32_t id = schedule(popup);
        QCOMPARE(WaitForPoolFunction(kDefaultPool, id, 0), 0);
        QVERIFY(gFinished);
        QCOMPARE(dismissed, 1);
        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
        CmtReleaseThreadPoolFunctionID(kDefaultPool, id);
    }

    // The GUI thread's wait keeps serving events (the timer below ends the worker) but calls no
    // program callback meanwhile.
    void waitServesEventsButNoCallbacks()
    {
        bool dispatched = true;
        const int32_t id = schedule(spinUntilStopped);
        QTimer::singleShot(0, this, [&] {
            dispatched = SendControlEvent(gPanel, 3, kEventCommit, 0, 0);
            gStop = true;
        });
        QCOMPARE(WaitForPoolFunction(kDefaultPool, id, 0), 0);
        QVERIFY(gFinished);
        QVERIFY(!dispatched);
        QCOMPARE(gClicks.load(), 0);
        QVERIFY(SendControlEvent(gPanel, 3, kEventCommit, 0, 0)); // afterwards they run again
        QCOMPARE(gClicks.load(), 1);
        CmtReleaseThreadPoolFunctionID(kDefaultPool, id);
    }

    void waitFromAWorker()
    {
        const int32_t inner = schedule(spinUntilStopped);
        gInnerId = inner;
        gWaitResult = 1;
        const int32_t outer = schedule(waitForInner);
        gStop = true;
        QCOMPARE(WaitForPoolFunction(kDefaultPool, outer, 0), 0);
        QCOMPARE(gWaitResult.load(), 0);
        QVERIFY(gFinished);

        gSelfId = 0;
        const int32_t self = schedule(waitForSelf);
        gSelfId = self;
        QCOMPARE(WaitForPoolFunction(kDefaultPool, self, 0), 0);
        QCOMPARE(gWaitResult.load(), kRtErrWouldDeadlock);
        for (int32_t id : {inner, outer, self})
            QCOMPARE(CmtReleaseThreadPoolFunctionID(kDefaultPool, id), 0);
    }

    // Far more functions wait than the pool has threads, and the one that ends their wait is
    // scheduled behind them all: each waiting function gives its thread up, so it still starts.
    void waitingFunctionsNeverStarveThePool()
    {
        gBlockerId = schedule(spinUntilStopped);
        std::vector<int32_t> waiters(40);
        for (int32_t& id : waiters)
            id = schedule(waitForBlocker);
        const int32_t stopper = schedule(stopSpinning);
        QVERIFY(stopper > 0);
        QCOMPARE(WaitForPoolFunction(kDefaultPool, stopper, 0), 0);
        for (int32_t id : waiters) {
            QCOMPARE(WaitForPoolFunction(kDefaultPool, id, 0), 0);
            QCOMPARE(CmtReleaseThreadPoolFunctionID(kDefaultPool, id), 0);
        }
        QVERIFY(gFinished);
        for (int32_t id : {gBlockerId.load(), stopper})
            QCOMPARE(CmtReleaseThreadPoolFunctionID(kDefaultPool, id), 0);
    }

    void quitFromAWorker()
    {
        const int32_t id = schedule(quitLoop);
        QCOMPARE(RunUserInterface(), 4);
        QCOMPARE(WaitForPoolFunction(kDefaultPool, id, 0), 0);
        CmtReleaseThreadPoolFunctionID(kDefaultPool, id);
    }

    // Left running into the application's end: shut-down answers the popup and joins the worker.
    void cleanupTestCase() { schedule(popup); }
};

QTEST_MAIN(TestThreads)
#include "tst_threads.moc"
