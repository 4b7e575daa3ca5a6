// SPDX-License-Identifier: MIT
#pragma once
// The handoff library's log: the fallbacks it takes (no thread to spare, a call handed to a closed inbox).
// Off by default; QT_LOGGING_RULES="handoff.info=true" shows them.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcHandoff)
