// SPDX-License-Identifier: MIT
#include "cindral/engine/EngineState.h"

#include "cindral/engine/CanvasControl.h"
#include "handoff/Answer.h"
#include "handoff/GuiInbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QSpinBox>
#include <QThread>
#include <QTimer>

#include <array>

namespace rt {
namespace {

constexpr int kFrameMs = 16; // repaints of worker changes: at most one per display frame

thread_local bool tGuiThread = false;

// The GUI thread's end of the hand-over: the inbox of the calls that other threads make, and the
// timer that spaces repaints out.
class GuiWaker : public QObject {
public:
    GuiWaker()
    {
        flushTimer.setSingleShot(true);
        flushTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&flushTimer, &QTimer::timeout, this, [] { FlushAll(); });
    }
    handoff::GuiInbox inbox;
    QTimer flushTimer;
};

struct Engine {
    std::atomic<bool> initialised{false};
    std::atomic<GuiWaker*> waker{nullptr};

    std::array<std::atomic<PanelRecord*>, kMaxPanels> table{};
    std::vector<std::unique_ptr<PanelRecord>> records; // GUI thread
    std::vector<PanelRecord*> recordList;              // GUI thread
    int32_t nextHandle = 1;                            // GUI thread

    std::atomic<bool> repaintPending{false};
    std::atomic<bool> wakePending{false};
    QElapsedTimer sinceFlush; // GUI thread

    // Every call queued to the GUI thread goes through the waker's inbox under handOverMutex, which
    // the shut-down takes to close the hand-over: no call is queued after it.
    std::mutex handOverMutex;
    bool handOverClosed = false; // guarded by handOverMutex; set once by the shut-down
    std::atomic<bool> shutdownFlag{false};

    std::atomic<bool> quitRequested{false};
    std::atomic<int32_t> quitCode{0};
    std::vector<QEventLoop*> loops; // GUI thread: running RunUserInterface loops
    int guiWaitDepth = 0;           // GUI thread
    int callbackDepth = 0;          // GUI thread
};

Engine& E()
{
    static Engine* engine = new Engine; // lives until the process ends: workers may still look
    return *engine;                     // handles up while static destructors run
}

// Queues `call` to the GUI thread (any thread). False when the hand-over is closed: the engine is
// not initialised yet or is shutting down, and `call` was not queued.
template <typename Call> bool QueueOnGui(Call&& call)
{
    Engine& e = E();
    std::lock_guard lock(e.handOverMutex);
    GuiWaker* waker = e.waker.load();
    if (e.handOverClosed || !waker)
        return false;
    return waker->inbox.post(std::forward<Call>(call));
}

// The GUI thread's first step in every queued call. Returns whether the engine is shutting down.
bool TakeHandOver()
{
    Engine& e = E();
    std::lock_guard lock(e.handOverMutex);
    return e.handOverClosed;
}

void OnWake()
{
    Engine& e = E();
    TakeHandOver();
    e.wakePending.store(false);
    if (!e.repaintPending.load())
        return;
    GuiWaker* waker = e.waker.load();
    const qint64 since = e.sinceFlush.isValid() ? e.sinceFlush.elapsed() : kFrameMs;
    if (since >= kFrameMs)
        FlushAll();
    else if (waker && !waker->flushTimer.isActive())
        waker->flushTimer.start(static_cast<int>(kFrameMs - since));
}

void ShowValue(ControlRecord& c, int32_t value)
{
    c.shownValue = value;
    if (auto* box = qobject_cast<QSpinBox*>(c.widget.data()))
        box->setValue(value);
}

void DiscardOnGui(PanelRecord& p)
{
    Engine& e = E();
    for (auto& c : p.controls) {
        if (c->canvas) {
            CanvasState& s = *c->canvas;
            {
                std::lock_guard lock(s.mutex);
                s.setPixels(QImage());
            }
            s.shown = QImage();
        }
        c->widget.clear();
    }
    if (QWidget* w = p.widget.data()) {
        p.widget.clear();
        w->hide();
        if (e.callbackDepth > 0)
            w->deleteLater(); // we may be inside one of its signal emissions
        else
            delete w;
    }
}

} // namespace

bool Initialised()
{
    return E().initialised.load(std::memory_order_relaxed);
}
bool OnGuiThread()
{
    return tGuiThread;
}
bool ShuttingDown()
{
    return E().shutdownFlag.load();
}

PanelRecord* FindPanel(int32_t handle)
{
    if (handle <= 0 || handle >= kMaxPanels)
        return nullptr;
    PanelRecord* p = E().table[static_cast<size_t>(handle)].load(std::memory_order_acquire);
    return p && p->alive.load(std::memory_order_relaxed) ? p : nullptr;
}

