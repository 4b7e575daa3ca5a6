// SPDX-License-Identifier: MIT
#include "picturefile/LargeImage.h"

#include "picturefile/LargeImageTesting.h"

#include "handoff/Task.h"
#include "picturefile/PictureFileLog.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>

#ifndef MADV_POPULATE_WRITE
// Headers that lack the name still compile this way; whether the advice works is decided at run
// time by what madvise returns.
#define MADV_POPULATE_WRITE                                                                        \
    23 // Linux 5.14; older kernels refuse it, and nothing is faulted in ahead
#endif

namespace picturefile {
namespace {
constexpr qsizetype kLargePage = qsizetype(2) << 20;
constexpr qsizetype kFaultInStep = 2 * kLargePage; // between two looks at the stop flag
constexpr qsizetype kSmallPage = 4096;
// 8 MB: a 1920 x 1080 picture at 4 bytes a pixel is 8,294,400 bytes, just under 8,388,608, and
// takes the usual allocation.
constexpr qsizetype kWorthIt = 4 * kLargePage; // below this the usual allocation is as good

std::atomic<bool> g_noMemory{false}; // test seam

qsizetype roundUp(qsizetype value, qsizetype step)
{
    return (value + step - 1) / step * step;
}
} // namespace

qsizetype ImageBytes(QSize size, QImage::Format format)
{
    if (size.isEmpty())
        return 0;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Widened before the multiplication so that a long row cannot overflow int. Five pixels of 24
    // bits are 120 bits, which round up to 4 words, 16 bytes.
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    if (bytesPerLine > std::numeric_limits<int>::max() / 2)
        return -1;
    return bytesPerLine * size.height();
}

std::shared_ptr<LargeBuffer> LargeBuffer::allocate(qsizetype bytes)
{
    if (bytes <= 0 || g_noMemory.load(std::memory_order_relaxed))
        return nullptr;
    // aligned_alloc wants a size that is a multiple of the alignment, so the capacity can exceed
    // the request by almost 2 MB.
    const qsizetype rounded = roundUp(bytes, kLargePage);
    void* data = std::aligned_alloc(size_t(kLargePage), size_t(rounded));
    if (!data)
        return nullptr;
    madvise(data, size_t(rounded), MADV_HUGEPAGE); // a hint; without it faulting in is slower
    auto* buffer = new (std::nothrow) LargeBuffer(static_cast<uchar*>(data), rounded);
    if (!buffer) {
        std::free(data);
        return nullptr;
    }
    // This constructor allocates its control block, which can throw, and sets up the weak
    // reference that shared_from_this() in image() relies on.
    try {
        return std::shared_ptr<LargeBuffer>(buffer);
    } catch (const std::bad_alloc&) { // the shared pointer's constructor deleted the buffer
        return nullptr;
    }
}

LargeBuffer::~LargeBuffer()
{
    std::free(m_data);
}

bool LargeBuffer::fits(QSize size, QImage::Format format) const
{
    const qsizetype bytes = ImageBytes(size, format);
    // The first test turns away both an empty size (0) and a row too long (-1), which would
    // otherwise pass as small enough.
    return bytes > 0 && bytes <= m_capacity;
}

QImage LargeBuffer::image(QSize size, QImage::Format format)
{
    if (!fits(size, format))
        return QImage();
    const qsizetype bytes = ImageBytes(size, format);
    // madvise needs a page-aligned start: m_data lies on a 2 MB boundary, so rounding the length
    // is enough, and the image's last, partly used page is kept.
    const qsizetype kept = roundUp(bytes, kSmallPage);
    if (kept < m_capacity)
        madvise(m_data + kept, size_t(m_capacity - kept), MADV_DONTNEED);
    // The image holds a reference to the buffer; its cleanup lets go of it.
    auto* owner = new (std::nothrow) std::shared_ptr<LargeBuffer>(shared_from_this());
    if (!owner)
        return QImage();
    // Divides exactly, since ImageBytes is this row length times the height.
    const qsizetype bytesPerLine = bytes / size.height();
    return QImage(
        m_data, size.width(), size.height(), bytesPerLine, format,
        [](void* info) { delete static_cast<std::shared_ptr<LargeBuffer>*>(info); }, owner);
}

bool LargeBuffer::holds(const QImage& image) const
{
    const uchar* bits = image.constBits();
    return bits != nullptr && bits >= m_data && bits + image.sizeInBytes() <= m_data + m_capacity;
}

void SimulateLargeBufferOutOfMemory(bool on)
{
    g_noMemory.store(on, std::memory_order_relaxed);
}

FaultInFromTheEnd::FaultInFromTheEnd(std::shared_ptr<LargeBuffer> buffer, qsizetype bytes)
{
    if (!buffer || bytes <= 0)
        return;
    // Rounding up may pass the end of the buffer, or the caller may name more bytes than it has;
    // the capacity bounds both.
    const qsizetype end = std::min(roundUp(bytes, kSmallPage), buffer->capacity());
    // With no thread to spare, the task does not start: the writer faults every page in itself.
    m_task = std::make_unique<handoff::Task>([this, buffer = std::move(buffer), end] {
        // For 10 MB the steps are 6 to 10, 2 to 6 and 0 to 2 MB. Each start stays page-aligned
        // because the end and the step are multiples of 4096.
        for (qsizetype to = end; to > 0 && !m_stop.load(std::memory_order_relaxed);) {
            const qsizetype from = std::max<qsizetype>(0, to - kFaultInStep);
            if (madvise(buffer->data() + from, size_t(to - from), MADV_POPULATE_WRITE) != 0) {
                // not supported here, or no memory: the writer faults its pages in itself
                qCInfo(lcPictureFile) << "pages not faulted in ahead:" << qt_error_string(errno);
                break;
            }
            to = from;
        }
    });
    if (!m_task->started())
        qCInfo(lcPictureFile) << "no thread to fault pages in ahead: the writer faults them in";
}

FaultInFromTheEnd::~FaultInFromTheEnd()
{
    // Set before the task is let go, so that the wait lasts no longer than the step under way. The
    // task reads this flag through `this`, so it must be over before the members go.
    m_stop.store(true, std::memory_order_relaxed);
    m_task.reset();
}

QImage allocateOnLargePages(QSize size, QImage::Format format)
{
    const qsizetype bytes = ImageBytes(size, format);
    if (bytes <= 0)
        return QImage();
    if (bytes < kWorthIt)
        return QImage(size, format);
    const std::shared_ptr<LargeBuffer> buffer = LargeBuffer::allocate(bytes);
    return buffer ? buffer->image(size, format) : QImage();
}

QImage copyOnLargePages(const QImage& image)
{
    if (image.isNull())
        return QImage();
    QImage copy = allocateOnLargePages(image.size(), image.format());
    // The single memcpy below needs equal row lengths; an image over foreign memory may have
    // others. QImage's own copy also serves when no large buffer was to be had.
    if (copy.isNull() || copy.bytesPerLine() != image.bytesPerLine())
        return image.copy();
    std::memcpy(copy.bits(), image.constBits(), size_t(image.sizeInBytes()));
    // The memcpy carries pixels only; without its colour table an indexed copy would lose its
    // colours.
    copy.setColorTable(image.colorTable());
    copy.setDotsPerMeterX(image.dotsPerMeterX());
    copy.setDotsPerMeterY(image.dotsPerMeterY());
    return copy;
}

} // namespace picturefile
