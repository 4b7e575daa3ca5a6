// SPDX-License-Identifier: MIT
// PNG files through Qt's reader.
#include "picturefile/PictureSource.h"
#include "picturefile/QtReading.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstring>

namespace picturefile {

int QtAllocationLimitMiB(const PictureLimits& limits)
{
    const qint64 mib = 2 * limits.maxPixels * 4 / (1024 * 1024);
    return int(std::clamp<qint64>(mib, 1, INT_MAX));
}

namespace {

// libpng takes memory for each chunk before the pixel data at the length the chunk declares,
// before it finds that the file ends sooner: a file of 65 bytes that declares a text chunk of 2 GB
// costs 2 GB and seconds. Such a chunk cannot be read whole, so the file could not open anyway;
// it is refused from the chunk lengths, before libpng runs. Each chunk is a 4-byte length, a
// 4-byte type, the data and a 4-byte check; the first IDAT chunk starts the pixel data, and a
// file cut short there is left to libpng.
bool chunksBeforePixelsFit(const PictureSource& source)
{
    qint64 at = 8; // after the signature
    for (;;) {
        uchar head[8];
        if (source.readAt(head, sizeof head, at) != qint64(sizeof head))
            return true; // the end of the file, or a read error: libpng reports either
        if (std::memcmp(head + 4, "IDAT", 4) == 0)
            return true;
        const quint32 length = qFromBigEndian<quint32>(head);
        if (length > 0x7fffffffu || at + 12 + qint64(length) > source.size())
            return false;
        at += 12 + qint64(length);
    }
}

// Reads the header, and the pixels unless headerOnly.
PictureFile readPng(const PictureSource& source, const PictureLimits* limits)
{
    PictureFile result;
    result.format = PictureFormat::Png;
    if (!chunksBeforePixelsFit(source)) {
        result.failure = Failure::DamagedHeader;
        return result;
    }
    QFile file;
    QBuffer buffer;
    QIODevice* device = &buffer;
    if (const QByteArray* bytes = source.bytes()) {
        buffer.setData(*bytes);
        buffer.open(QIODevice::ReadOnly);
    } else {
        if (!file.open(source.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            result.failure = Failure::CannotRead;
            result.detail = file.errorString();
            return result;
        }
        device = &file;
    }
    QImageReader reader(device, "png");
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid()) {
        result.failure = Failure::DamagedHeader;
        return result;
    }
    result.width = size.width();
    result.height = size.height();
    if (!limits)
        return result;
    result.failure = CheckPictureSize(size.width(), size.height(), *limits);
    if (result.failure != Failure::None)
        return result;

    reader.setAllocationLimit(QtAllocationLimitMiB(*limits));
    QImage image;
    if (!reader.read(&image)) {
        result.failure = Failure::Undecodable;
        result.detail = reader.errorString();
        return result;
    }
    // Qt reads a 16-bit PNG into 16 bits a channel and takes each sample to the nearest 8-bit
    // level when it converts.
    if (image.depth() == 64 || image.format() == QImage::Format_Grayscale16)
        result.channelBits = 16;
    image.convertTo(QImage::Format_RGB32);
    if (image.isNull()) {
        result.failure = Failure::NotEnoughMemory;
        return result;
    }
    result.image = std::move(image);
    return result;
}

} // namespace

PictureFile ReadPng(const PictureSource& source, const PictureLimits& limits)
{
    return readPng(source, &limits);
}

PictureFile ReadPngSize(const PictureSource& source)
{
    return readPng(source, nullptr);
}

} // namespace picturefile
