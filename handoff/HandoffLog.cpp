// SPDX-License-Identifier: MIT
#include "handoff/HandoffLog.h"

// Defines the library's one log category; the QtWarningMsg threshold mutes its qCInfo lines.
Q_LOGGING_CATEGORY(lcHandoff, "handoff", QtWarningMsg)
