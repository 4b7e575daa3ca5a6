// SPDX-License-Identifier: MIT
#pragma once
// Opening and reading regular files only: a named pipe, device or folder is refused without
// being read, and without waiting for a writer.
#include "picturefile/PictureFailure.h"

#include <QByteArray>
#include <QString>

namespace picturefile {

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();
    int get() const { return m_fd; }

private:
    int m_fd = -1;
};

struct OpenedFile {
    FileDescriptor fd; // open for reading (blocking reads) when failure is None
    qint64 size = 0;
    Failure failure = Failure::None;
    int systemError = 0;
    SpecialFile special = SpecialFile::Other;
};

// `nativePath` is the file name's bytes as the system takes them; a name that is not valid text
// in the user's encoding opens only this way. `path` is encoded with QFile::encodeName.
OpenedFile OpenRegularFile(const QByteArray& nativePath);
OpenedFile OpenRegularFile(const QString& path);

struct FileBytes {
    QByteArray bytes;
    Failure failure = Failure::None; // TooLarge when the file holds more than the limit
    int systemError = 0;
    SpecialFile special = SpecialFile::Other;
};

// The whole content of a regular file of at most maxBytes bytes.
FileBytes ReadRegularFile(const QString& path, qint64 maxBytes);
FileBytes ReadRegularFile(const QByteArray& nativePath, qint64 maxBytes);

// The system's text for an errno value, safe to call from any thread.
QString SystemErrorText(int error);

} // namespace picturefile
