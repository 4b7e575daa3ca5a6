// SPDX-License-Identifier: MIT
#pragma once
// What ThreadSanitizer checks on the threads that Qt starts, and around our calls into Qt's own
// structures that several threads share.
//
// Debian's Qt is not built for ThreadSanitizer, and Qt hands its own data from thread to thread
// under its futex-based QMutex, which ThreadSanitizer cannot see. So in a ThreadSanitizer build the
// threads that Qt starts for its own work (the threads of every QThreadPool, its D-Bus connection
// thread, the file dialog's file-system helper) run unchecked from their start: see
// SanitizerDefaults.cpp, which names them. Two scopes mark the places where our code meets them:
//
//   CheckedOnQtThread  our own work on such a thread (a task on a QThreadPool): everything it
//                      reads and writes is checked, as on any thread of ours.
//   UncheckedQtCall    a call of ours into Qt that changes a structure Qt shares between threads
//                      under its own lock (a thread pool's task queue, a thread's posted events).
//                      Only Qt's own work inside the call goes unchecked; our data must cross
//                      threads under a lock of ours (std::mutex), which stays checked.
//
// Outside ThreadSanitizer builds both do nothing.

#if defined(__SANITIZE_THREAD__)
extern "C" {
void __tsan_ignore_thread_begin();
void __tsan_ignore_thread_end();
// SanitizerDefaults.cpp: true when the calling thread is one of Qt's own, unchecked until now.
bool colourless_check_qt_thread_begin();
void colourless_check_qt_thread_end();
}
#endif

namespace appsupport {

class CheckedOnQtThread {
public:
#if defined(__SANITIZE_THREAD__)
    CheckedOnQtThread() : m_resumed(colourless_check_qt_thread_begin())
    {
    }
    ~CheckedOnQtThread()
    {
        if (m_resumed)
            colourless_check_qt_thread_end();
    }
#else
    CheckedOnQtThread()
    {
    }
#endif
    CheckedOnQtThread(const CheckedOnQtThread&) = delete;
    CheckedOnQtThread& operator=(const CheckedOnQtThread&) = delete;

private:
#if defined(__SANITIZE_THREAD__)
    const bool m_resumed;
#endif
};

class UncheckedQtCall {
public:
#if defined(__SANITIZE_THREAD__)
    UncheckedQtCall()
    {
        __tsan_ignore_thread_begin();
    }
    ~UncheckedQtCall()
    {
        __tsan_ignore_thread_end();
    }
#else
    UncheckedQtCall()
    {
    }
#endif
    UncheckedQtCall(const UncheckedQtCall&) = delete;
    UncheckedQtCall& operator=(const UncheckedQtCall&) = delete;
};

} // namespace appsupport
