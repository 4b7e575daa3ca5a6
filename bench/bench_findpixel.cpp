// SPDX-License-Identifier: MIT
// The two searches on a 24-megapixel photograph, end to end as a user runs them (a window of the
// design size whose viewport shows part of the picture, a refresh and a yield after every column),
// next to OpenCV's single-threaded cvtColor(BGR2HSV) + inRange over the same pixels.
//
// The picture is the JPEG named by TINTWISE_BENCH_PHOTO, scaled to 6000x4000 if it has another
// size; without it a photo-like picture is generated (gradients, texture and gray areas).
//
//   QT_QPA_PLATFORM=offscreen bench_findpixel [--benchmark_repetitions=5]
#include "Application.h"
#include "PictureLoading.h"
#include "frmMain.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <sys/resource.h>

namespace {

constexpr QSize kPhotoSize(6000, 4000);

QImage generatedPhoto()
{
    QImage photo(kPhotoSize, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int noise = random.bounded(-6, 7);
            int r = (x * 255) / photo.width(), g = (y * 255) / photo.height(), b = (r + g) / 2;
            if ((x / 500 + y / 500) % 3 == 0) // neutral patches: walls, sky, shadows
                r = g = b = (x + y) % 256;
            line[x] = qRgb(std::clamp(r + noise, 0, 255), std::clamp(g + noise, 0, 255),
                           std::clamp(b + noise / 2, 0, 255));
        }
    }
    return photo;
}

const QImage& photo()
{
    static const QImage picture = [] {
        const QByteArray path = qgetenv("TINTWISE_BENCH_PHOTO");
        if (!path.isEmpty()) {
            LoadedPicture loaded = LoadPicture(QString::fromLocal8Bit(path));
            if (loaded.ok())
                return loaded.image.size() == kPhotoSize
                           ? loaded.image
                           : loaded.image.scaled(kPhotoSize, Qt::IgnoreAspectRatio,
                                                 Qt::SmoothTransformation);
        }
        return generatedPhoto();
    }();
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

void search(benchmark::State& state, int buttonIndex)
{
    frmMain& w = window();
    for (auto _ : state)
        w.cmdBt[buttonIndex]->click();
    state.counters["pixels"] = double(kPhotoSize.width()) * kPhotoSize.height();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_FindPixel_Mono(benchmark::State& state) { search(state, 1); }

// The first search after Open also pays for the working box's own copy of the picture.
void BM_FindPixel_Mono_FirstAfterOpen(benchmark::State& state)
{
    frmMain& w = window();
    for (auto _ : state) {
        state.PauseTiming();
        w.PicPhoto->setPicture(w.PicOrg->picture());
        state.ResumeTiming();
        w.cmdBt[1]->click();
    }
}
void BM_FindPixel_LowSaturation(benchmark::State& state) { search(state, 5); }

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
// every column, with the first columns (those in view) really repainted.
void BM_RefreshAndYieldPerColumn(benchmark::State& state)
{
    frmMain& w = window();
    PictureBox& box = *w.PicPhoto;
    for (auto _ : state) {
        for (int x = 0; x < kPhotoSize.width(); ++x) {
            box.hDC()->markDirty(QRect(x, 0, 1, kPhotoSize.height()));
            box.Refresh();
            DoEvents();
        }
    }
}

// The same pixels as OpenCV sees them: 3-channel BGR, converted to HSV and thresholded on a
// low-saturation band, on one thread.
void BM_OpenCV_CvtColorInRange(benchmark::State& state)
{
    cv::setNumThreads(1);
    const QImage& picture = photo();
    const cv::Mat bgra(picture.height(), picture.width(), CV_8UC4,
                       const_cast<uchar*>(picture.constBits()), size_t(picture.bytesPerLine()));
    cv::Mat bgr, hsv, mask;
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    for (auto _ : state) {
        cv::cvtColor(bgr, hsv, cv::COLOR_BGR2HSV);
        cv::inRange(hsv, cv::Scalar(0, 3, 0), cv::Scalar(180, 51, 255), mask);
        benchmark::DoNotOptimize(mask.data);
    }
}

} // namespace

BENCHMARK(BM_FindPixel_Mono)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindPixel_Mono_FirstAfterOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindPixel_LowSaturation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefreshAndYieldPerColumn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCV_CvtColorInRange)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
