// SPDX-License-Identifier: MIT
#include "picturefile/PictureFile.h"

#include "picturefile/BmpReading.h"
#include "picturefile/JpegDecoder.h"
#include "picturefile/LargeImage.h"
#include "picturefile/PictureFileLog.h"
#include "picturefile/PictureSource.h"
#include "picturefile/PngReading.h"
#include "picturefile/QtMessageCatch.h"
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

// Qt's image readers and QImage speak of a damaged or oversized file through qWarning, on the
// reading thread and without the file's name; among the lines a program writes of its own
// problems, one line a file, such a line would read as another problem, or break a script that
// reads them. So whatever Qt says while a file is read is caught, and dropped: the Failure or
// Damage of the result already says what is wrong with the file, and each program words that
// itself. For a look at what was said, it is logged under "picturefile" (info, off by default),
// with the file's name, once the catch has ended.
class QuietReading {
public:
    explicit QuietReading(QByteArray name) : m_name(std::move(name)) { }
    ~QuietReading()
    {
        const int count = m_catch.count();
        const QStringList caught = m_catch.end();
        for (const QString& message : caught)
            qCInfo(lcPictureFile).noquote()
                << "while reading" << QString::fromLocal8Bit(m_name) << "Qt said:" << message;
        if (count > caught.size())
            qCInfo(lcPictureFile).noquote() << "while reading" << QString::fromLocal8Bit(m_name)
                                            << "Qt said" << count - caught.size() << "more things";
    }
    QuietReading(const QuietReading&) = delete;
    QuietReading& operator=(const QuietReading&) = delete;

private:
    QByteArray m_name;
    QtMessageCatch m_catch;
};

constexpr char kInMemory[] = "a picture in memory";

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

// What a reading holds between its two steps.
struct PictureReading::Parts {
    QByteArray name;   // the file's, or kInMemory, for the log
    OpenedFile file;   // the file the JPEG decoder reads from
    QByteArray memory; // or the bytes it reads
    JpegDecoding jpeg;
    PictureFile done; // the result when no pixels are waited for

    void start(const PictureSource& source, const PictureLimits& limits, QByteArray* bytesRead)
    {
        const Head head = readHead(source);
        done = head.result;
        if (done.failure != Failure::None)
            return;
        switch (done.format) {
        case PictureFormat::Jpeg:
            jpeg = JpegDecoding::start(source, limits, bytesRead);
            if (!jpeg.needsPixels())
                done = jpeg.finish(QImage());
            return;
        case PictureFormat::Png:
            done = ReadPng(source, limits);
            return;
        case PictureFormat::Bmp:
            done = ReadBmp(source, head.bytes, head.size, limits);
            return;
        case PictureFormat::Unknown:
            break;
        }
    }
};

PictureReading::PictureReading() = default;
PictureReading::~PictureReading() = default;
PictureReading::PictureReading(PictureReading&&) noexcept = default;
PictureReading& PictureReading::operator=(PictureReading&&) noexcept = default;

PictureReading PictureReading::file(const QByteArray& nativePath, const PictureLimits& limits,
                                    QByteArray* bytesRead)
{
    PictureReading reading;
    reading.m_parts = std::make_unique<Parts>();
    Parts& parts = *reading.m_parts;
    parts.name = nativePath;
    const QuietReading quiet(parts.name);
    parts.done = openFile(nativePath, parts.file);
    if (parts.done.failure == Failure::None)
        parts.start(PictureSource::file(parts.file.fd.get(), parts.file.size), limits, bytesRead);
    return reading;
}

PictureReading PictureReading::file(const QString& path, const PictureLimits& limits,
                                    QByteArray* bytesRead)
{
    return file(QFile::encodeName(path), limits, bytesRead);
}

PictureReading PictureReading::bytes(const QByteArray& bytes, const PictureLimits& limits)
{
    PictureReading reading;
    reading.m_parts = std::make_unique<Parts>();
    reading.m_parts->memory = bytes;
    reading.m_parts->name = kInMemory;
    const QuietReading quiet(reading.m_parts->name);
    reading.m_parts->start(PictureSource::memory(reading.m_parts->memory), limits, nullptr);
    return reading;
}

bool PictureReading::needsPixels() const
{
    return m_parts && m_parts->jpeg.needsPixels();
}

QSize PictureReading::size() const
{
    return needsPixels() ? m_parts->jpeg.size() : QSize();
}

PictureFile PictureReading::finish(QImage pixels, const RowsDecoded& rowsDecoded)
{
    if (!m_parts)
        return PictureFile();
    const QuietReading quiet(m_parts->name);
    PictureFile result = needsPixels() ? m_parts->jpeg.finish(std::move(pixels), rowsDecoded)
                                       : std::move(m_parts->done);
    m_parts.reset();
    return result;
}

PictureFile PictureReading::finish()
{
    QImage pixels;
    if (needsPixels()) {
        const QuietReading quiet(m_parts->name);
        pixels = allocateOnLargePages(size(), QImage::Format_RGB32);
    }
    return finish(std::move(pixels));
}

PictureFile ReadPictureFile(const QString& path, const PictureLimits& limits)
{
    return PictureReading::file(path, limits).finish();
}

PictureFile ReadPictureFile(const QByteArray& nativePath, const PictureLimits& limits)
{
    return PictureReading::file(nativePath, limits).finish();
}

PictureFile ReadPictureFileSize(const QString& path)
{
    return ReadPictureFileSize(QFile::encodeName(path));
}

PictureFile ReadPictureFileSize(const QByteArray& nativePath)
{
    const QuietReading quiet(nativePath);
    OpenedFile opened;
    PictureFile refused = openFile(nativePath, opened);
    if (refused.failure != Failure::None)
        return refused;
    return readPictureSize(PictureSource::file(opened.fd.get(), opened.size));
}

PictureFile ReadPictureBytes(const QByteArray& bytes, const PictureLimits& limits)
{
    return PictureReading::bytes(bytes, limits).finish();
}

PictureFile ReadPictureBytesSize(const QByteArray& bytes)
{
    const QuietReading quiet(kInMemory);
    return readPictureSize(PictureSource::memory(bytes));
}

} // namespace picturefile
