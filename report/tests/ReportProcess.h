// SPDX-License-Identifier: MIT
#pragma once
// Runs the real tintwise-report (its path is built in as TINTWISE_REPORT) and gives what it
// printed and its exit status.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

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

// Starts the program without a display or a platform plugin named: it must not need one.
inline void startReport(QProcess& process, const QStringList& arguments,
                        const QString& workingFolder = QString(), const ReportStart& start = {})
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
    process.start(reportProgram(), arguments);
    if (process.waitForStarted()) {
        process.write(start.input);
        process.closeWriteChannel();
    }
}

// Waits for a program started by startReport to end.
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

inline ReportRun runReport(const QStringList& arguments, const QString& workingFolder = QString(),
                           const ReportStart& start = {})
{
    QProcess process;
    startReport(process, arguments, workingFolder, start);
    return finishReport(process);
}
