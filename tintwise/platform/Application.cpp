// SPDX-License-Identifier: MIT
#include "tintwise/platform/Application.h"

#include <QCoreApplication>

void DoEvents()
{
    // Without WaitForMoreEvents this returns once nothing is pending, never blocking.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
