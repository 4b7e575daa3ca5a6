/*
 * Deep-copies an image into a buffer aligned for large pages, falling back to QImage's own copy
 * for null or small images and failed allocations.
 */
#include "LargeImage.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kLargePage = size_t(2) << 20;
constexpr size_t kWorthIt = 4 * kLargePage; // below this the usual allocation is as good
} // namespace

QImage copyOnLargePages(const QImage& image)
{
    const size_t bytes = size_t(image.sizeInBytes());
    if (image.isNull() || bytes < kWorthIt)
        return image.copy();
    // aligned_alloc needs a multiple of the alignment: 9,000,000 bytes round up to five pages,
    // 10,485,760 bytes.
    const size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    void* buffer = std::aligned_alloc(kLargePage, rounded);
    if (!buffer)
        return image.copy();
    madvise(buffer, rounded, MADV_HUGEPAGE); // a hint; without it the copy is merely slower
    std::memcpy(buffer, image.constBits(), bytes);
    // The image now owns the buffer and frees it when the last image sharing it goes.
    QImage copy(static_cast<uchar*>(buffer), image.width(), image.height(), image.bytesPerLine(),
                image.format(), [](void* data) { std::free(data); }, buffer);
    copy.setColorTable(image.colorTable());
    copy.setDotsPerMeterX(image.dotsPerMeterX());
    copy.setDotsPerMeterY(image.dotsPerMeterY());
    return copy;
}
