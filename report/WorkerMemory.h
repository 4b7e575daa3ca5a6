// SPDX-License-Identifier: MIT
#pragma once
// The memory one worker's pictures take, within a budget the workers of a run share: the share of
// the budget the worker holds, and the picture it read last, kept for its next one of the same
// size, so that a run over photos of one size takes (and the system clears) each worker's picture
// memory once, not once a photo. The kept picture stays inside the share: the worker holds the
// share of its memory until it lets the picture go, and lets it go before it waits for more.
// One worker's own, used on its thread only.
#include "handoff/Budget.h"

#include <QImage>
#include <QSize>

class WorkerMemory {
public:
    explicit WorkerMemory(handoff::Budget& budget) : m_budget(budget) { }
    // Lets the kept picture go and gives the share back.
    ~WorkerMemory();
    WorkerMemory(const WorkerMemory&) = delete;
    WorkerMemory& operator=(const WorkerMemory&) = delete;

    // The whole budget: a picture that costs more can never be read.
    qint64 budget() const { return m_budget.total(); }
    // Waits until `cost` bytes (at most the budget) are this worker's for its next picture: at
    // once when the share it holds is enough or more is free now, otherwise after letting its
    // kept picture and its share go, behind the workers that waited before it. `pixels` is the
    // size of the picture to be decoded into memory of this worker's choosing (pixelsFor), empty
    // when the reader takes its own; the kept picture is kept only when it has that size.
    void holdFor(qint64 cost, QSize pixels);
    // Memory for a picture of `size` in Format_RGB32: the kept picture when it has that size,
    // otherwise fresh memory (null when it is not there), the kept picture let go first.
    QImage pixelsFor(QSize size);
    // The picture's work is done: `picture` (or nothing) is kept for the next picture, and the
    // share beyond its memory is given back.
    void done(QImage picture);

private:
    void letGo();

    handoff::Budget& m_budget;
    QImage m_kept;
    qint64 m_held = 0; // the share taken from the budget
};
