// SPDX-License-Identifier: MIT
// Built into the programs only in the sanitizer builds (COLOURLESS_SANITIZE): the sanitizer
// runtimes read these functions at start-up, so a sanitizer build of a program started by hand,
// with no environment set, knows about the faults of the system libraries it loads. Options and
// suppressions given in the environment (scripts/test.sh) come on top of these.
//
// Every entry names one system library's own internals and carries the reason it is not a fault
// of ours. Our own code and data get no entry here: a report there is a fault to fix.

#if defined(__SANITIZE_THREAD__)
#include <dlfcn.h>
#include <sys/prctl.h>

#include <cstdarg>
#include <cstring>
#endif

extern "C" {

// LeakSanitizer: allocations a system library makes for itself and keeps until the process ends.
const char* __lsan_default_suppressions()
{
    return
        // The D-Bus client library, loaded by Qt's platform integration (accessibility bus,
        // platform theme) when a program starts on a real X server, keeps its connection and
        // message buffers for the life of the process; it has no call that frees them at exit.
        // Matched only when the leaking allocation is made from inside libdbus-1 itself.
        "leak:libdbus-1.so.3\n"
        // fontconfig, which Qt's font database starts at the first text a widget lays out,
        // drops a block of its configuration parse state without freeing it (seen in cindral's
        // panel fuzz target, whose leak check runs while the process lives). Matched only when
        // the allocation is made from inside libfontconfig itself.
        "leak:libfontconfig.so.1\n";
}

// ThreadSanitizer: the system libraries below are not built with ThreadSanitizer. Qt orders the
// work of its own threads (the X event reader, the D-Bus connection thread, the file dialog's
// file-system helper, the thread pools' threads, the posted-event queues between them) with its
// futex-based QMutex, which ThreadSanitizer cannot see; so the C-library calls those libraries
// make on their own data (malloc, free, new, delete, memcpy, memmove, memcmp) look unordered.
//
// None of our data rides on those orders: it crosses between threads only through the hand-off
// library (handoff/), on threads of our own, under std::mutex and atomics that ThreadSanitizer
// sees. Two means keep the libraries' own reports out, and neither covers a read or write of our
// own (instrumented) code on a thread of ours:
//
// - called_from_lib leaves unchecked the calls that one library itself makes into the intercepted
//   C-library functions, its memory accesses and its own locks. It is used only for libraries
//   whose locks order nothing of ours. Not for Qt Core: its QWaitCondition, on which
//   QThread::wait() rests, is built on pthread locks that ThreadSanitizer does see.
// - The threads that Qt starts for its own work run unchecked from their start (prctl below):
//   their Qt Core work has no function names to match in Debian's stripped libraries, on either
//   side of a report. No code of ours runs on them.
const char* __tsan_default_suppressions()
{
    return
        // Qt's X11 platform plugin and the X client library: the event reader thread
        // (QXcbEventQueue) reads events with libxcb and hands them to the GUI thread, which
        // frees them in QXcbConnection::processXcbEvents.
        "called_from_lib:libQt6XcbQpa.so.6\n"
        "called_from_lib:libxcb.so.1\n"
        // Qt's D-Bus module and the D-Bus client library, on Qt's QDBusConnection thread.
        "called_from_lib:libQt6DBus.so.6\n"
        "called_from_lib:libdbus-1.so.3\n"
        // GLib's main loop, which Qt's event dispatcher runs on each Qt thread.
        "called_from_lib:libglib-2.0.so.0\n"
        // Xlib, under Qt's X11 plugin: it destroys its display lock while holding it when the
        // display is closed at exit.
        "called_from_lib:libX11.so.6\n"
        // The X Render extension library takes and releases Xlib's display lock for its queries;
        // with Xlib's own lock calls unchecked, its releases of that lock must be too.
        "called_from_lib:libXrender.so.1\n"
        // The X Fixes extension library, likewise: XFixesFindDisplay releases Xlib's global lock
        // when Qt's X11 plugin first asks for the extension, at start-up.
        "called_from_lib:libXfixes.so.3\n"
        // Qt Core, by function: a finished Qt thread's wait condition is destroyed after
        // QThread::wait() returned.
        "race:QWaitCondition::~QWaitCondition\n";
}

} // extern "C"

#if defined(__SANITIZE_THREAD__)
// The threads that Qt starts for its own work run unchecked from their start. Qt names each thread
// it starts, on the thread itself, before the thread runs any work: it hands the QThread's object
// name, or its class name when it has none, to prctl(PR_SET_NAME). The program's own prctl below
// sees that call (Qt Core calls prctl from the C library, and the program's definition comes
// first) and leaves the threads of the names below unchecked. Their synchronisation (thread start
// and end, every mutex and condition variable they use) stays checked; what goes unchecked is
// their own reads and writes and Qt's C-library calls from them.

extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

namespace {

bool IsQtOwnThread(const char* name)
{
    static const char* const kQtThreads[] = {
        // The threads of Qt's own pools: Qt GUI's painting and image-conversion helpers. A pool
        // keeps its task queue and its lists of idle threads in QLists that its threads change
        // under the pool's lock, and deletes each task on the thread that ran it.
        "Thread (pooled)",
        // Qt's D-Bus connection thread, which the platform integration starts: it hands its
        // messages and its type registrations to the GUI thread under Qt's locks.
        "QDBusConnectionManager",
        // The file dialog's file-system helper, which hands its findings to the GUI thread in
        // queued signals.
        "QFileInfoGatherer",
    };
    if (name == nullptr)
        return false;
    for (const char* qtName : kQtThreads)
        if (std::strcmp(name, qtName) == 0)
            return true;
    return false;
}

// A thread must end with checking on (ThreadSanitizer reports a thread that ends unchecked): the
// destructor turns it back on when the thread ends, before ThreadSanitizer's own end of the thread.
struct QtOwnThread {
    bool unchecked = false;
    void stop()
    {
        __tsan_ignore_thread_begin();
        unchecked = true;
    }
    ~QtOwnThread()
    {
        if (unchecked)
            __tsan_ignore_thread_end();
    }
};
thread_local QtOwnThread tQtOwnThread;

} // namespace

extern "C" int prctl(int option, ...) __THROW
{
    va_list arguments;
    va_start(arguments, option);
    const unsigned long arg2 = va_arg(arguments, unsigned long);
    const unsigned long arg3 = va_arg(arguments, unsigned long);
    const unsigned long arg4 = va_arg(arguments, unsigned long);
    const unsigned long arg5 = va_arg(arguments, unsigned long);
    va_end(arguments);
    if (option == PR_SET_NAME && !tQtOwnThread.unchecked
        && IsQtOwnThread(reinterpret_cast<const char*>(arg2)))
        tQtOwnThread.stop();
    // The next prctl is ThreadSanitizer's own, which records the thread's name for its reports.
    using Prctl = int (*)(int, ...);
    static const auto next = reinterpret_cast<Prctl>(dlsym(RTLD_NEXT, "prctl"));
    return next(option, arg2, arg3, arg4, arg5);
}
#endif
