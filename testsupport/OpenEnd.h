// SPDX-License-Identifier: MIT
#pragma once
// Open reads the picture off the window's thread and ends from the window's event loop, after the
// click that started it has returned: a test handles events until the window is no longer busy.
#include "tintwise/frmMain.h"

#include <QCoreApplication>

inline void waitForOpen(const frmMain& window)
{
    while (window.Busy)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
