// SPDX-License-Identifier: MIT
#pragma once
// The engine's logging category, "cindral.engine". It reports the fallbacks the engine takes
// quietly in the field (a call handed to the GUI thread that was declined, a pool thread that could
// not start, a popup answered unseen at shut-down). Off by default; on with
// QT_LOGGING_RULES="cindral.engine.info=true". Internal to the engine.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(cindralEngineLog)