ControlRecord* FindControl(int32_t panel, int32_t control, ControlKind kind, int32_t& status)
{
    if (!Initialised()) {
        status = kRtErrNotInitialised;
        return nullptr;
    }
    PanelRecord* p = FindPanel(panel);
    if (!p) {
        status = kRtErrBadPanel;
        return nullptr;
    }
    ControlRecord* c = p->control(control);
    if (!c || c->kind != kind) {
        status = kRtErrBadControl;
        return nullptr;
    }
    status = 0;
    return c;
}

int32_t PublishPanel(std::unique_ptr<PanelRecord> record)
{
    Engine& e = E();
    if (e.nextHandle >= kMaxPanels)
        return kRtErrTooManyPanels;
    const int32_t handle = e.nextHandle++;
    record->handle = handle;
    PanelRecord* raw = record.get();
    e.records.push_back(std::move(record));
    e.recordList.push_back(raw);
    e.table[static_cast<size_t>(handle)].store(raw, std::memory_order_release);
    return handle;
}

// Coalesced: one wake-up at a time is queued. The flag is cleared before the GUI thread looks at
// what changed, so a change made after that look queues a fresh wake-up.
void WakeGui()
{
    Engine& e = E();
    if (e.wakePending.exchange(true))
        return;
    if (!QueueOnGui([] { OnWake(); }))
        e.wakePending.store(false);
}

void PostToGui(std::function<void(bool cancelled)> job)
{
    auto run = [job]() {
        const bool cancelled = TakeHandOver();
        job(cancelled);
    };
    if (!QueueOnGui(std::move(run)))
        job(true);
}

void DoOnGui(std::function<void()> job)
{
    if (OnGuiThread())
        job();
    else
        PostToGui([job = std::move(job)](bool cancelled) {
            if (!cancelled)
                job();
        });
}

bool RunOnGui(const std::function<void()>& job)
{
    if (OnGuiThread()) {
        job();
        return true;
    }
    handoff::Answer<bool> ran;
    PostToGui([&ran, &job](bool cancelled) {
        if (!cancelled)
            job();
        ran.give(!cancelled);
    });
    return ran.take();
}

// The hand-over of worker changes is a Dekker pair: a worker stores its change, then reads
// `repaintPending`; the flush clears `repaintPending`, then reads the changes (both sequentially
// consistent, or under the canvas lock). So either the flush sees the change, or the worker sees the
// flag cleared and asks for another flush: no change is ever left unshown.
void RequestRepaint()
{
    Engine& e = E();
    if (e.repaintPending.load())
        return;
    if (!e.repaintPending.exchange(true))
        WakeGui();
}

void FlushCanvas(ControlRecord& c)
{
    CanvasState& s = *c.canvas;
    QRect dirty;
    {
        std::lock_guard lock(s.mutex);
        if (s.dirtyRight <= s.dirtyLeft)
            return;
        dirty =
            QRect(s.dirtyLeft, s.dirtyTop, s.dirtyRight - s.dirtyLeft, s.dirtyBottom - s.dirtyTop);
        s.dirtyLeft = s.dirtyTop = s.dirtyRight = s.dirtyBottom = 0;
        if (!s.base || s.shown.size() != QSize(s.width, s.height))
            return;
        const size_t rowBytes = static_cast<size_t>(dirty.width()) * 4;
        for (int y = dirty.top(); y <= dirty.bottom(); ++y)
            memcpy(s.shown.scanLine(y) + dirty.left() * 4,
                   s.base + y * s.bytesPerLine + dirty.left() * 4, rowBytes);
    }
    if (auto* canvas = qobject_cast<CanvasControl*>(c.widget.data()))
        canvas->repaintPixels(dirty);
}

void FlushAll()
{
    Engine& e = E();
    e.repaintPending.store(false);
    e.sinceFlush.start();
    for (PanelRecord* p : e.recordList) {
        if (!p->alive.load())
            continue;
        for (auto& c : p->controls) {
            if (c->kind == ControlKind::Numeric) {
                const int32_t v = c->value.load();
                if (v != c->shownValue)
                    ShowValue(*c, v);
            } else if (c->kind == ControlKind::Canvas) {
                FlushCanvas(*c);
            }
        }
    }
}

bool CanDispatch(const PanelRecord& panel, const ControlRecord& control)
{
    const Engine& e = E();
    return control.callback && !e.quitRequested.load() && e.guiWaitDepth == 0 && panel.alive.load();
}

bool DispatchControlEvent(PanelRecord& panel, ControlRecord& control, int32_t event, int32_t data1,
                          int32_t data2)
{
    Engine& e = E();
    if (!CanDispatch(panel, control))
        return false;
    ++e.callbackDepth;
    control.callback(panel.handle, control.id, event, nullptr, data1, data2);
    --e.callbackDepth;
    return true;
}

