// SPDX-License-Identifier: MIT
#pragma once
// Runs the real tintwise-report (its path is built in as TINTWISE_REPORT) and gives what it
// printed and its exit status.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

// A temporary folder removed whole, names that are not valid UTF-8 included: QTemporaryDir
// cannot spell those, so it leaves them and their folders behind.
class ScratchFolder : public QTemporaryDir {
public:
    ScratchFolder() = default;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder()
    {
        if (!isValid())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(std::string(QFile::encodeName(path()).constData()), ignored);
    }
};

struct ReportRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QList<QByteArray> errLines() const { return err.split('\n').mid(0, err.count('\n')); }
    QList<QByteArray> outLines() const { return out.split('\n').mid(0, out.count('\n')); }
};

// Writes a test's file, whole, under a name given as bytes (as the system takes them), making its
// folders.
inline void writeAt(const QByteArray& path, const QByteArray& bytes)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0)
        QVERIFY(QDir().mkpath(QFile::decodeName(path.left(slash))));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY2(fd >= 0, path.constData());
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

// The name of a file in a test's folder, as bytes.
inline QByteArray inside(const QTemporaryDir& dir, const QByteArray& name)
{
    return QFile::encodeName(dir.path()) + '/' + name;
}

// The same under a name given as text.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    writeAt(QFile::encodeName(path), bytes);
}

// For a test function whose rows are those of the shared table of crafted files
// (testsupport/PictureFileTable.h): writes the current row's file into `folder`, named after the
// row and ending in .jpg whatever it holds, and gives that name.
inline QString writeCraftedFile(const QString& folder)
{
    QFETCH(QByteArray, bytes);
    QString name = QString::fromLatin1(QTest::currentDataTag());
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    name += QStringLiteral(".jpg");
    writeFile(QDir(folder).filePath(name), bytes);
    return name;
}

// The lines of a text in byte order, empty ones left out: rows to compare whatever order they
// came in.
inline QByteArrayList sortedLines(const QByteArray& text)
{
    QByteArrayList lines = text.split('\n');
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end());
    return lines;
}

inline QString reportProgram()
{
    return QStringLiteral(TINTWISE_REPORT);
}

// What a run is given besides its arguments.
struct ReportStart {
    QByteArray input;              // written to its standard input, which is then closed
    std::function<void()> inChild; // run in the child before the program starts
    QString outputFile;            // its standard output goes there, not back to the test
};

// Sets `process` up to run the program: without a display or a platform plugin named, since the
// program must not need one.
inline void prepareReport(QProcess& process, const QString& workingFolder, const ReportStart& start)
{
    if (start.inChild)
        process.setChildProcessModifier(start.inChild);
    if (!start.outputFile.isEmpty())
        process.setStandardOutputFile(start.outputFile);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
}

// Starts `program` (tintwise-report, or a program that runs it) as prepareReport sets it up, and
// gives it its input.
inline void startProgram(QProcess& process, const QString& program, const QStringList& arguments,
                         const QString& workingFolder, const ReportStart& start)
{
    prepareReport(process, workingFolder, start);
    process.start(program, arguments);
    if (process.waitForStarted()) {
        process.write(start.input);
        process.closeWriteChannel();
    }
}

inline void startReport(QProcess& process, const QStringList& arguments,
                        const QString& workingFolder = QString(), const ReportStart& start = {})
{
    startProgram(process, reportProgram(), arguments, workingFolder, start);
}

// Waits for a program started by startProgram to end.
inline ReportRun finishReport(QProcess& process)
{
    ReportRun run;
    if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit) {
        run.err = "tintwise-report did not end normally: " + process.readAllStandardError();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

inline ReportRun runProgram(const QString& program, const QStringList& arguments,
                            const QString& workingFolder, const ReportStart& start)
{
    QProcess process;
    startProgram(process, program, arguments, workingFolder, start);
    return finishReport(process);
}

inline ReportRun runReport(const QStringList& arguments, const QString& workingFolder = QString(),
                           const ReportStart& start = {})
{
    return runProgram(reportProgram(), arguments, workingFolder, start);
}

// A run and its peak resident memory, as GNU time reads it from the kernel (wait4's maximum
// resident set size). The kernel counts a child's memory from when it starts, and a program
// started straight from the test would be charged with the test's own peak; time's child is not.
struct MeasuredRun : ReportRun {
    qint64 peakBytes = -1;
};

inline MeasuredRun runMeasured(const QStringList& arguments, const QString& scratch,
                               const QString& workingFolder = QString())
{
    const QString figure = scratch + QStringLiteral("/peak.txt");
    MeasuredRun run;
    static_cast<ReportRun&>(run) =
        runProgram(QStringLiteral("/usr/bin/time"),
                   QStringList{"--format=%M", "--output=" + figure, reportProgram()} + arguments,
                   workingFolder, {});
    QFile file(figure);
    bool ok = false;
    if (file.open(QIODevice::ReadOnly))
        run.peakBytes = file.readAll().trimmed().split('\n').last().toLongLong(&ok) * 1024;
    if (!ok)
        run.peakBytes = -1;
    return run;
}
