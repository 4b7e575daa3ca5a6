// SPDX-License-Identifier: MIT
#pragma once
// Shared by the picture readers: the size check every reader applies before it allocates pixels,
// and the texts that go with it.
#include <QString>

// Empty when a picture of width x height pixels may be opened, otherwise the reason for the user.
QString PictureSizeProblem(qint64 width, qint64 height);

// The message for a failed allocation of a picture of that size.
QString NotEnoughMemoryMessage(qint64 width, qint64 height);

// The system's text for an errno value, safe to call from any thread.
QString SystemErrorText(int error);