bool DispatchPanelEvent(PanelRecord& panel, int32_t event, int32_t data1, int32_t data2)
{
    Engine& e = E();
    if (!panel.callback || e.quitRequested.load() || e.guiWaitDepth > 0 || !panel.alive.load())
        return false;
    ++e.callbackDepth;
    panel.callback(panel.handle, event, nullptr, data1, data2);
    --e.callbackDepth;
    return true;
}

GuiWaitScope::GuiWaitScope()
{
    ++E().guiWaitDepth;
}
GuiWaitScope::~GuiWaitScope()
{
    --E().guiWaitDepth;
}

} // namespace rt

using namespace rt;

// ---- start-up, loop, panels --------------------------------------------------------------------

int32_t InitRunTimeEngineEx(InstanceHandle, char**, void*)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return 0;
    Engine& e = E();
    if (e.initialised.load())
        return tGuiThread ? 1 : 0;
    tGuiThread = true;
    QGuiApplication::setQuitOnLastWindowClosed(false); // the engine's loop decides when to end
    auto* waker = new GuiWaker;
    waker->setParent(app);
    e.waker.store(waker);
    qAddPostRoutine(ShutdownRunTime);
    e.initialised.store(true);
    return 1;
}

int32_t RunUserInterface()
{
    Engine& e = E();
    if (!Initialised())
        return kRtErrNotInitialised;
    if (!OnGuiThread())
        return kRtErrWrongThread;
    if (!e.quitRequested.load()) {
        QEventLoop loop;
        e.loops.push_back(&loop);
        loop.exec();
        e.loops.pop_back();
    }
    e.quitRequested.store(false);
    return e.quitCode.load();
}

int32_t QuitUserInterface(int32_t returnCode)
{
    Engine& e = E();
    if (!Initialised())
        return kRtErrNotInitialised;
    e.quitCode.store(returnCode);
    e.quitRequested.store(true);
    auto quit = [] {
        Engine& en = E();
        if (!en.loops.empty() && en.quitRequested.load())
            en.loops.back()->exit(en.quitCode.load());
    };
    DoOnGui(quit);
    return 0;
}

int32_t DisplayPanel(int32_t panel)
{
    if (!Initialised())
        return kRtErrNotInitialised;
    if (!FindPanel(panel))
        return kRtErrBadPanel;
    auto show = [panel] {
        PanelRecord* p = FindPanel(panel);
        if (p && p->widget) {
            p->widget->show();
        }
    };
    DoOnGui(show);
    return 0;
}

int32_t DiscardPanel(int32_t panel)
{
    if (!Initialised())
        return kRtErrNotInitialised;
    PanelRecord* p = FindPanel(panel);
    if (!p || !p->alive.exchange(false))
        return kRtErrBadPanel;
    DoOnGui([p] { DiscardOnGui(*p); });
    return 0;
}

int32_t GetProjectDir(char directory[kMaxPathLength])
{
    if (!directory)
        return kRtErrBadArgument;
    directory[0] = '\0';
    if (!QCoreApplication::instance())
        return kRtErrNotInitialised;
    const QByteArray dir = QCoreApplication::applicationDirPath().toUtf8();
    if (dir.size() + 1 > kMaxPathLength)
        return kRtErrPathTooLong;
    memcpy(directory, dir.constData(), static_cast<size_t>(dir.size()) + 1);
    return 0;
}

void ShutdownRunTime()
{
    Engine& e = E();
    if (!Initialised() || !OnGuiThread())
        return;
    {
        std::lock_guard lock(e.handOverMutex);
        if (e.handOverClosed)
            return;
        e.handOverClosed = true;
        e.shutdownFlag.store(true);
    }
    ShutdownPopups();
    // Nothing is queued from now on. What was queued before runs now, cancelled, so that no worker
    // is left waiting on the GUI thread; then every pool function can end.
    if (GuiWaker* waker = e.waker.load())
        waker->inbox.close();
    ShutdownPool();
    for (PanelRecord* p : e.recordList) {
        if (p->alive.exchange(false) || p->widget)
            DiscardOnGui(*p);
    }
    e.waker.store(nullptr);
}

// ---- records -----------------------------------------------------------------------------------

Rect MakeRect(int32_t top, int32_t left, int32_t height, int32_t width)
{
    return {top, left, height, width};
}
Point MakePoint(int32_t x, int32_t y)
{
    return {x, y};
}

// ---- test support that needs the engine's insides ----------------------------------------------

bool TakeQuitRequest()
{
    return E().quitRequested.exchange(false);
}
void ProcessPendingRepaints()
{
    FlushAll();
}
