// SPDX-License-Identifier: MIT
#include "picturefile/PictureFile.h"

#include "picturefile/JpegDecoder.h"
#include "picturefile/PictureSource.h"
#include "picturefile/QtReading.h"
#include "picturefile/RegularFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>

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

// The first bytes of a source and the kind of picture they start; `failure` is None when a
// reader for that kind is to run.
struct Head {
    uchar bytes[kHeadBytes];
    qint64 size = 0;
    PictureFile result;
};

Head readHead(const PictureSource& source)
{
    Head head;
    PictureFile& result = head.result;
    const qint64 count = source.readAt(head.bytes, qint64(sizeof head.bytes), 0);
    if (count < 0) {
        result.failure = Failure::CannotRead;
        result.systemError = errno;
        return head;
    }
    head.size = count;
    if (count == 0) {
        result.failure = Failure::Empty;
        return head;
    }
    result.format = sniff(head.bytes, count);
    if (result.format == PictureFormat::Unknown) {
        result.failure = Failure::UnknownFormat;
        result.detail = otherFormatName(head.bytes, count);
    }
    return head;
}

PictureFile readPicture(const PictureSource& source, const PictureLimits& limits,
                        const PixelAllocator& allocate, const RowsDecoded& rowsDecoded = {})
{
    const Head head = readHead(source);
    if (head.result.failure != Failure::None)
        return head.result;
    switch (head.result.format) {
    case PictureFormat::Jpeg:
        return DecodeJpeg(source, limits, allocate, rowsDecoded);
    case PictureFormat::Png:
        return ReadPng(source, limits);
    case PictureFormat::Bmp:
        return ReadBmp(source, head.bytes, head.size, limits);
    case PictureFormat::Unknown:
        break;
    }
    return head.result;
}

PictureFile readPictureSize(const PictureSource& source)
{
    const Head head = readHead(source);
    if (head.result.failure != Failure::None)
        return head.result;
    switch (head.result.format) {
    case PictureFormat::Jpeg:
        return ReadJpegSize(source);
    case PictureFormat::Png:
        return ReadPngSize(source);
    case PictureFormat::Bmp:
        return ReadBmpSize(head.bytes, head.size, source.size());
    case PictureFormat::Unknown:
        break;
    }
    return head.result;
}

// The regular file named by `nativePath`, open in `opened`; on failure, the PictureFile that says why.
PictureFile openFile(const QByteArray& nativePath, OpenedFile& opened)
{
    PictureFile result;
    opened = OpenRegularFile(nativePath);
    result.failure = opened.failure;
    result.systemError = opened.systemError;
    result.special = opened.special;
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

PictureFile ReadPictureFile(const QByteArray& nativePath, const PictureLimits& limits,
                            const PixelAllocator& allocate, const RowsDecoded& rowsDecoded)
{
    OpenedFile opened;
    PictureFile refused = openFile(nativePath, opened);
    if (refused.failure != Failure::None)
        return refused;
    return readPicture(PictureSource::file(opened.fd.get(), opened.size), limits, allocate,
                       rowsDecoded);
}

PictureFile ReadPictureFileSize(const QString& path)
{
    OpenedFile opened;
    PictureFile refused = openFile(QFile::encodeName(path), opened);
    if (refused.failure != Failure::None)
        return refused;
    return readPictureSize(PictureSource::file(opened.fd.get(), opened.size));
}

PictureFile ReadPictureBytes(const QByteArray& bytes, const PictureLimits& limits,
                             const PixelAllocator& allocate)
{
    return readPicture(PictureSource::memory(bytes), limits, allocate);
}

PictureFile ReadPictureBytesSize(const QByteArray& bytes)
{
    return readPictureSize(PictureSource::memory(bytes));
}

} // namespace picturefile
