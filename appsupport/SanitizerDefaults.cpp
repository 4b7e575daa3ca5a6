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

// ThreadSanitizer: Qt, GLib and D-Bus are not built with ThreadSanitizer. They order their threads
// with their own futex-based locks and atomics, which ThreadSanitizer cannot see, so it reports
// races between their own threads that are none.
const char* __tsan_default_suppressions()
{
    return "";
}

}  // extern "C"
