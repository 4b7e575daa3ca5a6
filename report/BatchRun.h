// SPDX-License-Identifier: MIT
#pragma once
// Runs the report over many pictures on worker threads, one picture per worker at a time, so no
// more than `jobs` pictures are in memory at once, and no more than a budget of memory the workers
// share (each reserves a picture's cost before it reads it, WorkerMemory); hands the reports back
// on the calling thread in the order of the inputs.
#include "report/InputFiles.h"
#include "report/PictureReport.h"
#include "report/WorkerMemory.h"

#include <chrono>
#include <functional>
#include <vector>

struct BatchCalls {
    // Makes the report of one picture; called on a worker thread, for each input exactly once,
    // with the memory of that worker, kept from one of its pictures to the next.
    std::function<PictureReport(const InputFile&, WorkerMemory&)> report;
    // Takes the next report in input order; called on the calling thread. False stops the run:
    // no picture is started after it and no report delivered.
    std::function<bool(PictureReport&&)> deliver;
    // Told how many pictures are finished, on the calling thread: after each one and at least
    // every `tickInterval` while they take longer. May be empty.
    std::function<void(size_t finished)> tick;
};

// Returns when every report has been delivered, or when `deliver` stopped the run and the
// pictures under way are finished. `jobs` is at least 1; the workers' pictures share a budget of
// `memory` bytes.
void runBatch(const std::vector<InputFile>& files, int jobs, qint64 memory, const BatchCalls& calls,
              std::chrono::milliseconds tickInterval = std::chrono::milliseconds(250));
