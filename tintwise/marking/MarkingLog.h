// SPDX-License-Identifier: MIT
#pragma once
// The marking library's log: the fallbacks it takes (a slower classifying path, classifying on the
// caller's thread).
// Off by default; QT_LOGGING_RULES="tintwise.marking.info=true" shows them.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMarking)
