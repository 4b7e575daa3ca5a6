// SPDX-License-Identifier: MIT
#include "report/PictureCost.h"

#include "tintwise/marking/PictureLoadingLimits.h"

#include <QFile>

#include <unistd.h>

#include <algorithm>

using picturefile::PictureFormat;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// What a picture's report takes whatever its size: libjpeg's tables and rows, a band of 16 rows
// for a picture that Exif turns (4 MiB at 65535 pixels a row), the row of mark codes, the
// thumbnail's cells and sums (under 1 MiB), the encoders' buffers, libpng's rows and the BMP
// decoder's read buffer and colour tables (under 1 MiB each).
constexpr qint64 kFixedBytes = 8 * kMiB;

// The number that follows `key` in `text` (that starts it, for an empty key), in units of `unit`
// bytes; -1 when there is none.
qint64 numberAfter(const QByteArray& text, const QByteArray& key, qint64 unit)
{
    const qsizetype at = key.isEmpty() ? 0 : text.indexOf(key);
    if (at < 0)
        return -1;
    bool ok = false;
    const qint64 number = text.mid(at + key.size())
                              .trimmed()
                              .split(' ')
                              .value(0)
                              .split('\n')
                              .value(0)
                              .toLongLong(&ok);
    return ok ? number * unit : -1;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The least room the memory limits of a control group and of those above it leave, from the
// group's path below `root` up: each group's limit less what it uses (the limit file holds "max"
// or a number far above any memory where there is none). -1 when no limit can be read.
qint64 roomUpFrom(const QString& root, QString group, const QString& limitFile,
                  const QString& usageFile)
{
    qint64 room = -1;
    for (;;) {
        const QString folder = root + group + QLatin1Char('/');
        const qint64 limit = numberAfter(contentOf(folder + limitFile), {}, 1);
        const qint64 used = numberAfter(contentOf(folder + usageFile), {}, 1);
        if (limit >= 0 && used >= 0) {
            const qint64 left = std::max<qint64>(0, limit - used);
            room = room < 0 ? left : std::min(room, left);
        }
        if (group.isEmpty())
            return room;
        group.truncate(std::max<qsizetype>(0, group.lastIndexOf(QLatin1Char('/'))));
    }
}

// The room this process's control group leaves, under cgroup v2 or the memory controller of v1;
// -1 when there is no limit or none can be read.
qint64 controlGroupRoom()
{
    qint64 room = -1;
    const auto least = [&room](qint64 found) {
        if (found >= 0)
            room = room < 0 ? found : std::min(room, found);
    };
    const QByteArrayList lines = contentOf(QStringLiteral("/proc/self/cgroup")).split('\n');
    for (const QByteArray& line : lines) {
        // hierarchy:controllers:path, v2's hierarchy 0 with no controllers named.
        const QByteArrayList fields = line.split(':');
        if (fields.size() < 3)
            continue;
        QString path = QString::fromLocal8Bit(line.mid(fields[0].size() + fields[1].size() + 2));
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        if (fields[0] == "0" && fields[1].isEmpty())
            least(roomUpFrom(QStringLiteral("/sys/fs/cgroup"), path, QStringLiteral("memory.max"),
                             QStringLiteral("memory.current")));
        else if (fields[1].split(',').contains("memory"))
            least(roomUpFrom(QStringLiteral("/sys/fs/cgroup/memory"), path,
                             QStringLiteral("memory.limit_in_bytes"),
                             QStringLiteral("memory.usage_in_bytes")));
    }
    return room;
}

} // namespace

qint64 pictureCost(const picturefile::PictureFile& header, const PictureOutputs& outputs,
                   int markColours)
{
    if (header.failure != picturefile::Failure::None
        || picturefile::CheckPictureSize(header.width, header.height, TintwisePictureLimits())
               != picturefile::Failure::None)
        return kFixedBytes;
    const qint64 pixels = header.width * header.height;
    // Bytes a pixel, in eighths (a 1-bit mask is one): the picture, Format_RGB32, 4 for every
    // reader, and what each reader takes beside it at its height:
    //   JPEG: nothing a pixel; a file of more than one scan holds libjpeg's coefficients of the
    //     whole picture, which the size read tells (decoderBytes: 3 bytes a pixel at 4:2:0, 6 at
    //     4:4:4, 8 for CMYK; refused above kMaxJpegDecoderBytes before it is taken);
    //   PNG (libpng) and BMP (our own decoder): nothing a pixel; both write their rows straight
    //     into the picture, through buffers of a few rows at most (within kFixedBytes).
    // Then what the outputs hold: a gray mask 1 more (two mark colours), a 1-bit mask 1/8; the
    // marks nothing, drawn into the picture as its rows are classified, and the encoders write
    // the files as they make them; the thumbnail nothing a pixel.
    qint64 eighths = 8 * 4;
    qint64 decoder = 0;
    switch (header.format) {
    case PictureFormat::Jpeg:
        decoder = std::min(header.decoderBytes, picturefile::kMaxJpegDecoderBytes);
        break;
    case PictureFormat::Png:
    case PictureFormat::Bmp:
    case PictureFormat::Unknown:
        break;
    }
    if (!outputs.maskFolder.isEmpty())
        eighths += markColours <= 1 ? 1 : 8;
    return pixels * eighths / 8 + decoder + kFixedBytes;
}

qint64 largestPictureCost(const PictureOutputs& outputs, int markColours)
{
    picturefile::PictureFile largest;
    largest.width = 16384;
    largest.height = kMaxPicturePixels / largest.width;
    largest.decoderBytes = picturefile::kMaxJpegDecoderBytes;
    qint64 cost = 0;
    for (const PictureFormat format :
         {PictureFormat::Jpeg, PictureFormat::Png, PictureFormat::Bmp}) {
        largest.format = format;
        cost = std::max(cost, pictureCost(largest, outputs, markColours));
    }
    return cost;
}

qint64 defaultMemoryBudget(qint64 available, qint64 largest)
{
    return std::max(available / 2, largest);
}

qint64 availableMemory()
{
    qint64 available = numberAfter(contentOf(QStringLiteral("/proc/meminfo")),
                                   QByteArrayLiteral("MemAvailable:"), 1024);
    if (available < 0) {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        available = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
    }
    const qint64 room = controlGroupRoom();
    return room >= 0 ? std::min(available, room) : available;
}
