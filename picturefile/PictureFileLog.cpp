// SPDX-License-Identifier: MIT
#include "picturefile/PictureFileLog.h"

// Defines the log category once for all its users, with warnings as the lowest level enabled by
// default.
Q_LOGGING_CATEGORY(lcPictureFile, "picturefile", QtWarningMsg)
