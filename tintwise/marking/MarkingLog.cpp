// SPDX-License-Identifier: MIT
#include "tintwise/marking/MarkingLog.h"

// Messages below warning level stay off until a logging rule enables them.
Q_LOGGING_CATEGORY(lcMarking, "tintwise.marking", QtWarningMsg)
