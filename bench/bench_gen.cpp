// SPDX-License-Identifier: MIT
// cindral's Gen on a 1920 x 1080 picture whose every pixel is gray: 2,073,600 points drawn and as
// many column readouts, each one engine call, from the pool thread while the GUI thread repaints.
// The panel file beside this benchmark has a canvas of the picture's size, so that every point
// lands on it (the worst case; the program's own 800 x 600 canvas refuses most points cheaply).
// BM_BareCompare is the floor: the same buffer walked with only the byte comparison. BM_Gen also
// reports its time as a multiple of that floor (counter "x_bare").
// Run with QT_QPA_PLATFORM=offscreen.
#include "cindral/cindral.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The marking test of the worker and nothing else; returns the number of gray pixels.
long bareCompare(const unsigned char* data, int width, int height)
{
    long gray = 0;
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j) {
            unsigned char pixel[4];
            std::memcpy(pixel, data + (size_t(i) * size_t(width) + size_t(j)) * 4, 4);
            if (pixel[0] == pixel[1] && pixel[1] == pixel[2])
                ++gray;
        }
    return gray;
}

double bareSeconds()
{
    std::vector<double> runs;
    for (int k = 0; k < 15; ++k) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bareCompare(bit_data, kWidth, kHeight));
        runs.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

void BM_BareCompare(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareCompare(bit_data, kWidth, kHeight));
}
BENCHMARK(BM_BareCompare)->Unit(benchmark::kMillisecond);

void BM_Gen(benchmark::State& state)
{
    const double bare = bareSeconds();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        cmdGen(panelHandle, PANEL_GEN, kEventCommit, nullptr, 0, 0);
        WaitForPoolFunction(kDefaultPool, ThreadID, 0);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["x_bare"] = total / double(state.iterations()) / bare;
    state.counters["points"] = double(kWidth) * kHeight;
}
BENCHMARK(BM_Gen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (cindralStart(&app) != 0)
        return 1;
    std::memset(bit_data, 0x80, size_t(kWidth) * kHeight * 4); // every pixel gray
    w = kWidth;
    h = kHeight;
    pixel_depth = 32;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Every point landed: the last pixel of the canvas is red.
    int32_t last = 0;
    CanvasGetPixel(panelHandle, PANEL_CANVAS, MakePoint(kWidth - 1, kHeight - 1), &last);
    if (last != 0xFF0000)
        std::fprintf(stderr, "the canvas pixel at (%d, %d) is #%06x, not red\n", kWidth - 1,
                     kHeight - 1, unsigned(last));

    cmdExit(panelHandle, PANEL_EXIT, kEventCommit, nullptr, 0, 0);
    cindralFinish();
    return 0;
}
