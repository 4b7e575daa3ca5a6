// SPDX-License-Identifier: MIT
#pragma once
// Writes whose failure is seen: every byte written or the system's reason why not.
#include <QByteArray>
#include <QString>

#include <functional>

// Writes all `size` bytes to `fd`, going on after a short write or an interruption. 0 when they
// are all written, otherwise the errno that stopped it (EPIPE for a closed pipe when SIGPIPE is
// ignored, ENOSPC for a full disk). A closed pipe when SIGPIPE is not ignored stops the run as
// the signal does (pipeClosed()).
int writeAll(int fd, const char* data, qsizetype size);
// The same for a row or a line of the standard output or error, which a stopped run does not cut
// (WholeWrite).
int writeWhole(int fd, const QByteArray& bytes);

// Which part files that killed runs left a FileBeingWritten removes before it makes its own.
enum class DeadPartFiles {
    OfItsTarget, // those of its target's name, beside it
    LeftAlone,   // none: the run removed them from the whole output folder at its start
};

// A file written piece by piece that appears whole or not at all: the pieces go to a part file
// beside it (PartFiles.h), which is closed and renamed over the target by finish(); a part file
// that is not finished is removed when this goes, or when the run is stopped (StopSignals.h).
// The name is taken as WriteTarget.h says: a symbolic link's file is replaced and the link kept,
// a device, pipe or the program's own descriptor (/dev/stdout) is written in place. The path is
// bytes as the system takes them; the folders of the name given are made.
class FileBeingWritten {
public:
    explicit FileBeingWritten(const QByteArray& path,
                              DeadPartFiles dead = DeadPartFiles::OfItsTarget);
    ~FileBeingWritten();
    FileBeingWritten(const FileBeingWritten&) = delete;
    FileBeingWritten& operator=(const FileBeingWritten&) = delete;

    // Empty when the file is open, otherwise why it could not be, for the user.
    const QString& openProblem() const { return m_openProblem; }
    // 0, or the errno of the first failed write, after which nothing more is written.
    int write(const QByteArray& bytes);
    // Closes the file and puts it in place: 0 or the errno that stopped it.
    int finish();

private:
    QByteArray m_path;      // as given, for the user
    QByteArray m_target;    // the regular file replaced, its links followed
    QByteArray m_temporary; // empty when the target is written in place
    int m_fd = -1;
    int m_error = 0;
    QString m_openProblem;
};

// Takes the next piece of a file; false when it could not be written, after which the file will
// not be.
using PieceSink = std::function<bool(const char* data, qsizetype size)>;

// Writes the file at `path` through a FileBeingWritten from the pieces `produce` hands to the sink
// it is given, so that no more than a piece of it need be in memory. `produce` returns empty when
// it made the whole file, otherwise why it could not, for the user. Empty on success, otherwise
// why not: a failed write's reason before what `produce` says.
QString writeFileInPieces(const QByteArray& path,
                          const std::function<QString(const PieceSink&)>& produce,
                          DeadPartFiles dead = DeadPartFiles::OfItsTarget);

// Writes `bytes` as the file at `path` through a FileBeingWritten. Empty on success, otherwise
// why not, for the user.
QString writeWholeFile(const QByteArray& path, const QByteArray& bytes,
                       DeadPartFiles dead = DeadPartFiles::OfItsTarget);
