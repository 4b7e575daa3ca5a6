// SPDX-License-Identifier: MIT
// tintwise-report: Tintwise's searches over many pictures, without a window.
#include "report/ReportCommand.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    return runReportCommand(argc, argv);
}
