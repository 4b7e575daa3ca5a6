// SPDX-License-Identifier: MIT
// PNG files through Qt's reader.
#include "picturefile/PictureSource.h"
#include "picturefile/QtReading.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <climits>

namespace picturefile {

int QtAllocationLimitMiB(const PictureLimits& limits)
{
    const qint64 mib = 2 * limits.maxPixels * 4 / (1024 * 1024);
    return int(std::clamp<qint64>(mib, 1, INT_MAX));
}

namespace {

// Reads the header, and the pixels unless headerOnly.
PictureFile readPng(const PictureSource& source, const PictureLimits* limits)
{
    PictureFile result;
    result.format = PictureFormat::Png;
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
