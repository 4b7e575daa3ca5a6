// SPDX-License-Identifier: MIT
#include "report/CheckedWrite.h"

#include "picturefile/RegularFile.h"
#include "report/PathText.h"

#include <QCoreApplication>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(CheckedWrite)
};

std::atomic<unsigned> g_nextTemporary{0};

QString cannotBeWritten(const QByteArray& path, int error)
{
    return Text::tr("%1 cannot be written: %2.")
        .arg(displayPath(path), picturefile::SystemErrorText(error));
}

} // namespace

int writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        size -= written;
    }
    return 0;
}

FileBeingWritten::FileBeingWritten(const QByteArray& path) : m_path(path)
{
    struct stat status { };
    if (::stat(path.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
        if (S_ISDIR(status.st_mode)) {
            m_openProblem = cannotBeWritten(path, EISDIR);
            return;
        }
        m_fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
        if (m_fd < 0)
            m_openProblem = cannotBeWritten(path, errno);
        return;
    }
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0) {
        std::error_code error;
        std::filesystem::create_directories(path.left(slash).toStdString(), error);
        if (error) {
            m_openProblem =
                Text::tr("The folder of %1 cannot be made: %2.")
                    .arg(displayPath(path), picturefile::SystemErrorText(error.value()));
            return;
        }
    }
    m_temporary = path + ".part-" + QByteArray::number(qint64(::getpid())) + '-'
                  + QByteArray::number(g_nextTemporary++);
    m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
        ::unlink(m_temporary.constData());
}

int FileBeingWritten::write(const QByteArray& bytes)
{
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
    if (::close(m_fd) != 0 && m_error == 0)
        m_error = errno;
    m_fd = -1;
    if (m_error == 0 && !m_temporary.isEmpty()) {
        if (::rename(m_temporary.constData(), m_path.constData()) != 0)
            m_error = errno;
        else
            m_temporary.clear();
    }
    return m_error;
}

QString writeFileInPieces(const QByteArray& path,
                          const std::function<QString(const PieceSink&)>& produce)
{
    FileBeingWritten file(path);
    if (!file.openProblem().isEmpty())
        return file.openProblem();
    int writeError = 0;
    const QString problem = produce([&](const char* data, qsizetype size) {
        writeError = file.write(QByteArray::fromRawData(data, size));
        return writeError == 0;
    });
    if (writeError != 0)
        return cannotBeWritten(path, writeError);
    if (!problem.isEmpty())
        return problem;
    const int error = file.finish();
    return error == 0 ? QString() : cannotBeWritten(path, error);
}

QString writeWholeFile(const QByteArray& path, const QByteArray& bytes)
{
    return writeFileInPieces(path, [&bytes](const PieceSink& sink) {
        sink(bytes.constData(), bytes.size());
        return QString();
    });
}
