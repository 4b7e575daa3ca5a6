// SPDX-License-Identifier: MIT
// Gen while the user acts: a second Gen, Open, a dropped file, Exit and the close box while a
// worker walks the picture or shows its message box. Every function ID is released once, nothing
// is freed or rewritten under the worker, and nothing deadlocks. Run under ThreadSanitizer as well.
#include "cindral/CindralTesting.h"
#include "cindral/tests/Fixtures.h"
#include "cindral/tests/Harness.h"
#include "testsupport/FileDrops.h"

#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using harness::Program;

namespace {

// Holds the worker at the start of one row until the test lets it go or a stop is asked for.
struct Hold {
    std::mutex mutex;
    std::condition_variable reachedCondition;
    bool reached = false;
    std::atomic<int> row{-1};
    std::atomic<bool> letGo{false};

    bool waitUntilReached()
    {
        std::unique_lock lock(mutex);
        return reachedCondition.wait_for(lock, std::chrono::seconds(30),
                                         [this] { return reached; });
    }
} hold;

void holdAtRow(int row)
{
    if (row != hold.row.load())
        return;
    {
        const std::lock_guard lock(hold.mutex);
        hold.reached = true;
    }
    hold.reachedCondition.notify_all();
    while (!hold.letGo.load() && !genStopRequested())
        std::this_thread::yield();
}

enum class Act { Open, Exit, CloseBox, Gen, Drop };

// The user's action, as the engine would deliver it: a callback on the GUI thread.
void act(Act what)
{
    switch (what) {
    case Act::Open:
        cmdOpen(panelHandle, PANEL_OPEN, kEventCommit, nullptr, 0, 0);
        break;
    case Act::Exit:
        cmdExit(panelHandle, PANEL_EXIT, kEventCommit, nullptr, 0, 0);
        break;
    case Act::CloseBox:
        pnlc(panelHandle, kEventClose, nullptr, 0, 0);
        break;
    case Act::Gen:
        cmdGen(panelHandle, PANEL_GEN, kEventCommit, nullptr, 0, 0);
        break;
    case Act::Drop:
        break; // needs a file: see actDuringWalk
    }
}

// The "what" column, with the actions that reach a callback directly.
void addActionRows()
{
    QTest::addColumn<int>("what");
    QTest::newRow("Open") << int(Act::Open);
    QTest::newRow("Exit") << int(Act::Exit);
    QTest::newRow("close box") << int(Act::CloseBox);
}

bool released(int id)
{
    return CmtReleaseThreadPoolFunctionID(kDefaultPool, id) == kRtErrBadFunctionId;
}

} // namespace

class TestGenThreads : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void genDuringGen();
    void actDuringWalk_data();
    void actDuringWalk();
    void actWhileWorkerShowsMessage_data();
    void actWhileWorkerShowsMessage();
    void quitMidWalkEndsWithZero_data();
    void quitMidWalkEndsWithZero();
    void actRightAfterGen_data();
    void actRightAfterGen();

private:
    void openGray(int width, int height);

    QTemporaryDir dir;
    Program program;
};

void TestGenThreads::init()
{
    hold.reached = false;
    hold.row = -1;
    hold.letGo = false;
    gen_row_hook = holdAtRow;
}

void TestGenThreads::cleanup()
{
    hold.letGo = true;
    program.finish();
    gen_row_hook = nullptr;
}

void TestGenThreads::openGray(int width, int height)
{
    const QString path = dir.filePath("gray.bmp");
    QVERIFY(fixtures::writeFile(
        path, fixtures::bmp24(picturefixtures::flatFixture({width, height}, qRgb(50, 50, 50)))));
    program.open(path);
    QCOMPARE(w, width);
}

void TestGenThreads::genDuringGen()
{
    QVERIFY(program.start());
    openGray(16, 8);
    hold.row = 1;
    act(Act::Gen);
    QVERIFY(hold.waitUntilReached());
    const int id = ThreadID;

    act(Act::Gen); // ignored: one worker at a time
    QCOMPARE(ThreadID, id);

    hold.letGo = true;
    Program::waitForWorker();
    QCOMPARE(Program::shown(PANEL_ROW), 7);
    QCOMPARE(Program::shown(PANEL_COL), 15);
    QVERIFY(released(id));
    // Gen works again once the worker has ended.
    act(Act::Gen);
    QVERIFY(ThreadID != id);
    Program::waitForWorker();
    QVERIFY(released(ThreadID));
}

void TestGenThreads::actDuringWalk_data()
{
    addActionRows();
    QTest::newRow("file dropped") << int(Act::Drop);
}

