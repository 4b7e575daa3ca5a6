// SPDX-License-Identifier: MIT
#include "picturefile/PictureFile.h"

#include "picturefile/JpegDecoder.h"
#include "picturefile/QtReading.h"
#include "picturefile/RegularFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace picturefile {
namespace {

/*
    TRANSLATOR PictureFile

    What a file is, when it is a picture in a format that cannot be opened: each text follows "is"
    in the messages of both programs ("The file is %1; ...", "it is %1, and ...").
*/
struct Text {
    Q_DECLARE_TR_FUNCTIONS(PictureFile)
};

// Enough for every header that is looked at before a decoder runs.
constexpr std::size_t kHeadBytes = 128;

PictureFormat sniff(const uchar* head, qint64 size)
{
    static const uchar kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return PictureFormat::Jpeg;
    if (size >= 8 && std::memcmp(head, kPng, sizeof kPng) == 0)
        return PictureFormat::Png;
    if (size >= 2 && head[0] == 'B' && head[1] == 'M')
        return PictureFormat::Bmp;
    return PictureFormat::Unknown;
}

// A few formats a photographer may pick by mistake, named so the message can say what the file is.
QString otherFormatName(const uchar* head, qint64 size)
{
    auto starts = [&](const char* magic, qint64 at = 0) {
        const qint64 length = qint64(std::strlen(magic));
        return size >= at + length && std::memcmp(head + at, magic, std::size_t(length)) == 0;
    };
    if (starts("GIF87a") || starts("GIF89a"))
        return Text::tr("a GIF picture");
    if (starts("II*") || starts("MM"))
        return size >= 4 && (head[2] == 0x2A || head[3] == 0x2A)
                   ? Text::tr("a TIFF picture or a camera raw file")
                   : QString();
    if (starts("RIFF") && starts("WEBP", 8))
        return Text::tr("a WebP picture");
    if (starts("ftyp", 4))
        return Text::tr("a HEIF or AVIF picture");
    return QString();
}

// Opens the file and reads its first bytes; on success `result.failure` is None.
struct Head {
    OpenedFile file;
    uchar bytes[kHeadBytes];
    qint64 size = 0;
};

PictureFile openWithHead(const QByteArray& path, Head& head)
{
    PictureFile result;
    head.file = OpenRegularFile(path);
    if (head.file.failure != Failure::None) {
        result.failure = head.file.failure;
        result.systemError = head.file.systemError;
        result.special = head.file.special;
        return result;
    }
    ssize_t count;
    do {
        count = ::pread(head.file.fd.get(), head.bytes, sizeof head.bytes, 0);
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        result.failure = Failure::CannotRead;
        result.systemError = errno;
        return result;
    }
    head.size = count;
    if (count == 0) {
        result.failure = Failure::Empty;
        return result;
    }
    result.format = sniff(head.bytes, count);
    if (result.format == PictureFormat::Unknown) {
        result.failure = Failure::UnknownFormat;
        result.detail = otherFormatName(head.bytes, count);
    }
    return result;
}

} // namespace

Failure CheckPictureSize(qint64 width, qint64 height, const PictureLimits& limits)
{
    if (width <= 0 || height <= 0)
        return Failure::InvalidSize;
    // Both sides come from 32-bit header fields, so the product cannot overflow.
    if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels)
        return Failure::TooLarge;
    return Failure::None;
}

PictureFile ReadPictureFile(const QString& path, const PictureLimits& limits,
                            const PixelAllocator& allocate)
{
    return ReadPictureFile(QFile::encodeName(path), limits, allocate);
}

PictureFile ReadPictureFile(const QByteArray& path, const PictureLimits& limits,
                            const PixelAllocator& allocate)
{
    Head head;
    PictureFile opened = openWithHead(path, head);
    if (opened.failure != Failure::None)
        return opened;
    const int fd = head.file.fd.get();
    switch (opened.format) {
    case PictureFormat::Jpeg:
        return DecodeJpeg(fd, limits, allocate);
    case PictureFormat::Png:
        return ReadPng(fd, limits);
    case PictureFormat::Bmp:
        return ReadBmp(fd, head.bytes, head.size, head.file.size, limits);
    case PictureFormat::Unknown:
        break;
    }
    return opened;
}

PictureFile ReadPictureFileSize(const QString& path)
{
    Head head;
    PictureFile opened = openWithHead(QFile::encodeName(path), head);
    if (opened.failure != Failure::None)
        return opened;
    const int fd = head.file.fd.get();
    switch (opened.format) {
    case PictureFormat::Jpeg:
        return ReadJpegSize(fd);
    case PictureFormat::Png:
        return ReadPngSize(fd);
    case PictureFormat::Bmp:
        return ReadBmpSize(head.bytes, head.size, head.file.size);
    case PictureFormat::Unknown:
        break;
    }
    return opened;
}

} // namespace picturefile
