// SPDX-License-Identifier: MIT
#include "tintwise/marking/MarkingLog.h"

Q_LOGGING_CATEGORY(lcMarking, "colourless.marking", QtWarningMsg)
