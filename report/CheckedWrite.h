// SPDX-License-Identifier: MIT
#pragma once
// Writes whose failure is seen: every byte written or the system's reason why not.
#include <QByteArray>
#include <QString>

// Writes all `size` bytes to `fd`, going on after a short write or an interruption. 0 when they
// are all written, otherwise the errno that stopped it (EPIPE for a closed pipe when SIGPIPE is
// ignored, ENOSPC for a full disk).
int writeAll(int fd, const char* data, qsizetype size);

// Writes `bytes` as the file at `path` (bytes as the system takes them), making the folders on
// the way: a file beside it is written, closed and renamed over `path`, so the file appears whole
// or not at all. Empty on success, otherwise why not, for the user.
QString writeWholeFile(const QByteArray& path, const QByteArray& bytes);
