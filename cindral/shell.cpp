// SPDX-License-Identifier: MIT
// The shell: start-up, the pixel buffer, and the two ways to quit (the close box and Exit).
#include "cindral/cindral.h"
#ifdef CINDRAL_TESTING
#include "cindral/CindralTesting.h"
#endif

#include <QCoreApplication>

#include <cstdlib>
#include <iterator>

unsigned char* bit_data = nullptr;
int panelHandle = 0;
#ifdef CINDRAL_TESTING
void* (*bit_data_alloc)(size_t size) = std::malloc;
#endif

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(cindral)
};

// The names cindral.uir may give as callbacks. The probe exists in cindral_dbg only, so the
// release build refuses a panel file whose canvas names it.
const CallbackEntry callbacks[] = {
    RT_CALLBACK(pnlc), RT_CALLBACK(cmdOpen), RT_CALLBACK(cmdGen), RT_CALLBACK(cmdExit),
#ifdef CINDRAL_PROBE
    RT_CALLBACK(cvsc),
#endif
};

// The pixel buffer's block: std::malloc (in the test build, the allocator the test set).
void* allocateBuffer(size_t size)
{
#ifdef CINDRAL_TESTING
    return bit_data_alloc(size);
#else
    return std::malloc(size);
#endif
}

// The close box and Exit: stop a running worker before its buffer goes, release the buffer and
// end the event loop.
int quit()
{
    stopGen();
    std::free(bit_data);
    bit_data = nullptr;
    QuitUserInterface(0);
    return 0;
}

} // namespace

int cindralStart(InstanceHandle instance)
{
    if (InitRunTimeEngineEx(instance, nullptr, nullptr) == 0)
        return -1;
    if (RegisterCallbacks(callbacks, std::size(callbacks)) < 0)
        return -1;
    panelHandle = LoadPanel(0, "cindral.uir", PANEL);
    if (panelHandle < 0)
        return -1;
    bit_data = static_cast<unsigned char*>(allocateBuffer(BIT_DATA_SIZE));
    if (bit_data == nullptr) {
        showMessage(Text::tr("Error"),
                    Text::tr("cindral cannot start: there is not enough memory for "
                             "its picture buffer of %1 bytes.")
                        .arg(BIT_DATA_SIZE));
        DiscardPanel(panelHandle);
        return -1;
    }
    DisplayPanel(panelHandle);
    return 0;
}

void cindralFinish()
{
    stopGen();
    closeImage();
    std::free(bit_data);
    bit_data = nullptr;
    DiscardPanel(panelHandle);
}

int WinMain(InstanceHandle instance, InstanceHandle /*previousInstance*/, char* /*commandLine*/,
            int /*showCommand*/)
{
    if (cindralStart(instance) != 0)
        return -1;
    RunUserInterface();
    cindralFinish();
    return 0;
}

void showMessage(const QString& title, const QString& message)
{
    MessagePopup(title.toUtf8().constData(), message.toUtf8().constData());
}

int pnlc(int /*panel*/, int event, void* /*callbackData*/, int /*eventData1*/, int /*eventData2*/)
{
    return event == kEventClose ? quit() : 0;
}

int cmdExit(int /*panel*/, int /*control*/, int event, void* /*callbackData*/, int /*eventData1*/,
            int /*eventData2*/)
{
    return event == kEventCommit ? quit() : 0;
}
