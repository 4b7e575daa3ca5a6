// SPDX-License-Identifier: MIT
// GetProjectDir: the program's own folder.
#include "cindral/engine/RunTime.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstring>

// Copies the application folder as UTF-8 into the caller's buffer, which holds an empty string
// after any failure but a null buffer.
int32_t GetProjectDir(char directory[kMaxPathLength])
{
    if (!directory)
        return kRtErrBadArgument;
    directory[0] = '\0';
    if (!QCoreApplication::instance())
        return kRtErrNotInitialised;
    const QByteArray dir = QCoreApplication::applicationDirPath().toUtf8();
    // size() leaves out the terminating zero, so at most kMaxPathLength - 1 bytes of path fit.
    if (dir.size() + 1 > kMaxPathLength)
        return kRtErrPathTooLong;
    memcpy(directory, dir.constData(), static_cast<size_t>(dir.size()) + 1);
    return 0;
}
