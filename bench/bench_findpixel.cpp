// SPDX-License-Identifier: MIT
// The two searches on a 24-megapixel photograph inside the process, offscreen (a window of the
// design size whose viewport shows part of the picture, a refresh and a yield after every column),
// with the start-up settings (range 0, threshold 1 %, "check 0%" off) and the realistic ones
// (range 2, threshold 10 %, "check 0%" ticked); the classifying kernel alone on each path; and
// OpenCV's single-threaded cvtColor(BGR2HSV) + inRange over the same pixels, its output buffers
// kept from one call to the next. What a user waits for in a real X server is measured by
// bench_e2e_xvfb.
//
// The picture is the JPEG named by TINTWISE_BENCH_PHOTO, scaled to 6000x4000 if it has another
// size; without it a photo-like picture is generated (gradients, texture and gray areas).
//
//   QT_QPA_PLATFORM=offscreen bench_findpixel [--benchmark_repetitions=5]
#include "bench/BenchPhoto.h"
#include "tintwise/frmMain.h"
#include "tintwise/marking/ClassifyAhead.h"
#include "tintwise/marking/MarkRule.h"
#include "tintwise/marking/MarkScan.h"
#include "tintwise/marking/PictureLoading.h"
#include "tintwise/platform/Application.h"
#include "tintwise/platform/EventYield.h"
#include "tintwise/platform/RepaintPacer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QScrollBar>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <vector>

