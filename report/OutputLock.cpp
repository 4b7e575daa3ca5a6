// SPDX-License-Identifier: MIT
#include "report/OutputLock.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

OutputLock::~OutputLock()
{
    release();
}

OutputLock::OutputLock(OutputLock&& other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1))
{
}

OutputLock& OutputLock::operator=(OutputLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

OutputLock::Outcome OutputLock::take(const QByteArray& path, int& error)
{
    release();
    // A run that lets go removes the file; one that opened it just before locks a file that is no
    // longer there, sees so and tries again on the file now at the path.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd;
        do {
            fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            error = errno;
            return Failed;
        }
        int locked;
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? HeldByAnother : Failed;
        }
        struct stat opened {
        }, now{};
        if (::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &now) == 0
            && opened.st_dev == now.st_dev && opened.st_ino == now.st_ino) {
            m_path = path;
            m_fd = fd;
            return Taken;
        }
        ::close(fd);
    }
    error = EAGAIN;
    return Failed;
}

void OutputLock::release()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so that no other run can lock it in between and lose it.
    ::unlink(m_path.constData());
    ::close(m_fd);
    m_fd = -1;
}
