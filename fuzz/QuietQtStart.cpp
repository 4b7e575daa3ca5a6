// SPDX-License-Identifier: MIT
// The start of the picture targets: Qt warns of some damaged files (QImage's allocation, say), which
// only slows the run (FuzzChecks.h, silenceQtMessages).
#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::silenceQtMessages();
    return 0;
}
