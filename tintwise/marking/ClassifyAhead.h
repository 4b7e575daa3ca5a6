// SPDX-License-Identifier: MIT
#pragma once
// Classifies a picture into mark codes on a thread of its own, in bands of columns from the left,
// each band row by row, while the user-interface thread shows the finished columns. The worker
// touches no widget: it reads the source bitmap and writes the codes, nothing else.
#include "handoff/Progress.h"
#include "handoff/Task.h"
#include "tintwise/marking/MarkScan.h"

#include <QImage>

#include <atomic>
#include <chrono>
#include <optional>

class ClassifyAhead {
public:
    // Starts classifying the area [0, size) of the source into codes[y * bytesPerLine + x]. The
    // source is kept alive by this object; classifier and codes must outlive it.
    ClassifyAhead(const QImage& source, QSize size, const MarkClassifier& classifier,
                  MarkTable::Code* codes, qsizetype bytesPerLine);
    // Stops the worker between two rows and waits for it.
    ~ClassifyAhead();
    ClassifyAhead(const ClassifyAhead&) = delete;
    ClassifyAhead& operator=(const ClassifyAhead&) = delete;

    // The columns [0, n) whose codes are all written; what the worker wrote there is visible to the
    // caller once this has returned them.
    int finishedColumns() const { return m_finished.reached(); }
    // Waits at most `timeout` for column x to be finished; true when it is.
    bool waitForColumn(int x, std::chrono::microseconds timeout);

private:
    void run();

    const QImage m_source;
    const QSize m_size;
    const MarkClassifier& m_classifier;
    MarkTable::Code* const m_codes;
    const qsizetype m_bytesPerLine;

    handoff::Progress m_finished;
    std::atomic<bool> m_stop{false};
    std::optional<handoff::Task> m_worker;
};
