// SPDX-License-Identifier: MIT
#include "Application.h"

#include <QCoreApplication>

void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
