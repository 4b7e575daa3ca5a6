// SPDX-License-Identifier: MIT
#include "PictureLoading.h"

#include "JpegDecoder.h"
#include "PictureLoadingBmp.h"
#include "PictureLoadingLimits.h"

#include <QFile>
#include <QImageReader>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Mid gray, as libjpeg shows the part of a JPEG it could not decode.
constexpr QRgb kMissingRowColour = 0xff808080;
// Qt's readers may work in a wider format (16-bit PNG) before conversion to 32-bit pixels.
constexpr int kQtAllocationLimitMiB = int(2 * kMaxPictureBytes / (1024 * 1024));

// Why a file that is no regular file is not opened.
QString notRegularFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("It is a folder, not a picture file.");
    const char* kind = S_ISFIFO(mode) ? "a named pipe"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISSOCK(mode) ? "a socket"
                     : "a special file";
    return QStringLiteral("It is %1, not a regular file, so it was not opened.")
        .arg(QLatin1String(kind));
}

struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

enum class Content { Empty, Jpeg, Png, Bmp, Other };

Content sniff(const uchar* head, qint64 size)
{
    static const uchar kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size == 0)
        return Content::Empty;
    if (size >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return Content::Jpeg;
    if (size >= 8 && std::memcmp(head, kPng, sizeof kPng) == 0)
        return Content::Png;
    if (size >= 2 && head[0] == 'B' && head[1] == 'M')
        return Content::Bmp;
    return Content::Other;
}

// A few formats a photographer may pick by mistake, named so the message can say what the file is.
QString otherFormatName(const uchar* head, qint64 size)
{
    auto starts = [&](const char* magic, qint64 at = 0) {
        const qint64 length = qint64(std::strlen(magic));
        return size >= at + length && std::memcmp(head + at, magic, std::size_t(length)) == 0;
    };
    if (starts("GIF87a") || starts("GIF89a"))
        return QStringLiteral("a GIF picture");
    if (starts("II*") || starts("MM"))
        return size >= 4 && (head[2] == 0x2A || head[3] == 0x2A)
            ? QStringLiteral("a TIFF picture or a camera raw file") : QString();
    if (starts("RIFF") && starts("WEBP", 8))
        return QStringLiteral("a WebP picture");
    if (starts("ftyp", 4))
        return QStringLiteral("a HEIF or AVIF picture");
    return QString();
}

// PNG and BMP through Qt's readers, with the size checked first. A BMP cut short gets its missing
// rows filled (Qt's reader leaves them as it found them) and a warning.
LoadedPicture loadWithQt(int fd, Content content, const uchar* head, qint64 headSize, qint64 fileSize)
{
    LoadedPicture result;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        result.error = QStringLiteral("The file cannot be read: %1.").arg(file.errorString());
        return result;
    }
    QImageReader reader(&file, content == Content::Png ? "png" : "bmp");
    reader.setAutoTransform(false);
    reader.setAllocationLimit(kQtAllocationLimitMiB);

    BmpLayout bmp;
    QSize size;
    if (content == Content::Bmp) {
        bmp = InspectBmp(head, headSize, fileSize);
        if (!bmp.valid) {
            result.error = QStringLiteral("The file is not a picture: its BMP header is damaged.");
            return result;
        }
        if (bmp.compressed) {
            result.error = QStringLiteral("The picture is a run-length compressed BMP, which cannot be opened.");
            return result;
        }
        result.error = PictureSizeProblem(bmp.width, bmp.height);
    } else {
        size = reader.size();
        if (!size.isValid()) {
            result.error = QStringLiteral("The file is not a picture: its PNG header is damaged.");
            return result;
        }
        result.error = PictureSizeProblem(size.width(), size.height());
    }
    if (!result.error.isEmpty())
        return result;

    QImage image;
    if (!reader.read(&image)) {
        result.error = QStringLiteral("The picture cannot be decoded: %1.").arg(reader.errorString());
        return result;
    }
    image.convertTo(QImage::Format_RGB32);
    if (image.isNull()) {
        result.error = content == Content::Bmp ? NotEnoughMemoryMessage(bmp.width, bmp.height)
                                               : NotEnoughMemoryMessage(size.width(), size.height());
        return result;
    }

    if (content == Content::Bmp && bmp.rowsInFile < bmp.height) {
        if (image.width() != bmp.width || image.height() != bmp.height) {
            // The reader saw another layout than the header check did: which rows it wrote is
            // unknown, so none of them is shown.
            result.error = QStringLiteral("The picture is damaged: the BMP file is cut short.");
            return result;
        }
        // Stored rows run from the bottom up unless the header says otherwise.
        const int missing = int(bmp.height - bmp.rowsInFile);
        const int first = bmp.topDown ? int(bmp.rowsInFile) : 0;
        for (int y = first; y < first + missing; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(row, row + image.width(), kMissingRowColour);
        }
        result.warning = QStringLiteral(
            "The picture is damaged: the file ends after %1 of its %2 rows; the missing rows are "
            "shown in gray.").arg(bmp.rowsInFile).arg(bmp.height);
    }
    result.image = std::move(image);
    return result;
}

} // namespace

