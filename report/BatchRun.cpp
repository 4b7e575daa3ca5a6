// SPDX-License-Identifier: MIT
#include "report/BatchRun.h"

#include "handoff/Mailbox.h"
#include "handoff/Task.h"

#include <atomic>
#include <map>
#include <memory>
#include <utility>

void runBatch(const std::vector<InputFile>& files, int jobs, qint64 memory, const BatchCalls& calls,
              std::chrono::milliseconds tickInterval)
{
    std::atomic<size_t> next{0};
    handoff::Mailbox<std::pair<size_t, PictureReport>> finishedReports;
    handoff::Budget budget(memory);

    // Each worker takes the next picture only when it is done with its last one, and its memory
    // goes back to the budget when it takes no more.
    auto work = [&] {
        WorkerMemory workerMemory(budget);
        for (size_t i = next++; i < files.size(); i = next++)
            finishedReports.put({i, calls.report(files[i], workerMemory)});
    };
    std::vector<std::unique_ptr<handoff::Task>> workers;
    const size_t count = std::min(size_t(std::max(jobs, 1)), files.size());
    bool anyStarted = false;
    for (size_t w = 0; w < count; ++w) {
        workers.push_back(std::make_unique<handoff::Task>(work));
        anyStarted |= workers.back()->started();
    }
    if (!anyStarted)
        work(); // no thread to spare: every picture on this thread, delivered below

    std::map<size_t, PictureReport> waiting; // finished, not yet delivered (an earlier one runs)
    size_t finished = 0;
    size_t delivered = 0;
    while (delivered < files.size()) {
        if (auto report = finishedReports.takeFor(tickInterval)) {
            waiting.emplace(report->first, std::move(report->second));
            ++finished;
        }
        bool stopped = false;
        for (auto it = waiting.find(delivered); it != waiting.end(); it = waiting.find(delivered)) {
            if (!calls.deliver(std::move(it->second))) {
                stopped = true;
                break;
            }
            waiting.erase(it);
            ++delivered;
        }
        if (stopped) {
            next = files.size(); // the workers take nothing more; they are waited for below
            break;
        }
        if (calls.tick)
            calls.tick(finished);
    }
}
