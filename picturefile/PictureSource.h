// SPDX-License-Identifier: MIT
#pragma once
// Where a picture's bytes come from: a regular file open for reading, or bytes already in memory.
// Every reader takes its bytes through this, so a picture in memory passes through exactly the
// code a file does.
#include <QByteArray>
#include <QtGlobal>

namespace picturefile {

class PictureSource {
public:
    // The file open on `fd` (which stays the caller's), of `size` bytes.
    static PictureSource file(int fd, qint64 size);
    // The bytes themselves (shared, not copied).
    static PictureSource memory(const QByteArray& bytes);

    qint64 size() const { return m_size; }
    // -1 for bytes in memory.
    int fd() const { return m_fd; }
    // Null for a file.
    const QByteArray* bytes() const { return m_fd < 0 ? &m_bytes : nullptr; }

    // Reads up to `count` bytes from `offset` on; returns how many were read (0 at the end), or
    // -1 with the reason in errno.
    qint64 readAt(void* data, qint64 count, qint64 offset) const;

private:
    int m_fd = -1;
    QByteArray m_bytes;
    qint64 m_size = 0;
};

} // namespace picturefile
