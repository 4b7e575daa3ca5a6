// SPDX-License-Identifier: MIT
#include "picturefile/PictureSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace picturefile {

// Serves a picture's bytes from an open descriptor or a byte array through one positioned read; a
// negative m_fd is what selects memory.
PictureSource PictureSource::file(int fd, qint64 size)
{
    PictureSource source;
    source.m_fd = fd;
    source.m_size = size;
    return source;
}

PictureSource PictureSource::memory(const QByteArray& bytes)
{
    PictureSource source;
    source.m_bytes = bytes;
    source.m_size = bytes.size();
    return source;
}

qint64 PictureSource::readAt(void* data, qint64 count, qint64 offset) const
{
    if (count < 0 || offset < 0) {
        errno = EINVAL;
        return -1;
    }
    if (m_fd < 0) {
        // An offset past the end yields 0 bytes, not an error: of 10 bytes held, 8 asked at offset
        // 6 give 4.
        const qint64 available = std::max<qint64>(0, m_size - offset);
        const qint64 taken = std::min(count, available);
        if (taken > 0)
            std::memcpy(data, m_bytes.constData() + offset, std::size_t(taken));
        return taken;
    }
    ssize_t got;
    do {
        // pread leaves the descriptor's file position alone, so reads may come in any order.
        got = ::pread(m_fd, data, std::size_t(count), off_t(offset));
    } while (got < 0 && errno == EINTR);
    return got;
}

} // namespace picturefile
