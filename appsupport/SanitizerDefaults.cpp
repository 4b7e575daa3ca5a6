// SPDX-License-Identifier: MIT
// Built into the programs only in the sanitizer builds (COLOURLESS_SANITIZE): the sanitizer
// runtimes read these functions at start-up, so a sanitizer build of a program started by hand,
// with no environment set, knows about the faults of the system libraries it loads. Options and
// suppressions given in the environment (scripts/test.sh) come on top of these.
//
// Every entry names one system library's own internals and carries the reason it is not a fault
// of ours. Our own code and data get no entry here: a report there is a fault to fix.

extern "C" {

// LeakSanitizer: allocations a system library makes for itself and keeps until the process ends.
const char* __lsan_default_suppressions()
{
    return
        // The D-Bus client library, loaded by Qt's platform integration (accessibility bus,
        // platform theme) when a program starts on a real X server, keeps its connection and
        // message buffers for the life of the process; it has no call that frees them at exit.
        // Matched only when the leaking allocation is made from inside libdbus-1 itself.
        "leak:libdbus-1.so.3\n";
}

// ThreadSanitizer: the system libraries below are not built with ThreadSanitizer. Qt orders the
// work of its own threads (the X event reader, the D-Bus connection thread, the file dialog's
// file-system helper, the thread pool's threads, the posted-event queues between them) with its
// futex-based QMutex, which ThreadSanitizer cannot see; so the C-library calls those libraries
// make on their own data (malloc, free, new, delete, memcpy, memmove, memcmp) look unordered.
//
// called_from_lib leaves unchecked the calls that one library itself makes into the intercepted
// C-library functions, its memory accesses and its own locks. It is used only for libraries that
// start no thread of ours: every thread here is started by QThread::start in Qt Core, whose
// thread start and join stay checked, and Qt Core is named function by function below. Every
// read and write our own (instrumented) code makes is still checked, and so is every lock of ours:
// our data crosses threads only under std::mutex and std::condition_variable.
const char* __tsan_default_suppressions()
{
    return
        // Qt's X11 platform plugin and the X client library: the event reader thread
        // (QXcbEventQueue) reads events with libxcb and hands them to the GUI thread, which
        // frees them in QXcbConnection::processXcbEvents.
        "called_from_lib:libQt6XcbQpa.so.6\n"
        "called_from_lib:libxcb.so.1\n"
        // Qt GUI: the file dialog's icon and image data, made on one of Qt's threads and
        // released on another.
        "called_from_lib:libQt6Gui.so.6\n"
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
        // Qt Core, by function: Qt deletes a posted event after delivering it on the receiving
        // thread; the queue handed it over under Qt's lock.
        "race:QCoreApplicationPrivate::sendPostedEvents\n"
        // Qt's thread pool allocates its queue entry for a task on the caller's thread; the pool
        // thread frees it after taking the task under the pool's lock.
        "race:QThreadPoolPrivate::enqueueTask\n"
        // QObject::moveToThread allocates the object's thread data on the moving thread.
        "race:QObject::moveToThread\n"
        // A finished Qt thread's wait condition is destroyed after QThread::wait() returned.
        "race:QWaitCondition::~QWaitCondition\n"
        // Qt's file dialog starts a helper thread ("QFileInfoGather") that reads the file system
        // and hands its findings to the GUI thread through queued signals, under Qt Core's
        // futex-based QMutex. RunQtFileDialog is the engine's out-of-line frame around the
        // dialog (cindral/engine/Popups.cpp): it is in the stack of the GUI thread's side of each
        // such report (a thread's creation stack is not matched). Our own data does not cross there:
        // the caller's path buffer is written after the dialog has closed and reaches a waiting
        // worker through the engine's hand-over mutex.
        "race:RunQtFileDialog\n";
}

}  // extern "C"
