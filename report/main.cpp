// SPDX-License-Identifier: MIT
// tintwise-report: Tintwise's searches over many pictures, without a window.
#include "appsupport/ProgramTranslation.h"
#include "report/QtMessageLines.h"
#include "report/ReportCommand.h"
#include "report/StopSignals.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    stopRunOnSignals(); // before any thread
    writeQtMessagesAsOwnLines();
    QCoreApplication app(argc, argv);
    InstallProgramTranslation(QStringLiteral(":/i18n"), QStringLiteral("tintwise-report"));
    return runReportCommand(argc, argv);
}
