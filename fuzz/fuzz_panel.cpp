// SPDX-License-Identifier: MIT
// cindral's panel-file loading with its callback binding: any file gives a panel (which is then
// discarded) or one of the engine's errors for a bad panel file, never a crash.
#include "cindral/engine/RunTime.h"
#include "cindral/engine/RunTimeTesting.h"

#include "fuzz/FuzzChecks.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>

namespace {

// The names cindral's panel files bind, to functions that do nothing.
int panelCallback(int, int, void*, int, int)
{
    return 0;
}
int controlCallback(int, int, int, void*, int, int)
{
    return 0;
}
const CallbackEntry kCallbacks[] = {
    MakeCallbackEntry("pnlc", panelCallback),      MakeCallbackEntry("cvsc", controlCallback),
    MakeCallbackEntry("cmdOpen", controlCallback), MakeCallbackEntry("cmdGen", controlCallback),
    MakeCallbackEntry("cmdExit", controlCallback),
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    fuzzing::silenceQtMessages();
    static QApplication app(*argc, *argv);
    if (!InitRunTimeEngineEx(nullptr, *argv, nullptr)
        || RegisterCallbacks(kCallbacks, std::size(kCallbacks)) != 0)
        fuzzing::fail("the engine does not start");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const int32_t handle = LoadPanelFromBytes(bytes, 1);
    if (handle > 0) {
        if (DiscardPanel(handle) != 0)
            fuzzing::fail("a loaded panel that cannot be discarded");
    } else if (handle != kRtErrBadPanelFile && handle != kRtErrResourceNotFound
               && handle != kRtErrUnknownCallback && handle != kRtErrOutOfMemory
               && handle != kRtErrTooManyPanels) {
        fuzzing::fail("a status that LoadPanel does not give for a panel file");
    }
    // Widgets deleted later go now, so that one input's leftovers never meet the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
