// SPDX-License-Identifier: MIT
#include "report/WorkerMemory.h"

#include "picturefile/LargeImage.h"

#include <utility>

namespace {

bool fits(const QImage& kept, QSize size)
{
    return !kept.isNull() && kept.size() == size && kept.format() == QImage::Format_RGB32
           && kept.isDetached();
}

} // namespace

WorkerMemory::~WorkerMemory()
{
    letGo();
}

void WorkerMemory::letGo()
{
    m_kept = QImage();
    m_budget.giveBack(m_held);
    m_held = 0;
}

void WorkerMemory::holdFor(qint64 cost, QSize pixels)
{
    if (!fits(m_kept, pixels))
        letGo();
    if (m_held >= cost) {
        m_budget.giveBack(m_held - cost);
    } else if (!m_budget.tryTake(cost - m_held)) {
        // Never wait while holding a share: two workers could each wait for the other's.
        letGo();
        const bool taken = m_budget.take(cost);
        Q_ASSERT(taken); // the caller refuses a picture that costs more than the budget
        if (!taken)
            return;
    }
    m_held = cost;
}

QImage WorkerMemory::pixelsFor(QSize size)
{
    QImage kept = std::exchange(m_kept, QImage());
    if (fits(kept, size))
        return kept;
    kept = QImage(); // the old memory goes before the new is asked for
    return picturefile::allocateOnLargePages(size, QImage::Format_RGB32);
}

void WorkerMemory::done(QImage picture)
{
    m_kept = QImage();
    const qint64 bytes = picture.isNull() ? 0 : qint64(picture.sizeInBytes());
    if (bytes <= m_held) {
        m_kept = std::move(picture);
        m_budget.giveBack(m_held - bytes);
        m_held = bytes;
    } else {
        // Larger than its share (a file that grew since its header was read): not kept.
        picture = QImage();
        letGo();
    }
}
