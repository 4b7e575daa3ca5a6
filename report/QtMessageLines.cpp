// SPDX-License-Identifier: MIT
#include "report/QtMessageLines.h"

#include "report/CheckedWrite.h"
#include "report/PathText.h"
#include "report/ReportOptions.h"

#include <QString>

#include <unistd.h>

namespace {

// Nothing more can be done when the standard error fails.
void writeLine(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The line feed is added after oneLine has worked on the message, so it is not flattened with
    // the rest.
    const QByteArray line = (QLatin1String(kReportProgram) + QStringLiteral(": ")
                             + oneLine(qFormatLogMessage(type, context, text)) + QLatin1Char('\n'))
                                .toLocal8Bit();
    // The line is complete before this call, with nothing written piecemeal.
    writeAll(STDERR_FILENO, line.constData(), line.size());
}

} // namespace

QtMessageHandler writeQtMessagesAsOwnLines()
{
    // Passing the returned handler to qInstallMessageHandler again undoes this.
    return qInstallMessageHandler(writeLine);
}