QString PictureSizeProblem(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0)
        return QStringLiteral("The picture cannot be opened: it declares a size of %1 x %2 pixels.")
            .arg(width).arg(height);
    const qint64 pixels = width * height;   // both are below 2^31, so this cannot overflow
    if (width <= kMaxPictureSide && height <= kMaxPictureSide && pixels <= kMaxPicturePixels)
        return QString();
    const qint64 bytes = pixels <= std::numeric_limits<qint64>::max() / 4
        ? pixels * 4 : std::numeric_limits<qint64>::max();
    return QStringLiteral(
        "The picture is too large to open: %1 x %2 pixels (%3 megapixels) would need %4 of memory. "
        "At most %5 megapixels (1 GiB) and %6 pixels a side can be opened.")
        .arg(width).arg(height).arg(pixels / 1000000)
        .arg(QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeIecFormat))
        .arg(kMaxPicturePixels / 1000000).arg(kMaxPictureSide);
}

QString SystemErrorText(int error)
{
    // strerror() may share one buffer between threads; the GNU strerror_r returns either the
    // buffer it was given or a static text.
    char buffer[256] = {};
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof buffer));
}

QString NotEnoughMemoryMessage(qint64 width, qint64 height)
{
    return QStringLiteral("There is not enough memory to open the picture (%1 x %2 pixels, %3).")
        .arg(width).arg(height)
        .arg(QLocale::c().formattedDataSize(width * height * 4, 1,
                                            QLocale::DataSizeIecFormat));
}

LoadedPicture LoadPicture(const QString& path)
{
    LoadedPicture result;
    if (path.isEmpty()) {
        result.error = QStringLiteral("No file was named.");
        return result;
    }
    const QByteArray native = QFile::encodeName(path);

    // Look before opening: opening a named pipe for reading would wait for a writer.
    struct stat before {};
    if (::stat(native.constData(), &before) != 0) {
        const int error = errno;
        result.error = error == ENOENT || error == ENOTDIR
            ? QStringLiteral("The file does not exist.")
            : QStringLiteral("The file cannot be examined: %1.").arg(SystemErrorText(error));
        return result;
    }
    if (!S_ISREG(before.st_mode)) {
        result.error = notRegularFile(before.st_mode);
        return result;
    }

    // Non-blocking, so that a file swapped for a pipe after the look cannot make open() wait;
    // the descriptor is checked again below.
    FileDescriptor file;
    do {
        file.fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (file.fd < 0 && errno == EINTR);
    if (file.fd < 0) {
        result.error = QStringLiteral("The file cannot be opened: %1.").arg(SystemErrorText(errno));
        return result;
    }
    struct stat opened {};
    if (::fstat(file.fd, &opened) != 0) {
        result.error = QStringLiteral("The file cannot be examined: %1.").arg(SystemErrorText(errno));
        return result;
    }
    if (!S_ISREG(opened.st_mode)) {
        result.error = notRegularFile(opened.st_mode);
        return result;
    }
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);

    uchar head[128];
    ssize_t headSize;
    do {
        headSize = ::pread(file.fd, head, sizeof head, 0);
    } while (headSize < 0 && errno == EINTR);
    if (headSize < 0) {
        result.error = QStringLiteral("The file cannot be read: %1.").arg(SystemErrorText(errno));
        return result;
    }

    switch (const Content content = sniff(head, headSize)) {
    case Content::Empty:
        result.error = QStringLiteral("The file is empty.");
        return result;
    case Content::Jpeg:
        return DecodeJpeg(file.fd);
    case Content::Png:
    case Content::Bmp:
        return loadWithQt(file.fd, content, head, headSize, opened.st_size);
    case Content::Other:
        break;
    }
    const QString other = otherFormatName(head, headSize);
    result.error = other.isEmpty()
        ? QStringLiteral("The file is not a picture in a format that can be opened (JPEG, PNG or BMP).")
        : QStringLiteral("The file is %1; only JPEG, PNG and BMP pictures can be opened.").arg(other);
    return result;
}
