// SPDX-License-Identifier: MIT
#include "report/ReportCommand.h"

#include "picturefile/RegularFile.h"
#include "report/BatchRun.h"
#include "report/CheckedWrite.h"
#include "report/HtmlPage.h"
#include "report/InputFiles.h"
#include "report/InputList.h"
#include "report/MarkFiles.h"
#include "report/PartFiles.h"
#include "report/PathText.h"
#include "report/PictureCost.h"
#include "report/PictureReport.h"
#include "report/ProgressLine.h"
#include "report/ReportOptions.h"
#include "report/ReportRows.h"
#include "report/ReportSearch.h"
#include "report/RunOutputs.h"
#include "report/RunSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace {

// Runs the whole command: it parses the arguments, gathers and checks the inputs, then has
// runBatch report the pictures while rows go to the standard output and problems to the standard
// error. Mistakes that concern the whole run are found before the first picture is read. A picture
// that fails only sets a flag for the exit status, while a failed write of the rows ends the run.
// Messages stands between the two streams, since both may show on one terminal and the progress
// line must not mix with them.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ReportCommand)
};

enum ExitStatus { AllWell = 0, SomethingFailed = 1, WrongCommandLine = 2 };

// The standard error: nothing more can be done when it fails.
void tell(const QString& text)
{
    writeWhole(STDERR_FILENO, text.toLocal8Bit());
}

// The standard output, every byte of it checked: 0 or the errno of the failed write.
int output(const QByteArray& bytes)
{
    return writeWhole(STDOUT_FILENO, bytes);
}

int writeError(int error, const QByteArray& file = QByteArray())
{
    const QString reason = picturefile::SystemErrorText(error);
    tell(QStringLiteral("%1: %2\n")
             .arg(QLatin1String(kReportProgram),
                  Text::tr("write error: %1")
                      .arg(file.isEmpty() ? reason
                                          : displayPath(file) + QStringLiteral(": ") + reason)));
    return SomethingFailed;
}

// The standard error: problems, one line each, and on a terminal the progress line, which is
// taken away before anything else is written to the terminal and drawn again after it; and the
// rows on the standard output, whose first failed write is kept.
class Messages {
public:
    explicit Messages(bool progress) : m_progress(progress) { }

    void problem(const QByteArray& path, const QString& kind, const QString& text)
    {
        takeProgressAway();
        tell(QStringLiteral("%1: %2: %3: %4\n")
                 .arg(QLatin1String(kReportProgram), displayPath(path), kind, oneLine(text)));
        redraw();
    }
    // False when the output failed, now or before.
    bool output(const QByteArray& bytes)
    {
        // After the first failure nothing more is written, so m_outputError keeps the errno that
        // explains it.
        if (m_outputError != 0)
            return false;
        // An empty header or footer counts as written and leaves the progress line alone.
        if (bytes.isEmpty())
            return true;
        takeProgressAway();
        // The :: picks the free function; without it this method would call itself.
        m_outputError = ::output(bytes);
        redraw();
        return m_outputError == 0;
    }
    int outputError() const { return m_outputError; }
    void progress(const QString& text)
    {
        if (!m_progress)
            return;
        // redraw passes m_line itself, so this may assign the string to itself, which QString
        // allows.
        m_line = text;
        // The carriage return goes to the first column and the escape sequence clears to the end
        // of the line. With no line feed after the text, the next drawing lands on the same line.
        tell(QStringLiteral("\r\033[K") + text);
        m_shown = true;
    }
    void end()
    {
        takeProgressAway();
        // Forgetting the text keeps redraw from bringing the line back when the footer is written
        // after this.
        m_line.clear();
    }

private:
    void takeProgressAway()
    {
        if (m_shown)
            tell(QStringLiteral("\r\033[K"));
        m_shown = false;
    }
    void redraw()
    {
        if (m_progress && !m_line.isEmpty())
            progress(m_line);
    }

    bool m_progress;
    // True while the line stands on the terminal, so that the clearing sequence is sent only when
    // there is something to clear.
    bool m_shown = false;
    // The last text drawn, kept for redraw.
    QString m_line;
    // 0, or the errno of the first failed write to the standard output.
    int m_outputError = 0;
};

