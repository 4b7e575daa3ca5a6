// SPDX-License-Identifier: MIT
// Crafted picture files against both programs' loading: how long a hostile file holds the thread
// that opens it (cindral opens on its GUI thread). The many-scans file is a 1920 x 1080
// progressive JPEG whose last scan repeats until it has 3,000 scans; both programs must refuse it
// well within 0.3 s. Beside it, the same picture with as many scans as are allowed, which opens.
//
//   bench_picture_files [--benchmark_repetitions=5]
#include "cindral/engine/RunTime.h"
#include "testsupport/PictureFixtures.h"
#include "tintwise/marking/PictureLoading.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A 1920 x 1080 progressive JPEG of `scans` scans, written once into a temporary folder that lives
// as long as the process.
QByteArray progressivePath(int scans)
{
    static QTemporaryDir dir;
    QImage flat(1920, 1080, QImage::Format_RGB32);
    flat.fill(qRgb(90, 120, 150));
    const QByteArray bytes = picturefixtures::progressiveWithScans(scans, flat);
    const QString name = dir.filePath(QStringLiteral("scans-%1.jpg").arg(scans));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
    return QFile::encodeName(name);
}

// 3,000 scans: refused.
const QByteArray& manyScansPath()
{
    static const QByteArray path = progressivePath(3000);
    return path;
}

// As many scans as are allowed: the most work a 1080p JPEG can ask for.
const QByteArray& scanLimitPath()
{
    static const QByteArray path = progressivePath(picturefile::kMaxJpegScans);
    return path;
}

void BM_ManyScansJpeg_Tintwise(benchmark::State& state)
{
    const QString path = QFile::decodeName(manyScansPath());
    for (auto _ : state) {
        LoadedPicture loaded = LoadPicture(path);
        if (loaded.ok())
            state.SkipWithError("the many-scans file opened");
        benchmark::DoNotOptimize(loaded);
    }
}

void BM_ManyScansJpeg_Cindral(benchmark::State& state)
{
    const QByteArray& path = manyScansPath();
    for (auto _ : state) {
        int32_t id = 0;
        if (GetBitmapFromFile(path.constData(), &id) >= 0) {
            DiscardBitmap(id);
            state.SkipWithError("the many-scans file opened");
        }
    }
}

void BM_ScanLimitJpeg_Tintwise(benchmark::State& state)
{
    const QString path = QFile::decodeName(scanLimitPath());
    for (auto _ : state) {
        LoadedPicture loaded = LoadPicture(path);
        if (!loaded.ok())
            state.SkipWithError(qPrintable(loaded.error));
        benchmark::DoNotOptimize(loaded);
    }
}

void BM_ScanLimitJpeg_Cindral(benchmark::State& state)
{
    const QByteArray& path = scanLimitPath();
    for (auto _ : state) {
        int32_t id = 0;
        if (GetBitmapFromFile(path.constData(), &id) < 0)
            state.SkipWithError(GetLastBitmapError());
        DiscardBitmap(id);
    }
}

} // namespace

BENCHMARK(BM_ManyScansJpeg_Tintwise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ManyScansJpeg_Cindral)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanLimitJpeg_Tintwise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanLimitJpeg_Cindral)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
