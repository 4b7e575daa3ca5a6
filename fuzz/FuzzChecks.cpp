// SPDX-License-Identifier: MIT
#include "fuzz/FuzzChecks.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

// Every block of memory is filled with 0xbe when it is taken, not only its first 4 KB: a pixel that
// a reader takes memory for and never writes then has an alpha of 0xbe and fails the targets'
// opacity check every time, instead of passing whenever the memory happens to hold 0xff there.
extern "C" const char* __asan_default_options()
{
    return "max_malloc_fill_size=2147483647";
}

namespace fuzzing {

// Ends the process through abort, which libFuzzer reports as a crash, and replaces Qt's message
// handler with an empty one.
void fail(const char* what)
{
    std::fprintf(stderr, "fuzz target check failed: %s\n", what);
    std::abort();
}

void silenceQtMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

} // namespace fuzzing
