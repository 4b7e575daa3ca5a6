// SPDX-License-Identifier: MIT
// The engine's lifecycle: start-up, the event loop, quitting and shut-down. This file binds the
// parts of the engine to the GUI thread and is the only caller of each part's shut-down.
#include "cindral/engine/CallbackDispatch.h"
#include "cindral/engine/GuiHandOver.h"
#include "cindral/engine/PanelTable.h"
#include "cindral/engine/Popups.h"
#include "cindral/engine/Repaint.h"
#include "cindral/engine/RunTime.h"
#include "cindral/engine/ThreadPool.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <vector>

namespace {

struct LoopState {
    std::atomic<int32_t> quitCode{0};
    std::vector<QEventLoop*> running; // GUI thread: running RunUserInterface loops
};

LoopState& Loops()
{
    static LoopState* loops = new LoopState;
    return *loops;
}

} // namespace

using namespace rt;

int32_t InitRunTimeEngineEx(InstanceHandle, char**, void*)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return 0;
    if (GuiThreadBound())
        return OnGuiThread() ? 1 : 0;
    QGuiApplication::setQuitOnLastWindowClosed(false); // the engine's loop decides when to end
    qAddPostRoutine(ShutdownRunTime);
    BindGuiThread(app);
    StartRepaints(app);
    return 1;
}

int32_t RunUserInterface()
{
    if (!GuiThreadBound())
        return kRtErrNotInitialised;
    if (!OnGuiThread())
        return kRtErrWrongThread;
    LoopState& loops = Loops();
    if (!QuitRequested()) {
        QEventLoop loop;
        loops.running.push_back(&loop);
        loop.exec();
        loops.running.pop_back();
    }
    ClearQuitRequest();
    return loops.quitCode.load();
}

int32_t QuitUserInterface(int32_t returnCode)
{
    if (!GuiThreadBound())
        return kRtErrNotInitialised;
    Loops().quitCode.store(returnCode);
    MarkQuitRequested();
    auto quit = [] {
        LoopState& loops = Loops();
        if (!loops.running.empty() && QuitRequested())
            loops.running.back()->exit(loops.quitCode.load());
    };
    DoOnGui(quit);
    return 0;
}

void ShutdownRunTime()
{
    if (!GuiThreadBound() || !OnGuiThread())
        return;
    if (!CloseGuiHandOver())
        return;
    ShutdownPopups();
    // Nothing is queued from now on. What was queued before runs now, cancelled, so that no worker
    // is left waiting on the GUI thread; then every pool function can end.
    DrainGuiHandOver();
    ShutdownPool();
    for (PanelRecord* p : PublishedPanels()) {
        if (p->alive.exchange(false) || p->widget)
            DiscardPanelWidgets(*p, InsideCallback());
    }
}
