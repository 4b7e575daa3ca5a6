// SPDX-License-Identifier: MIT
// The process entry of programs built on the engine: makes the Qt application, hands over to the
// program's WinMain, and ends the engine before the application goes. The exit status is WinMain's
// result (so -1 becomes 255).
#include "RunTime.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    char commandLine[] = "";
    const int result = WinMain(&app, nullptr, commandLine, 1);
    ShutdownRunTime();
    return result;
}
