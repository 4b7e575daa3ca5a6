// SPDX-License-Identifier: MIT
#include "report/BatchRun.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

void runBatch(const std::vector<InputFile>& files, int jobs, const BatchCalls& calls,
              std::chrono::milliseconds tickInterval)
{
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable finishedOne;
    std::map<size_t, PictureReport> waiting; // finished, not yet delivered (an earlier one runs)
    size_t finished = 0;

    // Each worker takes the next picture only when it is done with its last one.
    auto work = [&] {
        for (size_t i = next++; i < files.size(); i = next++) {
            PictureReport report = calls.report(files[i]);
            {
                const std::lock_guard lock(mutex);
                waiting.emplace(i, std::move(report));
                ++finished;
            }
            finishedOne.notify_one();
        }
    };
    std::vector<std::thread> workers;
    const size_t count = std::min(size_t(std::max(jobs, 1)), files.size());
    for (size_t w = 0; w < count; ++w)
        workers.emplace_back(work);

    size_t delivered = 0;
    size_t told = 0;
    while (delivered < files.size()) {
        std::optional<PictureReport> ready;
        size_t finishedNow = 0;
        {
            std::unique_lock lock(mutex);
            finishedOne.wait_for(lock, tickInterval,
                                 [&] { return finished != told || waiting.count(delivered) != 0; });
            if (const auto it = waiting.find(delivered); it != waiting.end()) {
                ready.emplace(std::move(it->second));
                waiting.erase(it);
            }
            finishedNow = finished;
        }
        if (ready) {
            if (!calls.deliver(std::move(*ready))) {
                next = files.size(); // the workers take nothing more
                break;
            }
            ++delivered;
        }
        told = finishedNow;
        if (calls.tick)
            calls.tick(finishedNow);
    }
    for (std::thread& worker : workers)
        worker.join();
}
