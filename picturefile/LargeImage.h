// SPDX-License-Identifier: MIT
#pragma once
// Pixel buffers for photographs. A 24-megapixel bitmap is 96 MB; faulting that in 4 KB pages costs
// more than filling it, so large buffers are asked to be backed by 2 MB pages.
#include <QImage>

#include <atomic>
#include <memory>

namespace handoff {
class Task;
}

namespace picturefile {

// An image whose pixel buffer is backed by large pages where the system allows. Its pixels are
// not initialised: the caller writes every one. Null when the memory is not there.
QImage allocateOnLargePages(QSize size, QImage::Format format);

// A deep copy of the image on such a buffer.
QImage copyOnLargePages(const QImage& image);

// The bytes an image of that size and format takes with QImage's row alignment (rows padded to
// 32 bits); -1 when a row would be too long for QImage.
qsizetype ImageBytes(QSize size, QImage::Format format);

// Memory on large pages that outlives the images made over it, so that a program can decode its
// next picture into memory that is already faulted in instead of asking the system for fresh
// pages. An image made over the buffer keeps it alive; the buffer is free for the next image once
// every image made over it is gone (use_count() == 1 for its only owner). It also holds plain
// bytes (data()), such as a file read back.
class LargeBuffer : public std::enable_shared_from_this<LargeBuffer> {
public:
    // At least `bytes` bytes on large pages where the system allows; null when the memory is not
    // there.
    static std::shared_ptr<LargeBuffer> allocate(qsizetype bytes);
    ~LargeBuffer();
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    qsizetype capacity() const { return m_capacity; }
    uchar* data() { return m_data; }
    const uchar* data() const { return m_data; }
    bool fits(QSize size, QImage::Format format) const;
    // An image of that size and format over the buffer, its pixels whatever the memory holds (the
    // caller writes every one); null when it does not fit. The pages past its end are given back
    // to the system, so a smaller picture in a larger buffer takes only its own memory: an image
    // made over the buffer before must be gone.
    QImage image(QSize size, QImage::Format format);
    // Whether the image's pixels lie in this buffer.
    bool holds(const QImage& image) const;

private:
    LargeBuffer(uchar* data, qsizetype capacity) : m_data(data), m_capacity(capacity) { }
    uchar* m_data;
    qsizetype m_capacity;
};

// Has the system fault in the pages of a buffer's first `bytes` bytes on a thread of its own, from
// the end backwards, while the caller writes the buffer from the start: where first touching fresh
// memory is dear (the system clears every page, a virtual machine's host may have to supply it
// too), the two halves are paid for side by side instead of one after the other. The pages' content
// is not touched (MADV_POPULATE_WRITE), so the writer needs no lock; pages already there cost
// nothing. Stops, and is waited for, when it goes.
class FaultInFromTheEnd {
public:
    FaultInFromTheEnd(std::shared_ptr<LargeBuffer> buffer, qsizetype bytes);
    ~FaultInFromTheEnd();
    FaultInFromTheEnd(const FaultInFromTheEnd&) = delete;
    FaultInFromTheEnd& operator=(const FaultInFromTheEnd&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::unique_ptr<handoff::Task> m_task;
};

} // namespace picturefile