// The worker is held at row 2; the action stops it there and waits for it. A file dropped on the
// panel is opened as Open opens it, so it stops the worker the same way.
void TestGenThreads::actDuringWalk()
{
    QFETCH(int, what);
    QVERIFY(program.start());
    openGray(16, 8);
    const QString next = dir.filePath("next.bmp");
    const QImage nextPicture = picturefixtures::flatFixture({3, 2}, qRgb(1, 2, 3));
    QVERIFY(fixtures::writeFile(next, fixtures::bmp24(nextPicture)));
    program.choice = next;
    hold.row = 2;
    act(Act::Gen);
    QVERIFY(hold.waitUntilReached());
    const int id = ThreadID;

    if (Act(what) == Act::Drop) {
        program.choice.reset(); // the drop answers Open's dialog itself
        const auto file = filedrops::fileOf(next);
        QVERIFY(filedrops::dragAndDrop(*PanelWidget(panelHandle), *file).dropped);
        filedrops::afterDrop();
    } else {
        act(Act(what));
    }

    QVERIFY(released(id));
    QCOMPARE(Program::shown(PANEL_ROW), 2); // stopped where it was held
    if (Act(what) == Act::Open || Act(what) == Act::Drop) {
        QCOMPARE(w, 3);
        const QImage canvas = Program::canvas();
        const QString diff =
            harness::firstDifference(canvas, harness::canvasWith(canvas, nextPicture));
        QVERIFY2(diff.isEmpty(), qPrintable("no mark of the stopped worker may remain: " + diff));
    } else {
        QVERIFY(TakeQuitRequest());
        QCOMPARE(bit_data, nullptr);
    }
    QVERIFY(program.popups.isEmpty());
}

void TestGenThreads::actWhileWorkerShowsMessage_data()
{
    addActionRows();
    QTest::newRow("Gen") << int(Act::Gen);
}

// Gen before any Open: the worker shows "Error" and waits for the box to go; the user acts while
// it is shown.
void TestGenThreads::actWhileWorkerShowsMessage()
{
    QFETCH(int, what);
    QVERIFY(program.start());
    program.choice = std::nullopt;
    std::atomic<int> shown{0};
    SetMessagePopupHook([&](const QString& title, const QString&) {
        if (title == "Error" && shown++ == 0)
            act(Act(what));
    });
    act(Act::Gen);
    const int id = ThreadID;
    QTRY_COMPARE_WITH_TIMEOUT(shown.load(), 1, 30000);
    WaitForPoolFunction(kDefaultPool, id, 0);

    QVERIFY(released(id));
    QCOMPARE(ThreadID, id); // a Gen while the box was shown started nothing
    if (Act(what) == Act::Exit || Act(what) == Act::CloseBox) {
        QVERIFY(TakeQuitRequest());
        QCOMPARE(bit_data, nullptr);
    }
}

void TestGenThreads::quitMidWalkEndsWithZero_data()
{
    QTest::addColumn<int>("what");
    QTest::newRow("Exit") << int(Act::Exit);
    QTest::newRow("close box") << int(Act::CloseBox);
}

// The whole program through WinMain: open, Gen, and quit while the worker walks.
void TestGenThreads::quitMidWalkEndsWithZero()
{
    QFETCH(int, what);
    program.answerPopups();
    const QString path = dir.filePath("gray.bmp");
    QVERIFY(fixtures::writeFile(
        path, fixtures::bmp24(picturefixtures::flatFixture({32, 16}, qRgb(50, 50, 50)))));
    program.choice = path;
    hold.row = 5;
    int id = 0;
    bool reached = false;
    QTimer::singleShot(0, [&] {
        SendControlEvent(panelHandle, PANEL_OPEN, kEventCommit, 0, 0);
        SendControlEvent(panelHandle, PANEL_GEN, kEventCommit, 0, 0);
        id = ThreadID;
        reached = hold.waitUntilReached();
        if (Act(what) == Act::Exit)
            SendControlEvent(panelHandle, PANEL_EXIT, kEventCommit, 0, 0);
        else
            SendPanelEvent(panelHandle, kEventClose, 0, 0);
    });
    char commandLine[] = "";
    QCOMPARE(WinMain(qApp, nullptr, commandLine, 1), 0);
    QVERIFY(reached);
    QVERIFY(id > 0);
    QVERIFY(released(id));
    QCOMPARE(bit_data, nullptr);
}

void TestGenThreads::actRightAfterGen_data()
{
    addActionRows();
}

// No hold: the action lands wherever the worker happens to be, usually inside its engine calls.
void TestGenThreads::actRightAfterGen()
{
    QFETCH(int, what);
    gen_row_hook = nullptr;
    QVERIFY(program.start());
    openGray(BIT_DATA_WIDTH, BIT_DATA_HEIGHT);
    program.choice = std::nullopt;
    act(Act::Gen);
    const int id = ThreadID;
    act(Act(what));
    QVERIFY(released(id));
    if (Act(what) != Act::Open)
        QCOMPARE(bit_data, nullptr);
}

QTEST_MAIN(TestGenThreads)
#include "tst_gen_threads.moc"
