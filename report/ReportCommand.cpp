// SPDX-License-Identifier: MIT
#include "report/ReportCommand.h"

#include "report/BatchRun.h"
#include "report/InputFiles.h"
#include "report/PictureReport.h"
#include "report/ProgressLine.h"
#include "report/ReportOptions.h"
#include "report/ReportRows.h"
#include "report/ReportSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(ReportCommand)
};

enum ExitStatus { AllWell = 0, SomethingFailed = 1, WrongCommandLine = 2 };

void write(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// One line, however many lines the message has.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

// The standard error: problems, one line each, and on a terminal the progress line, which is
// taken away before anything else is written to the terminal and drawn again after it.
class Messages {
public:
    explicit Messages(bool progress) : m_progress(progress) { }

    void problem(const QString& path, const QString& kind, const QString& text)
    {
        takeProgressAway();
        write(stderr, QStringLiteral("%1: %2: %3: %4\n")
                          .arg(QLatin1String(kReportProgram), QDir::toNativeSeparators(path), kind,
                               oneLine(text)));
        redraw();
    }
    void output(const QString& text)
    {
        takeProgressAway();
        write(stdout, text);
        redraw();
    }
    void progress(const QString& text)
    {
        if (!m_progress)
            return;
        m_line = text;
        write(stderr, QStringLiteral("\r\033[K") + text);
        m_shown = true;
    }
    void end()
    {
        takeProgressAway();
        m_line.clear();
    }

private:
    void takeProgressAway()
    {
        if (m_shown)
            write(stderr, QStringLiteral("\r\033[K"));
        m_shown = false;
    }
    void redraw()
    {
        if (m_progress && !m_line.isEmpty())
            progress(m_line);
    }

    bool m_progress;
    bool m_shown = false;
    QString m_line;
};

int terminalColumns()
{
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

int wrongCommandLine(const QString& problem)
{
    write(
        stderr,
        QStringLiteral("%1: %2\n%3\n").arg(QLatin1String(kReportProgram), problem, tryHelpText()));
    return WrongCommandLine;
}

} // namespace

int runReportCommand(int argc, char* argv[])
{
    const ParsedCommandLine parsed = parseCommandLine(
        argc, argv, isatty(STDOUT_FILENO) ? ReportFormat::Table : ReportFormat::Csv);
    switch (parsed.action) {
    case ParsedCommandLine::ShowHelp:
        write(stdout, helpText());
        return AllWell;
    case ParsedCommandLine::ShowVersion:
        write(stdout, versionText());
        return AllWell;
    case ParsedCommandLine::Wrong:
        return wrongCommandLine(parsed.problem);
    case ParsedCommandLine::Run:
        break;
    }
    const ReportOptions& options = parsed.options;

    const WalkedInputs inputs = walkInputs(options.inputs);
    const PictureOutputs outputs{options.marksFolder, options.maskFolder};
    if (!outputs.marksFolder.isEmpty() || !outputs.maskFolder.isEmpty()) {
        const InputFile* first = nullptr;
        const InputFile* second = nullptr;
        if (findSameOutputName(inputs.files, first, second))
            return wrongCommandLine(Text::tr("%1 and %2 would both be written as %3.png; name the "
                                             "folder that holds them both instead")
                                        .arg(QDir::toNativeSeparators(first->path),
                                             QDir::toNativeSeparators(second->path),
                                             first->outputName));
    }

    Messages messages(isatty(STDERR_FILENO) != 0);
    bool failed = false;
    for (const WalkProblem& problem : inputs.problems) {
        messages.problem(problem.path, Text::tr("not searched"), problem.reason);
        failed = true;
    }

    const ReportSearch search(options.search);
    qsizetype longestPath = 0;
    for (const InputFile& file : inputs.files)
        longestPath = std::max(longestPath, file.path.size());
    ReportRows rows(options.format, options.search, longestPath);
    messages.output(rows.header());

    const int jobs = options.jobs > 0 ? options.jobs : std::max(1, QThread::idealThreadCount());
    QElapsedTimer clock;
    clock.start();
    qint64 drawnAt = -1;
    const int columns = terminalColumns();
    BatchCalls calls;
    calls.report = [&](const InputFile& file) { return reportPicture(file, search, outputs); };
    calls.deliver = [&](PictureReport&& report) {
        if (!report.classified) {
            messages.problem(report.path, Text::tr("refused"), report.refusal);
            failed = true;
            return;
        }
        if (!report.damage.isEmpty())
            messages.problem(report.path, Text::tr("damaged, classified as read"), report.damage);
        messages.output(rows.row(report));
        for (const QString& problem : report.writeProblems) {
            messages.problem(report.path, Text::tr("not written"), problem);
            failed = true;
        }
    };
    calls.tick = [&](size_t finished) {
        // At most five times a second, and at the end.
        const qint64 now = clock.elapsed();
        if (drawnAt >= 0 && now - drawnAt < 200 && finished < inputs.files.size())
            return;
        drawnAt = now;
        messages.progress(
            progressText(finished, inputs.files.size(), double(now) / 1000.0, columns));
    };
    runBatch(inputs.files, jobs, calls);
    messages.end();
    messages.output(rows.footer());
    return failed ? SomethingFailed : AllWell;
}
