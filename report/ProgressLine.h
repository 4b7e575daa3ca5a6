// SPDX-License-Identifier: MIT
#pragma once
// The progress of a run as one line for a terminal: pictures done of all, a bar, pictures a
// second and the time left.
#include <QString>

// `elapsedSeconds` since the first picture was started; `columns` is the terminal's width.
QString progressText(size_t done, size_t total, double elapsedSeconds, int columns);
