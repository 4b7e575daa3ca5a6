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
#include <unistd.h>

namespace {

// Writes bytes to a descriptor or as a whole file, passing each failure on as an errno or a
// message built from one. writeWholeFile makes the parent folders, fills a temporary beside the
// target through writeAll, closes it and only then renames it over the target. A failure after the
// open removes the temporary and leaves the target as it was.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(CheckedWrite)
};

std::atomic<unsigned> g_nextTemporary{0};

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
        // No errno comes with a write of 0 bytes, and trying again could loop for ever.
        if (written == 0)
            return EIO;
        data += written;
        size -= written;
    }
    return 0;
}

QString writeWholeFile(const QByteArray& path, const QByteArray& bytes)
{
    const QString shown = displayPath(path);
    const qsizetype slash = path.lastIndexOf('/');
    // A slash at 0 means the root folder and -1 the current one; neither needs making.
    if (slash > 0) {
        std::error_code error;
        std::filesystem::create_directories(path.left(slash).toStdString(), error);
        if (error)
            return Text::tr("The folder of %1 cannot be made: %2.")
                .arg(shown, picturefile::SystemErrorText(error.value()));
    }
    // The same folder means the same file system, which rename needs; process id and counter keep
    // concurrent writers apart.
    const QByteArray temporary = path + ".part-" + QByteArray::number(qint64(::getpid())) + '-'
                                 + QByteArray::number(g_nextTemporary++);
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return Text::tr("%1 cannot be written: %2.")
            .arg(shown, picturefile::SystemErrorText(errno));
    int error = writeAll(fd, bytes.constData(), bytes.size());
    // A delayed write error can first show at close, but it must not replace an earlier one.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), path.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return Text::tr("%1 cannot be written: %2.")
            .arg(shown, picturefile::SystemErrorText(error));
    }
    return QString();
}
