// SPDX-License-Identifier: MIT
#include "picturefile/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace picturefile {
namespace {

// Opens a path only when it leads to a regular file, and reads such a file whole into memory up to
// a limit. The type is tested twice, by path before open() and on the descriptor after it, since
// the path may lead elsewhere by then. Failures travel as values: the opener sets a code with the
// errno or the special kind, and the reader copies these into its own result. A move-only owner
// holds the descriptor, so early returns close it.
SpecialFile specialKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return SpecialFile::Folder;
    if (S_ISFIFO(mode))
        return SpecialFile::NamedPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return SpecialFile::Device;
    if (S_ISSOCK(mode))
        return SpecialFile::Socket;
    return SpecialFile::Other;
}

} // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Moving an object onto itself would otherwise close its descriptor and lose the number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString SystemErrorText(int error)
{
    // strerror() may share one buffer between threads; the GNU strerror_r returns either the
    // buffer it was given or a static text.
    char buffer[256] = {};
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof buffer));
}

OpenedFile OpenRegularFile(const QString& path)
{
    return OpenRegularFile(QFile::encodeName(path));
}

OpenedFile OpenRegularFile(const QByteArray& native)
{
    OpenedFile result;
    // stat() would report an empty path as ENOENT, so it is told apart from Missing here.
    if (native.isEmpty()) {
        result.failure = Failure::NoPath;
        return result;
    }

    // Look before opening: opening a named pipe for reading would wait for a writer.
    struct stat before { };
    if (::stat(native.constData(), &before) != 0) {
        result.systemError = errno;
        // ENOTDIR arises when a file stands where a folder is needed, as in "a.bmp/b"; nothing can
        // exist there, so it counts as missing.
        result.failure = result.systemError == ENOENT || result.systemError == ENOTDIR
                             ? Failure::Missing
                             : Failure::CannotExamine;
        return result;
    }
    if (!S_ISREG(before.st_mode)) {
        result.failure = Failure::NotRegularFile;
        result.special = specialKind(before.st_mode);
        return result;
    }

    // Non-blocking, so that a file swapped for a pipe after the look cannot make open() wait;
    // the descriptor is checked again below.
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        result.systemError = errno;
        result.failure = result.systemError == ENOENT || result.systemError == ENOTDIR
                             ? Failure::Missing
                             : Failure::CannotOpen;
        return result;
    }
    // Owned from here on, so the returns below need no close().
    FileDescriptor file(fd);
    struct stat opened { };
    if (::fstat(fd, &opened) != 0) {
        result.systemError = errno;
        result.failure = Failure::CannotExamine;
        return result;
    }
    if (!S_ISREG(opened.st_mode)) {
        result.failure = Failure::NotRegularFile;
        result.special = specialKind(opened.st_mode);
        return result;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    result.fd = std::move(file);
    result.size = opened.st_size;
    return result;
}

namespace {

FileBytes readOpened(OpenedFile file, qint64 maxBytes)
{
    FileBytes result;
    if (file.failure != Failure::None) {
        result.failure = file.failure;
        result.systemError = file.systemError;
        result.special = file.special;
        return result;
    }
    // Tested before the buffer is allocated; a file of exactly maxBytes passes, so 12 bytes fit a
    // limit of 12 but not 11.
    if (file.size > maxBytes) {
        result.failure = Failure::TooLarge;
        return result;
    }
    result.bytes.resize(file.size);
    qint64 got = 0;
    // One read() may give fewer bytes than asked. The size seen at opening bounds the loop, so
    // bytes appended later are not read.
    while (got < file.size) {
        const ssize_t n =
            ::read(file.fd.get(), result.bytes.data() + got, std::size_t(file.size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.systemError = errno;
            result.failure = Failure::CannotRead;
            result.bytes.clear();
            return result;
        }
        if (n == 0)
            break; // the file shrank meanwhile: take what is there
        got += n;
    }
    // With a size of 100 and reads of 60 and then 0, the result is 60 bytes and no failure.
    result.bytes.truncate(got);
    return result;
}

} // namespace

FileBytes ReadRegularFile(const QString& path, qint64 maxBytes)
{
    return readOpened(OpenRegularFile(path), maxBytes);
}

FileBytes ReadRegularFile(const QByteArray& nativePath, qint64 maxBytes)
{
    return readOpened(OpenRegularFile(nativePath), maxBytes);
}

} // namespace picturefile
