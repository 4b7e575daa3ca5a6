// SPDX-License-Identifier: MIT
#include "report/CheckedWrite.h"

#include "picturefile/RegularFile.h"
#include "report/PartFiles.h"
#include "report/PathNames.h"
#include "report/PathText.h"
#include "report/StopSignals.h"
#include "report/WriteTarget.h"

#include <QCoreApplication>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes bytes to descriptors and files and turns a failure into an errno or a sentence for the
// user. writeAll() is the loop beneath every write here. A FileBeingWritten settles in its
// constructor what the path leads to and opens it, passes pieces to writeAll() while keeping the
// first error, and puts the part file over the target in finish(); its destructor removes a part
// file still unfinished. writeFileInPieces() runs that sequence round a producer, and
// writeWholeFile() does the same with a single piece.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(CheckedWrite)
};

// With the process id, this counter keeps part file names apart, also when two threads write files
// of the same name at once.
std::atomic<unsigned> g_nextTemporary{0};

QString cannotBeWritten(const QByteArray& path, int error)
{
    return Text::tr("%1 cannot be written: %2.")
        .arg(displayPath(path), picturefile::SystemErrorText(error));
}

// The folders of `path` as given, made; empty or why not, for the user.
QString madeFoldersOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // No slash (-1) or only the leading one (0, as in "/a.png") leaves no folder to make.
    if (slash <= 0)
        return QString();
    std::error_code error;
    std::filesystem::create_directories(path.left(slash).toStdString(), error);
    if (!error)
        return QString();
    return Text::tr("The folder of %1 cannot be made: %2.")
        .arg(displayPath(path), picturefile::SystemErrorText(error.value()));
}

} // namespace

int writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // Kept before pipeClosed(), which could change errno.
            const int error = errno;
            if (error == EPIPE)
                pipeClosed();
            return error;
        }
        // Taking nothing without an error would otherwise repeat this loop for ever.
        if (written == 0)
            return EIO;
        data += written;
        size -= written;
    }
    return 0;
}

int writeWhole(int fd, const QByteArray& bytes)
{
    const WholeWrite whole;
    return writeAll(fd, bytes.constData(), bytes.size());
}

FileBeingWritten::FileBeingWritten(const QByteArray& path, DeadPartFiles dead) : m_path(path)
{
    WriteTarget target = writeTargetOf(path);
    if (target.kind == WriteTarget::NoFolder) {
        m_openProblem = madeFoldersOf(path);
        if (!m_openProblem.isEmpty())
            return;
        target = writeTargetOf(path);
    }
    switch (target.kind) {
    case WriteTarget::NoFolder: // made, and gone again
        target.error = ENOENT;
        [[fallthrough]];
    case WriteTarget::Refused:
        m_openProblem = cannotBeWritten(path, target.error);
        return;
    case WriteTarget::Descriptor:
        // A duplicate, so that closing m_fd leaves the program's own descriptor open.
        m_fd = ::fcntl(target.descriptor, F_DUPFD_CLOEXEC, 0);
        if (m_fd < 0)
            m_openProblem = cannotBeWritten(path, errno);
        return;
    case WriteTarget::InPlace:
        // O_TRUNC empties the target at once, as no part file stands between; O_NOCTTY keeps a
        // terminal from becoming the controlling one.
        m_fd = ::open(target.path.constData(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0)
            m_openProblem = cannotBeWritten(path, errno);
        return;
    case WriteTarget::Replaced:
        break;
    }
    m_target = target.path;
    const QByteArray folder = folderOf(m_target);
    const QByteArray name = nameOf(m_target);
    if (dead == DeadPartFiles::OfItsTarget)
        removeDeadPartFilesOf(folder, name);
    m_temporary = joined(folder, partFileName(name, ::getpid(), g_nextTemporary++));
    m_fd = createPartFile(m_temporary);
    if (m_fd < 0) {
        m_openProblem = cannotBeWritten(path, errno);
        m_temporary.clear();
    }
}

FileBeingWritten::~FileBeingWritten()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.isEmpty())
        removePartFile(m_temporary);
}

int FileBeingWritten::write(const QByteArray& bytes)
{
    // Covers a file that never opened and one already finished.
    if (m_fd < 0 && m_error == 0)
        m_error = EBADF;
    if (m_error == 0)
        m_error = writeAll(m_fd, bytes.constData(), bytes.size());
    return m_error;
}

int FileBeingWritten::finish()
{
    if (m_fd < 0)
        return m_error != 0 ? m_error : EBADF;
    // Closed before the rename, because close() can be the first to report a failed write, and a
    // bad file must not replace the target.
    if (::close(m_fd) != 0 && m_error == 0)
        m_error = errno;
    // Given up even when close() failed, so that the destructor does not close a number that may
    // by then belong to another file.
    m_fd = -1;
    if (m_error == 0 && !m_temporary.isEmpty()) {
        m_error = putPartFileInPlace(m_temporary, m_target);
        if (m_error == 0)
            m_temporary.clear();
    }
    return m_error;
}

QString writeFileInPieces(const QByteArray& path,
                          const std::function<QString(const PieceSink&)>& produce,
                          DeadPartFiles dead)
{
    FileBeingWritten file(path, dead);
    if (!file.openProblem().isEmpty())
        return file.openProblem();
    int writeError = 0;
    const QString problem = produce([&](const char* data, qsizetype size) {
        writeError = file.write(QByteArray::fromRawData(data, size));
        return writeError == 0;
    });
    // Returning before finish() leaves the old target untouched when there is a part file, which
    // the destructor then removes.
    if (writeError != 0)
        return cannotBeWritten(path, writeError);
    if (!problem.isEmpty())
        return problem;
    const int error = file.finish();
    return error == 0 ? QString() : cannotBeWritten(path, error);
}

QString writeWholeFile(const QByteArray& path, const QByteArray& bytes, DeadPartFiles dead)
{
    return writeFileInPieces(
        path,
        [&bytes](const PieceSink& sink) {
            // The sink's answer can be dropped: writeFileInPieces() keeps the write error itself.
            sink(bytes.constData(), bytes.size());
            return QString();
        },
        dead);
}
