// SPDX-License-Identifier: MIT
// PNG files through Qt's reader.
#include "picturefile/QtReading.h"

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
PictureFile readPng(int fd, const PictureLimits* limits)
{
    PictureFile result;
    result.format = PictureFormat::Png;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        result.failure = Failure::CannotRead;
        result.detail = file.errorString();
        return result;
    }
    QImageReader reader(&file, "png");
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

PictureFile ReadPng(int fd, const PictureLimits& limits)
{
    return readPng(fd, &limits);
}

PictureFile ReadPngSize(int fd)
{
    return readPng(fd, nullptr);
}

} // namespace picturefile
