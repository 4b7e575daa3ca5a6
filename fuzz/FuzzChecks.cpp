// SPDX-License-Identifier: MIT
#include "fuzz/FuzzChecks.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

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