int terminalColumns()
{
    winsize size{};
    // Asks about the standard error, where the progress is drawn; 80 when it is no terminal or
    // reports a width of 0.
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

int wrongCommandLine(const QString& problem)
{
    tell(QStringLiteral("%1: %2\n%3\n").arg(QLatin1String(kReportProgram), problem, tryHelpText()));
    return WrongCommandLine;
}

int stopped(const QString& problem)
{
    tell(QStringLiteral("%1: %2\n").arg(QLatin1String(kReportProgram), oneLine(problem)));
    return SomethingFailed;
}

// A run whose outputs cannot be had as asked: before any picture is read.
int refused(const OutputProblem& problem)
{
    if (problem.withHelp)
        return wrongCommandLine(problem.text);
    tell(QStringLiteral("%1: %2\n").arg(QLatin1String(kReportProgram), oneLine(problem.text)));
    return problem.status;
}

int printed(const QString& text)
{
    // Help and version are checked like the rows, so writing them to a full disk ends with status
    // 1.
    const int error = output(text.toUtf8());
    return error == 0 ? AllWell : writeError(error);
}

} // namespace

int runReportCommand(int argc, char* argv[])
{
    const ParsedCommandLine parsed = parseCommandLine(
        argc, argv, isatty(STDOUT_FILENO) ? ReportFormat::Table : ReportFormat::Csv);
    switch (parsed.action) {
    case ParsedCommandLine::ShowHelp:
        return printed(helpText());
    case ParsedCommandLine::ShowVersion:
        return printed(versionText());
    case ParsedCommandLine::Wrong:
        return wrongCommandLine(parsed.problem);
    case ParsedCommandLine::Run:
        break;
    }
    const ReportOptions& options = parsed.options;

    QByteArrayList arguments = options.inputs;
    if (!options.filesFrom.isEmpty()) {
        QString problem;
        const QByteArray list = readList(options.filesFrom, problem);
        if (!problem.isEmpty())
            return stopped(problem);
        arguments += namesInList(list, options.listSeparator);
    }
    // The output folders and the page are taken for this run before the walk, which leaves them
    // out; nothing is read before the outputs are known to harm no input and no other run.
    RunOutputs runOutputs(options);
    if (const OutputProblem problem = runOutputs.claim())
        return refused(problem);
    WalkedInputs inputs = walkInputs(arguments, WalkSettings{options.hidden, runOutputs.folders()});
    if (const OutputProblem problem = runOutputs.leaveOutOutputs(inputs, arguments))
        return refused(problem);
    const PictureOutputs outputs{options.marksFolder, options.exactMarks, options.maskFolder,
                                 !options.htmlFile.isEmpty()};
    // Over all the inputs, so that every shard of a run refuses it alike.
    if (!outputs.marksFolder.isEmpty() || !outputs.maskFolder.isEmpty()) {
        const InputFile* first = nullptr;
        const InputFile* second = nullptr;
        if (findSameOutputName(inputs.files, first, second))
            return wrongCommandLine(
                Text::tr("%1 and %2 would both be written as %3; name the folder that holds them "
                         "both instead")
                    .arg(displayPath(first->path), displayPath(second->path),
                         displayPath(outputs.maskFolder.isEmpty()
                                         ? marksFileName(first->outputName, outputs.exactMarks)
                                         : maskFileName(first->outputName))));
    }
    if (options.shard.count > 1)
        keepShard(inputs, options.shard.index, options.shard.count);
    if (const OutputProblem problem = runOutputs.checkTargets(inputs.files))
        return refused(problem);
    if (!options.settingsFile.isEmpty()) {
        const QString problem = writeWholeFile(options.settingsFile, runSettingsJson(options));
        if (!problem.isEmpty())
            return stopped(problem);
    }

    // The page is written as the rows are, through a file beside it that takes its place at the
    // end; a run that stops leaves no page.
    std::optional<FileBeingWritten> pageFile;
    std::optional<HtmlPage> page;
    int pageError = 0;
    if (outputs.thumbnail) {
        pageFile.emplace(options.htmlFile);
        if (!pageFile->openProblem().isEmpty())
            return stopped(pageFile->openProblem());
        page.emplace(options);
        pageError = pageFile->write(page->start());
        if (pageError != 0)
            return writeError(pageError, options.htmlFile);
    }

    Messages messages(isatty(STDERR_FILENO) != 0);
    bool failed = false;
    for (const WalkProblem& problem : inputs.problems) {
        messages.problem(problem.path, Text::tr("not searched"), problem.reason);
        if (page)
            page->notRead(problem.path, Text::tr("not searched"), problem.reason);
        failed = true;
    }

    const ReportSearch search(options.search);
    qsizetype longestPath = 0;
    if (options.format == ReportFormat::Table)
        for (const InputFile& file : inputs.files)
            longestPath = std::max(longestPath, displayPath(file.path).size());
    ReportRows rows(options.format, options.search, longestPath, options.header);
    if (!messages.output(rows.header()))
        return writeError(messages.outputError());
    if (const QString problem = runOutputs.commit(inputs.files); !problem.isEmpty())
        return stopped(problem);

    // What runs killed before they could clean up left in the output folders.
    for (const QByteArray& folder : {outputs.marksFolder, outputs.maskFolder})
        if (!folder.isEmpty())
            removeDeadPartFilesUnder(folder);

    const int jobs = options.jobs > 0 ? options.jobs : std::max(1, QThread::idealThreadCount());
    const qint64 memory =
        options.memory > 0 ? options.memory
                           : defaultMemoryBudget(availableMemory(),
                                                 largestPictureCost(outputs, search.markColours()));
    QElapsedTimer clock;
    clock.start();
    qint64 drawnAt = -1;
    const int columns = terminalColumns();
    BatchCalls calls;
    calls.report = [&](const InputFile& file, WorkerMemory& workerMemory) {
        return reportPicture(file, search, outputs, workerMemory);
    };
    size_t delivered = 0;
    calls.deliver = [&](PictureReport&& report) {
        Q_ASSERT(report.path == inputs.files[delivered].path); // in input order
        runOutputs.wrote(inputs.files[delivered++], report);
        if (!report.classified) {
            messages.problem(report.path, Text::tr("refused"), report.refusal);
            if (page)
                page->notRead(report.path, Text::tr("refused"), report.refusal);
            failed = true;
            return true;
        }
        if (!report.damage.isEmpty())
            messages.problem(report.path, Text::tr("damaged, classified as read"), report.damage);
        if (!messages.output(rows.row(report)))
            return false;
        if (page && (pageError = pageFile->write(page->row(report))) != 0)
            return false;
        for (const QString& problem : report.writeProblems) {
            messages.problem(report.path, Text::tr("not written"), problem);
            failed = true;
        }
        return true;
    };
    calls.tick = [&](size_t finished) {
        // At most five times a second, and at the end.
        const qint64 now = clock.elapsed();
        if (drawnAt >= 0 && now - drawnAt < 200 && finished < inputs.files.size())
            return;
        drawnAt = now;
        // In nanoseconds: pictures finished within the first millisecond still give a rate.
        messages.progress(progressText(finished, inputs.files.size(),
                                       double(clock.nsecsElapsed()) / 1e9, columns));
    };
    runBatch(inputs.files, jobs, memory, calls);
    messages.end();
    if (pageError != 0)
        return writeError(pageError, options.htmlFile);
    if (!messages.output(rows.footer()))
        return writeError(messages.outputError());
    if (page) {
        pageError = pageFile->write(page->end());
        if (pageError == 0)
            pageError = pageFile->finish();
        if (pageError != 0)
            return writeError(pageError, options.htmlFile);
    }
    std::vector<NotRemoved> notRemoved;
    if (const QString problem = runOutputs.finish(notRemoved); !problem.isEmpty())
        return stopped(problem);
    for (const NotRemoved& file : notRemoved) {
        messages.problem(file.path, Text::tr("left from an earlier run, not removed"), file.reason);
        failed = true;
    }
    return failed ? SomethingFailed : AllWell;
}
