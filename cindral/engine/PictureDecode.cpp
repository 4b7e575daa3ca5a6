// SPDX-License-Identifier: MIT
#include "PictureDecode.h"

#include "RunTime.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {
namespace {

// strerror is not safe on worker threads; GNU strerror_r returns the text, in buf or static.
std::string SystemError(int err)
{
    char buf[256];
    return strerror_r(err, buf, sizeof buf);
}

}  // namespace

int32_t ReadRegularFile(const QByteArray& path, qint64 maxBytes, bool prefixOnly, QByteArray& out,
                        std::string& error)
{
    out.clear();
    if (path.isEmpty()) {
        error = "No file name was given.";
        return kRtErrBadArgument;
    }
    // O_NONBLOCK: opening a FIFO for reading must not wait for a writer. It changes nothing for a
    // regular file, and anything else is refused right after the fstat.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        error = SystemError(err);
        return err == ENOENT || err == ENOTDIR ? kRtErrFileNotFound : kRtErrFileRead;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = SystemError(errno);
        return kRtErrFileRead;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "It is not a regular file.";
        return kRtErrNotRegularFile;
    }
    if (st.st_size > maxBytes && !prefixOnly) {
        error = "The file is too large (" + std::to_string(st.st_size) + " bytes; at most "
            + std::to_string(maxBytes) + " are read).";
        return kRtErrTooLarge;
    }
    const qint64 want = std::min<qint64>(st.st_size, maxBytes);
    out.resize(want);
    qint64 got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd, out.data() + got, static_cast<size_t>(want - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = SystemError(errno);
            out.clear();
            return kRtErrFileRead;
        }
        if (n == 0)
            break;  // the file shrank meanwhile: take what is there
        got += n;
    }
    out.truncate(got);
    return 0;
}

int32_t ReadPictureHeader(const QByteArray& bytes, PictureHeader& header, std::string& error)
{
    if (IsBmp(bytes))
        return ReadBmpHeader(bytes, header, error);
    if (IsJpeg(bytes))
        return ReadJpegHeader(bytes, header, error);
    error = "It is neither a BMP nor a JPG picture.";
    return kRtErrUnsupportedFormat;
}

int32_t DecodePicture(const QByteArray& bytes, DecodedPicture& picture, std::string& error)
{
    if (IsBmp(bytes))
        return DecodeBmp(bytes, picture, error);
    if (IsJpeg(bytes))
        return DecodeJpeg(bytes, picture, error);
    error = "It is neither a BMP nor a JPG picture.";
    return kRtErrUnsupportedFormat;
}

}  // namespace rt
