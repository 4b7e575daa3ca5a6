// SPDX-License-Identifier: MIT
#include "bench/BenchPhoto.h"

#include "tintwise/marking/PictureLoading.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>

namespace {

QImage generatedPhoto(QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    // The fixed seed makes every run generate the same picture for a given size, so timings stay
    // comparable.
    QRandomGenerator random(7);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int noise = random.bounded(-6, 7);
            int r = (x * 255) / photo.width(), g = (y * 255) / photo.height(), b = (r + g) / 2;
            // Tiles are 500 pixels square; x = 1200, y = 600 gives 2 + 1 = 3, a gray one. Blue
            // gets only half the noise below, so gray 100 with noise 6 becomes (106, 106, 103).
            if ((x / 500 + y / 500) % 3 == 0) // neutral patches: walls, sky, shadows
                r = g = b = (x + y) % 256;
            // Without the clamp, qRgb would keep only the low 8 bits: 255 + 6 = 261 would wrap to
            // 5.
            line[x] = qRgb(std::clamp(r + noise, 0, 255), std::clamp(g + noise, 0, 255),
                           std::clamp(b + noise / 2, 0, 255));
        }
    }
    return photo;
}

} // namespace

QImage benchPhoto(QSize size)
{
    const QByteArray path = qgetenv("TINTWISE_BENCH_PHOTO");
    if (!path.isEmpty()) {
        LoadedPicture loaded = LoadPicture(QString::fromLocal8Bit(path));
        // A picture that fails to load falls through to the generated one without a message.
        if (loaded.ok())
            return loaded.image.size() == size
                       ? loaded.image
                       : loaded.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return generatedPhoto(size);
}

double peakResidentMB(const QString& pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The value is in kB: "VmHWM: 204800 kB" yields 204800 / 1024 = 200.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}
