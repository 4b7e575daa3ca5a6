// SPDX-License-Identifier: MIT
#include "tintwise/marking/ClassifyAhead.h"

#include "tintwise/marking/MarkingLog.h"
#include <algorithm>

namespace {
// Columns per band: wide enough that each row of a band is a long run of memory, narrow enough
// that the first columns are ready to show after a small part of the work.
constexpr int kBandWidth = 1024;

// A band's row is a short run of memory, too short for the processor to see the next one coming:
// the run a few rows further down is asked for ahead, a cache line at a time.
constexpr int kPrefetchRows = 8;

void prefetchRow(const QImage& source, int y, int left, int width)
{
    const auto* begin = reinterpret_cast<const char*>(source.constScanLine(y)) + left * 4;
    const char* end = begin + width * 4;
    for (const char* line = begin; line < end; line += 64)
        __builtin_prefetch(line);
}
} // namespace

ClassifyAhead::ClassifyAhead(const QImage& source, QSize size, const MarkClassifier& classifier,
                             MarkTable::Code* codes, qsizetype bytesPerLine)
    : m_source(source), m_size(size), m_classifier(classifier), m_codes(codes),
      m_bytesPerLine(bytesPerLine)
{
    m_worker.emplace([this] { run(); });
    if (!m_worker->started()) {
        qCInfo(lcMarking) << "no thread to classify ahead: classified before the first column";
        run(); // no thread to spare: classified here, before the first column is asked for
    }
}

ClassifyAhead::~ClassifyAhead()
{
    m_stop.store(true, std::memory_order_relaxed);
    m_worker.reset();
}

void ClassifyAhead::run()
{
    for (int left = 0; left < m_size.width(); left += kBandWidth) {
        const int width = std::min(kBandWidth, m_size.width() - left);
        for (int y = 0; y < m_size.height(); ++y) {
            if (m_stop.load(std::memory_order_relaxed))
                return;
            if (y + kPrefetchRows < m_size.height())
                prefetchRow(m_source, y + kPrefetchRows, left, width);
            classifyArea(m_source, QRect(left, y, width, 1), m_classifier, m_codes, m_bytesPerLine);
        }
        m_finished.publish(left + width);
    }
}

bool ClassifyAhead::waitForColumn(int x, std::chrono::microseconds timeout)
{
    return m_finished.waitBeyond(x, timeout);
}
