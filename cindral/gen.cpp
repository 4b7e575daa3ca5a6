// SPDX-License-Identifier: MIT
// Gen: the worker that marks in red every pixel whose three channels are equal.
//
// One worker at a time. gen_mutex guards gen_running and ThreadID between the GUI thread and the
// worker: cmdGen schedules under it, so the worker, which reads ThreadID under it at its end,
// always releases its own ID, and exactly once. The GUI thread rewrites or frees what the worker
// reads only after stopGen(): the worker checks gen_stop once per row and stops there.
#include "cindral/cindral.h"
#ifdef CINDRAL_TESTING
#include "cindral/CindralTesting.h"
#endif

#include <QCoreApplication>

#include <atomic>
#include <cstring>
#include <mutex>

int ThreadID = 0;
#ifdef CINDRAL_TESTING
void (*gen_row_hook)(int row) = nullptr;
#endif

namespace {

std::mutex gen_mutex;
bool gen_running = false; // from a successful schedule until the worker has released its ID
std::atomic<bool> gen_stop{false};

constexpr int kRed = 0xFF0000;

struct Text {
    Q_DECLARE_TR_FUNCTIONS(cindral)
};

int genThread(void* /*functionData*/)
{
    SetCtrlAttribute(panelHandle, PANEL_CANVAS, kAttrPenColor, kRed);
    if (pixel_depth != 32) {
        showMessage(Text::tr("Error"), Text::tr("This image doesn't have RGB information"));
    } else {
        for (int i = 0; i < h; ++i) {
            if (gen_stop.load(std::memory_order_relaxed))
                break;
            SetCtrlVal(panelHandle, PANEL_ROW, i);
#ifdef CINDRAL_TESTING
            if (gen_row_hook != nullptr)
                gen_row_hook(i);
#endif
            for (int j = 0; j < w; ++j) {
                unsigned char pixel[4];
                std::memcpy(pixel, bit_data + (size_t(i) * size_t(w) + size_t(j)) * 4, 4);
                if (pixel[0] == pixel[1] && pixel[1] == pixel[2])
                    CanvasDrawPoint(panelHandle, PANEL_CANVAS, MakePoint(j, i));
                SetCtrlVal(panelHandle, PANEL_COL, j);
            }
        }
    }
    const std::lock_guard lock(gen_mutex);
    Q_ASSERT(gen_running); // set by the cmdGen that scheduled this worker, under the same lock
    CmtReleaseThreadPoolFunctionID(kDefaultPool, ThreadID);
    gen_running = false;
    return 0;
}

} // namespace

int cmdGen(int /*panel*/, int /*control*/, int event, void* /*callbackData*/, int /*eventData1*/,
           int /*eventData2*/)
{
    if (event != kEventCommit)
        return 0;
    const std::lock_guard lock(gen_mutex);
    if (gen_running)
        return 0; // ThreadID tracks one worker: a second Gen meanwhile is ignored
    gen_stop.store(false);
    gen_running = CmtScheduleThreadPoolFunction(kDefaultPool, genThread, nullptr, &ThreadID) >= 0;
    return 0;
}

void stopGen()
{
    int id = 0;
    {
        const std::lock_guard lock(gen_mutex);
        if (!gen_running)
            return;
        id = ThreadID;
    }
    gen_stop.store(true);
    WaitForPoolFunction(kDefaultPool, id, kWaitDismissPopups);
    // The worker has returned. Taking the lock it last held orders all it did before what the
    // caller does next.
    const std::lock_guard lock(gen_mutex);
}

#ifdef CINDRAL_TESTING
bool genStopRequested()
{
    return gen_stop.load();
}
#endif
