// SPDX-License-Identifier: MIT
#pragma once
// What a run searched with, for --settings: one JSON object with the program's version, the
// search and its settings, and how the inputs were walked. The shard is left out, so that every
// shard of one run writes the same bytes and a script can compare them before it merges the rows.
#include "report/ReportOptions.h"

#include <QByteArray>

QByteArray runSettingsJson(const ReportOptions& options);

// True when `bytes` are a record runSettingsJson wrote (of any version): one JSON object whose
// "program" is tintwise-report.
bool isRunSettingsJson(const QByteArray& bytes);
