// SPDX-License-Identifier: MIT
// Crafted picture files against both programs' loading: how long a hostile file holds the thread
// that opens it (cindral opens on its GUI thread). The many-scans file is a 1920 x 1080
// progressive JPEG whose last scan repeats until it has 3,000 scans; both programs must refuse it
// well within 0.3 s. Beside it, the same picture with as many scans as are allowed, which opens.
// And BMP files through the picture reader: a 24-bit one of 6000 x 4000, and 2 MB of RLE8 data
// that make a picture of 16384 x 16384 (1 GiB), whose peak memory, the picture's and little more,
// the counter peak_rss_MiB shows when it runs alone (--benchmark_filter=RunLength).
//
//   bench_picture_files [--benchmark_repetitions=5]
#include "cindral/engine/RunTime.h"
#include "picturefile/PictureFile.h"
#include "testsupport/PictureFixtures.h"
#include "tintwise/marking/PictureLoading.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <sys/resource.h>

namespace {

// The temporary folder of the files below, as long as the process lives.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A 1920 x 1080 progressive JPEG of `scans` scans, written once.
QByteArray progressivePath(int scans)
{
    QTemporaryDir& dir = folder();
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

// A BMP of `width` x `height` pixels of `bits` and `compression` whose data are `rows` rows of
// `row` each, written once.
QString bmpPath(const char* name, int width, int height, int bits, quint32 compression,
                const QByteArray& palette, const QByteArray& row, int rows,
                const QByteArray& end = {})
{
    const QString path = folder().filePath(QString::fromLatin1(name));
    QFile file(path);
    const qint64 dataBytes = qint64(row.size()) * rows + end.size();
    bool written = file.open(QIODevice::WriteOnly)
                   && file.write(picturefixtures::bmpHeaderBytes(width, height, bits, compression,
                                                                 palette.size(), dataBytes))
                          > 0
                   && file.write(palette) == palette.size();
    for (int i = 0; written && i < rows; ++i)
        written = file.write(row) == row.size();
    if (!written || file.write(end) != end.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// 24 megapixels of 24 bits, stored bottom-up.
const QString& bmp24Path()
{
    static const QString path = [] {
        QByteArray row;
        for (int x = 0; x < 6000 * 3; ++x)
            row += char(x * 7 % 251);
        return bmpPath("photo-24.bmp", 6000, 4000, 24, 0, {}, row, 4000);
    }();
    return path;
}

// 16384 x 16384 in RLE8: each row runs of 255 pixels of one index, then the end of the row.
const QString& runLengthPath()
{
    static const QString path = [] {
        QVector<uint32_t> grays;
        for (uint32_t i = 0; i < 256; ++i)
            grays << i * 0x010101;
        QByteArray row;
        for (int x = 0; x < 16384; x += 255) {
            row += char(std::min(255, 16384 - x));
            row += char(x / 255);
        }
        row += QByteArray("\0\0", 2);
        return bmpPath("rle-16k.bmp", 16384, 16384, 8, 1, picturefixtures::bmpPalette(grays), row,
                       16384, QByteArray("\0\1", 2));
    }();
    return path;
}

void readBmp(benchmark::State& state, const QString& path)
{
    const picturefile::PictureLimits limits{65535, qint64(1) << 28};
    for (auto _ : state) {
        const picturefile::PictureFile file = picturefile::ReadPictureFile(path, limits);
        if (!file.ok() || file.damage != picturefile::Damage::None)
            state.SkipWithError("the BMP did not open whole");
        benchmark::DoNotOptimize(file.image.constBits());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024;
}

void BM_Bmp24Bit_6000x4000(benchmark::State& state)
{
    readBmp(state, bmp24Path());
}

void BM_RunLengthBmp_16384x16384(benchmark::State& state)
{
    readBmp(state, runLengthPath());
}

} // namespace

BENCHMARK(BM_ManyScansJpeg_Tintwise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ManyScansJpeg_Cindral)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanLimitJpeg_Tintwise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanLimitJpeg_Cindral)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bmp24Bit_6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RunLengthBmp_16384x16384)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
