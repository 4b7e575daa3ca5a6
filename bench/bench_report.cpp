// SPDX-License-Identifier: MIT
// tintwise-report's work on one 24-megapixel photo (6000 x 4000, BenchPhoto), part by part, on
// one thread: reading the JPEG, classifying and counting, the whole report of the file, and the
// same with the marked PNG and the mask written.
#include "bench/BenchPhoto.h"
#include "report/PictureReport.h"
#include "report/ReportSearch.h"
#include "tintwise/marking/PictureLoading.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const QSize kPhotoSize(6000, 4000);

// The photo lies in a temporary folder that QTemporaryDir deletes when the object is destroyed, so
// path is usable just as long as the PhotoFile lives.
struct PhotoFile {
    QTemporaryDir dir;
    QString path;
    PhotoFile()
    {
        path = dir.filePath(QStringLiteral("photo.jpg"));
        QImageWriter writer(path, "jpg");
        writer.setQuality(90);
        writer.write(benchPhoto(kPhotoSize));
    }
};

// The photo is encoded on the first call; later calls return the same object, which lasts until
// the process exits.
const PhotoFile& photoFile()
{
    static const PhotoFile file;
    return file;
}

const SearchSettings kLowSaturation{0, 0, 10, true};
const SearchSettings kMono{1, 2, 1, false};

void BM_ReadPhoto(benchmark::State& state)
{
    for (auto _ : state) {
        const LoadedPicture loaded = LoadPicture(photoFile().path);
        benchmark::DoNotOptimize(loaded.image.constBits());
    }
}
// Real time is wall-clock time, so waiting for the file counts as well as decoding.
BENCHMARK(BM_ReadPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClassifyAndCount(benchmark::State& state)
{
    // The benchmark's argument picks the search: 0 is kLowSaturation, 1 is kMono.
    const ReportSearch search(state.range(0) ? kMono : kLowSaturation);
    // Decoded ahead of the loop, so that the timing holds classification and counting alone.
    const QImage picture = LoadPicture(photoFile().path).image;
    // One row of codes, overwritten by each row of the picture and as long as the count passed to
    // classify.
    std::vector<MarkTable::Code> codes(size_t(picture.width()));
    for (auto _ : state) {
        // Starts at zero in each iteration; otherwise the counts would add up over the runs.
        std::array<qint64, 4> byCode{};
        for (int y = 0; y < picture.height(); ++y) {
            // The cast takes four bytes a pixel, so the loaded picture has to be in a 32-bit
            // format. Rows are fetched one by one because QImage may pad them.
            search.classifier().classify(reinterpret_cast<const QRgb*>(picture.constScanLine(y)),
                                         picture.width(), codes.data());
            ReportSearch::tally(codes.data(), picture.width(), byCode);
        }
        benchmark::DoNotOptimize(byCode);
    }
}
BENCHMARK(BM_ClassifyAndCount)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("mono")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReportPicture(benchmark::State& state)
{
    const ReportSearch search(kLowSaturation);
    // Has to outlive the loop: with argument 1 both output folders lie inside it, and with 0 the
    // outputs stay default and it goes unused.
    QTemporaryDir out;
    const PictureOutputs outputs =
        state.range(0)
            ? PictureOutputs{QFile::encodeName(out.filePath(QStringLiteral("marks"))), false,
                             QFile::encodeName(out.filePath(QStringLiteral("masks")))}
            : PictureOutputs{};
    const InputFile input{QFile::encodeName(photoFile().path), QByteArrayLiteral("photo")};
    for (auto _ : state) {
        const PictureReport report = reportPicture(input, search, outputs);
        if (report.failed())
            state.SkipWithError("the photo was not reported");
        benchmark::DoNotOptimize(report.counts);
    }
}
BENCHMARK(BM_ReportPicture)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("with_marks_and_mask")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Takes the benchmark library's own flags out of argv before anything runs.
    benchmark::Initialize(&argc, argv);
    photoFile(); // made before the first timing, not inside it
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
