// SPDX-License-Identifier: MIT
#include "LargeImage.h"

#include <sys/mman.h>

#include <cstdlib>
#include <limits>
#include <cstring>

namespace picturefile {
namespace {
constexpr qsizetype kLargePage = qsizetype(2) << 20;
constexpr qsizetype kWorthIt = 4 * kLargePage; // below this the usual allocation is as good
} // namespace

QImage allocateOnLargePages(QSize size, QImage::Format format)
{
    if (size.isEmpty())
        return QImage();
    // QImage's own row stride for the format: 32-bit aligned rows.
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    if (bytesPerLine > std::numeric_limits<int>::max() / 2)
        return QImage();
    const qsizetype bytes = bytesPerLine * size.height();
    if (bytes < kWorthIt)
        return QImage(size, format);
    const qsizetype rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    void* buffer = std::aligned_alloc(size_t(kLargePage), size_t(rounded));
    if (!buffer)
        return QImage();
    madvise(buffer, size_t(rounded), MADV_HUGEPAGE); // a hint; without it faulting in is slower
    return QImage(static_cast<uchar*>(buffer), size.width(), size.height(), bytesPerLine, format,
                  [](void* data) { std::free(data); }, buffer);
}

QImage copyOnLargePages(const QImage& image)
{
    if (image.isNull())
        return QImage();
    QImage copy = allocateOnLargePages(image.size(), image.format());
    if (copy.isNull() || copy.bytesPerLine() != image.bytesPerLine())
        return image.copy();
    std::memcpy(copy.bits(), image.constBits(), size_t(image.sizeInBytes()));
    copy.setColorTable(image.colorTable());
    copy.setDotsPerMeterX(image.dotsPerMeterX());
    copy.setDotsPerMeterY(image.dotsPerMeterY());
    return copy;
}

} // namespace picturefile
