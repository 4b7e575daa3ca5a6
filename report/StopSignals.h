// SPDX-License-Identifier: MIT
#pragma once
// A run that is stopped leaves nothing half-written. SIGINT, SIGTERM, SIGHUP and SIGPIPE end
// the program as they always do, and so with the status a shell expects of them (130, 143, 129,
// 141), but only after every part file of the run is removed.
//
// The signals are blocked in every thread and taken by one thread of their own with sigwait(), so
// that no code runs inside a signal handler: the stop takes an ordinary lock, under which the part
// files are made, put in place and removed, so it sees each one that exists and no other is made
// once it has it. (The lock guards no data of ours that the threads hand each other, only the
// list of names to remove at a stop; the report's data crosses through handoff/.) A closed pipe
// raises SIGPIPE for the thread that wrote to it, where it waits blocked: that thread sees EPIPE
// and stops the run itself (pipeClosed()). A signal that was ignored when the program started
// stays ignored (nohup, a background job's SIGINT): with SIGPIPE ignored a write to a closed pipe
// is a write error, as before.
#include <QByteArray>

// Sets the stop up: called first in main(), before any other thread is started, since the
// threads take the blocked signals from the thread that starts them.
void stopRunOnSignals();

// Makes the part file `path` (O_EXCL), which a stop removes until it is put in place or removed:
// its descriptor, or -1 and errno set.
int createPartFile(const QByteArray& path);
// Renames the part file over `target`: 0, or the errno. It is no longer removed by a stop.
int putPartFileInPlace(const QByteArray& path, const QByteArray& target);
// Removes the part file.
void removePartFile(const QByteArray& path);

// Held while a row or a line is written to the standard output or error: a stop lets it finish,
// so that what was written is whole, but waits a second at most (a write whose reader reads no
// more can last for ever).
class WholeWrite {
public:
    WholeWrite();
    ~WholeWrite();
    WholeWrite(const WholeWrite&) = delete;
    WholeWrite& operator=(const WholeWrite&) = delete;

private:
    bool m_held = false; // false within another on the same thread
};

// Called by a write that met a closed pipe (EPIPE). When SIGPIPE ends the program, the run stops
// as killed by it and this does not return; when SIGPIPE is ignored, or the stop is not set up,
// it returns and the write reports its error.
void pipeClosed();
