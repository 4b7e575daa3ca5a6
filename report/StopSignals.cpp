// SPDX-License-Identifier: MIT
#include "report/StopSignals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

struct Stop {
    // Held to make, put in place or remove a part file; a stop takes it and never lets it go.
    std::mutex mutex;
    std::vector<std::string> parts; // the part files that exist; guarded by `mutex`
    // Held while a row or a line is written.
    std::timed_mutex writing;
    std::atomic<bool> stopping{false};
    // Set before any other thread starts, read only after.
    sigset_t taken{};
    bool pipeStops = false;
};

// Never destroyed: a signal may come while static objects go.
Stop& theStop()
{
    static Stop* const stop = new Stop;
    return *stop;
}

thread_local bool t_writing = false; // this thread holds Stop::writing

void forget(std::vector<std::string>& parts, const QByteArray& path)
{
    const auto found = std::find(parts.begin(), parts.end(), path.toStdString());
    if (found == parts.end())
        return;
    std::swap(*found, parts.back());
    parts.pop_back();
}

// Removes every part file and ends the program by `signal`, with its default action.
[[noreturn]] void stopBy(int signal)
{
    Stop& stop = theStop();
    stop.stopping = true; // no row or line is begun from now on
    if (t_writing) {
        t_writing = false;
        stop.writing.unlock();
    }
    // The row being written is let finish, whole, unless its write is stuck.
    const bool finished = stop.writing.try_lock_for(std::chrono::seconds(1));
    static_cast<void>(finished);
    stop.mutex.lock(); // never let go: no part file is made or put in place from now on
    for (const std::string& part : stop.parts)
        ::unlink(part.c_str());
    struct sigaction fallback { };
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal); // for this thread, which blocks it: it waits until it is let through
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + signal); // not reached: each of these signals ends a program by default
}

} // namespace

void stopRunOnSignals()
{
    Stop& stop = theStop();
    sigemptyset(&stop.taken);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction current { };
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            sigaddset(&stop.taken, signal);
    }
    if (::pthread_sigmask(SIG_BLOCK, &stop.taken, nullptr) != 0)
        return;
    stop.pipeStops = sigismember(&stop.taken, SIGPIPE) == 1;
    try {
        std::thread([&stop] {
            int signal = 0;
            while (::sigwait(&stop.taken, &signal) != 0) {
            }
            stopBy(signal);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to take them: the signals end the program at once, as they do by default.
        stop.pipeStops = false;
        ::pthread_sigmask(SIG_UNBLOCK, &stop.taken, nullptr);
    }
}

int createPartFile(const QByteArray& path)
{
    Stop& stop = theStop();
    const std::lock_guard lock(stop.mutex);
    stop.parts.push_back(path.toStdString());
    const int descriptor =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0) {
        const int error = errno;
        stop.parts.pop_back();
        errno = error;
    }
    return descriptor;
}

int putPartFileInPlace(const QByteArray& path, const QByteArray& target)
{
    Stop& stop = theStop();
    const std::lock_guard lock(stop.mutex);
    if (::rename(path.constData(), target.constData()) != 0)
        return errno;
    forget(stop.parts, path);
    return 0;
}

void removePartFile(const QByteArray& path)
{
    Stop& stop = theStop();
    const std::lock_guard lock(stop.mutex);
    ::unlink(path.constData());
    forget(stop.parts, path);
}

WholeWrite::WholeWrite()
{
    if (t_writing)
        return;
    Stop& stop = theStop();
    if (stop.stopping)
        for (;;)
            ::pause(); // the program ends by the stop's signal
    stop.writing.lock();
    t_writing = m_held = true;
}

WholeWrite::~WholeWrite()
{
    if (!m_held || !t_writing)
        return;
    t_writing = false;
    theStop().writing.unlock();
}

void pipeClosed()
{
    if (theStop().pipeStops)
        stopBy(SIGPIPE);
}