namespace {

constexpr QSize kPhotoSize(6000, 4000);

const QImage& photo()
{
    static const QImage picture = benchPhoto(kPhotoSize);
    return picture;
}

frmMain& window()
{
    static frmMain* const shown = [] {
        auto* w = new frmMain;
        w->show();
        w->PicOrg->setPicture(photo());
        w->PicPhoto->setPicture(w->PicOrg->picture());
        DoEvents();
        return w;
    }();
    return *shown;
}

struct Setting {
    int colourRange;
    int threshold;
    bool checkZero;
};
constexpr Setting kStartUp{0, 1, false};
constexpr Setting kRealistic{2, 10, true};

void apply(frmMain& w, const Setting& setting)
{
    w.HScroll1->setValue(setting.colourRange);
    w.HSSatu->setValue(setting.threshold);
    w.Check1->setChecked(setting.checkZero);
}

void search(benchmark::State& state, int buttonIndex, const Setting& setting)
{
    frmMain& w = window();
    apply(w, setting);
    for (auto _ : state)
        w.cmdBt[buttonIndex]->click();
    state.counters["pixels"] = double(kPhotoSize.width()) * kPhotoSize.height();
    state.counters["peak_rss_MB"] = peakResidentMB();
}

void BM_FindPixel_Mono(benchmark::State& state)
{
    search(state, 1, kStartUp);
}
void BM_FindPixel_Mono_Range2(benchmark::State& state)
{
    search(state, 1, kRealistic);
}
void BM_FindPixel_LowSaturation(benchmark::State& state)
{
    search(state, 5, kStartUp);
}
void BM_FindPixel_LowSaturation_10_Check0(benchmark::State& state)
{
    search(state, 5, kRealistic);
}

// The first search after Open: the working box's picture is set again first.
void BM_FindPixel_Mono_FirstAfterOpen(benchmark::State& state)
{
    frmMain& w = window();
    apply(w, kStartUp);
    for (auto _ : state) {
        state.PauseTiming();
        w.PicPhoto->setPicture(w.PicOrg->picture());
        state.ResumeTiming();
        w.cmdBt[1]->click();
    }
}

// The marks of the low-saturation search with the realistic settings, built once.
const MarkTable& realisticTable()
{
    static const SearchSettings setting{0, kRealistic.colourRange, kRealistic.threshold,
                                        kRealistic.checkZero};
    static const MarkTable table([](int r, int g, int b) { return markFor(setting, r, g, b); });
    return table;
}

// The classifying kernel alone over the whole photo, row by row into a one-byte plane, on one
// thread: argument 0 the full table, 1 the bounds one pixel at a time, 2 the bounds with AVX2;
// the low-saturation search with the realistic settings.
void BM_Classify(benchmark::State& state)
{
    const MarkClassifier classifier(realisticTable(), ClassifyPath(state.range(0)));
    if (int(classifier.path()) != state.range(0)) {
        state.SkipWithError("this path is not available here");
        return;
    }
    std::vector<MarkTable::Code> codes(size_t(kPhotoSize.width()) * kPhotoSize.height());
    for (auto _ : state) {
        classifyArea(photo(), photo().rect(), classifier, codes.data(), kPhotoSize.width());
        benchmark::DoNotOptimize(codes.data());
    }
}

// The worker a search starts, alone: the same kernel, in the worker's bands of columns, on its
// thread; timed until its last column is finished.
void BM_ClassifyAhead(benchmark::State& state)
{
    const MarkClassifier classifier(realisticTable());
    std::vector<MarkTable::Code> codes(size_t(kPhotoSize.width()) * kPhotoSize.height());
    for (auto _ : state) {
        ClassifyAhead ahead(photo(), kPhotoSize, classifier, codes.data(), kPhotoSize.width());
        while (!ahead.waitForColumn(kPhotoSize.width() - 1, std::chrono::milliseconds(100))) {
        }
        benchmark::DoNotOptimize(codes.data());
    }
}

// Opening a 24-megapixel JPEG (the photo above, written at quality 92), before any search.
void BM_LoadPicture(benchmark::State& state)
{
    static const QString path = [] {
        const QString file = QDir::temp().filePath(QStringLiteral("tintwise_bench_photo.jpg"));
        photo().save(file, "JPG", 92);
        return file;
    }();
    for (auto _ : state) {
        LoadedPicture loaded = LoadPicture(path);
        benchmark::DoNotOptimize(loaded.image.constBits());
    }
}

// The part of a scan that is neither reading nor marking: a column's refresh and the yield, for
// every column, with the first columns (those in view) really repainted. Argument 0: a refresh
// and a full yield each column; 1: paced as the search paces them (RepaintPacer, EventYield).
void BM_RefreshAndYieldPerColumn(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    frmMain& w = window();
    PictureBox& box = *w.PicPhoto;
    const bool paced = state.range(0) != 0;
    for (auto _ : state) {
        RepaintPacer repaints(box);
        EventYield events;
        for (int x = 0; x < kPhotoSize.width(); ++x) {
            box.hDC()->markDirty(QRect(x, 0, 1, kPhotoSize.height()));
            if (!paced) {
                box.Refresh();
                DoEvents();
                continue;
            }
            const Clock::time_point now = Clock::now();
            repaints.refresh(now);
            events.yield(now);
        }
        if (paced) {
            repaints.refreshNow(Clock::now());
            events.yieldNow(Clock::now());
        }
    }
}

// The same pixels as OpenCV sees them: 3-channel BGR, converted to HSV and thresholded on a
// low-saturation band, on one thread, into output buffers kept from one call to the next.
// Argument: the upper saturation bound in OpenCV's 0..255 scale (51: 20 %, 26: 10 %).
void BM_OpenCV_CvtColorInRange(benchmark::State& state)
{
    cv::setNumThreads(1);
    const QImage& picture = photo();
    const cv::Mat bgra(picture.height(), picture.width(), CV_8UC4,
                       const_cast<uchar*>(picture.constBits()), size_t(picture.bytesPerLine()));
    cv::Mat bgr, hsv, mask;
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    const double upper = double(state.range(0));
    cv::cvtColor(bgr, hsv, cv::COLOR_BGR2HSV); // warm: the outputs exist before timing starts
    cv::inRange(hsv, cv::Scalar(0, 0, 0), cv::Scalar(180, upper, 255), mask);
    for (auto _ : state) {
        cv::cvtColor(bgr, hsv, cv::COLOR_BGR2HSV);
        cv::inRange(hsv, cv::Scalar(0, 0, 0), cv::Scalar(180, upper, 255), mask);
        benchmark::DoNotOptimize(mask.data);
    }
}

} // namespace

BENCHMARK(BM_FindPixel_Mono)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_FindPixel_Mono_Range2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_FindPixel_Mono_FirstAfterOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindPixel_LowSaturation)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_FindPixel_LowSaturation_10_Check0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK(BM_Classify)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ClassifyAhead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefreshAndYieldPerColumn)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("paced")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OpenCV_CvtColorInRange)->Arg(51)->Arg(26)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
