// SPDX-License-Identifier: MIT
#include "cindral/engine/EngineLog.h"

// Warnings and worse are shown as Qt shows them; the engine logs its fallbacks as info, which the
// logging rules have to switch on.
Q_LOGGING_CATEGORY(cindralEngineLog, "cindral.engine", QtWarningMsg)
