// SPDX-License-Identifier: MIT
// Bitmap objects: loading, the header-only size query, copying out and discarding.
#include "cindral/engine/Bitmaps.h"

#include "cindral/engine/EngineFiles.h"
#include "cindral/engine/RunTime.h"
#include "picturefile/SizeText.h"

#include <QCoreApplication>
#include <QFile>

#include <climits>
#include <mutex>
#include <unordered_map>

namespace rt {
namespace {

// One mutex guards both the map and the counter, so an ID and its entry always come into being
// together. Entries are shared pointers to const bitmaps: a caller that has fetched one can go on
// reading its pixels without the lock, even after the ID is discarded.
struct BitmapTable {
    std::mutex mutex;
    std::unordered_map<int32_t, std::shared_ptr<const Bitmap>> bitmaps;
    int32_t nextId = 1;
};

BitmapTable& Table()
{
    // Allocated once and never deleted, so the table stays usable for calls that come while static
    // objects are being destroyed at exit.
    static BitmapTable* table = new BitmapTable;
    return *table;
}

struct Text {
    // Sets the translation context, so the messages of this file are looked up under EngineFiles
    // rather than under a name of their own.
    Q_DECLARE_TR_FUNCTIONS(EngineFiles)
};

// Why the last load or query on this thread failed or found damage, as GetLastBitmapError hands
// it out.
thread_local QByteArray tLastError;

// Keeps the reason of the call that is ending; returns its status.
int32_t Finish(int32_t status, const QString& reason)
{
    // Replaced on success too, so the reason of an earlier failure does not linger.
    tLastError = reason.toUtf8();
    return status;
}

} // namespace

std::shared_ptr<const Bitmap> FindBitmap(int32_t bitmapId)
{
    BitmapTable& t = Table();
    std::lock_guard lock(t.mutex);
    // The pointer is copied while the lock is held; that copy keeps the bitmap alive once the lock
    // is gone.
    auto it = t.bitmaps.find(bitmapId);
    return it == t.bitmaps.end() ? nullptr : it->second;
}

} // namespace rt

using namespace rt;

// Loads a picture and hands out a new ID for it. A negative status means failure and leaves
// *bitmapId untouched; a damaged picture is still stored, and its status says so.
int32_t GetBitmapFromFile(const char* fileName, int32_t* bitmapId)
{
    if (!fileName || !bitmapId)
        return Finish(kRtErrBadArgument, Text::tr("no file name was given"));
    // Reading and decoding happen before the table is locked, so a slow file does not hold up
    // other threads.
    picturefile::PictureFile picture =
        picturefile::ReadPictureFile(QFile::decodeName(fileName), EnginePictureLimits());
    QString reason;
    const int32_t loaded = PictureFileStatus(picture, reason);
    if (loaded < 0)
        return Finish(loaded, reason);
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->image = std::move(picture.image);
    bitmap->damaged = loaded == kBitmapDamaged;

    BitmapTable& t = Table();
    std::lock_guard lock(t.mutex);
    // IDs are not reused after a discard. Stopping here keeps the increment below from
    // overflowing.
    if (t.nextId == INT32_MAX)
        return Finish(kRtErrOutOfMemory, Text::tr("too many bitmaps were loaded"));
    const int32_t id = t.nextId++;
    t.bitmaps.emplace(id, std::move(bitmap));
    *bitmapId = id;
    return Finish(loaded, reason);
}

// Writes the outputs only on success; each may be null if the caller does not want it.
int32_t QueryBitmapFile(const char* fileName, int32_t* width, int32_t* height, int64_t* dataBytes)
{
    if (!fileName)
        return Finish(kRtErrBadArgument, Text::tr("no file name was given"));
    const picturefile::PictureFile header =
        picturefile::ReadPictureFileSize(QFile::decodeName(fileName));
    QString reason;
    if (const int32_t status = PictureFileStatus(header, reason); status < 0)
        return Finish(status, reason);
    if (width)
        *width = static_cast<int32_t>(header.width);
    if (height)
        *height = static_cast<int32_t>(header.height);
    if (dataBytes)
        *dataBytes = picturefile::PixelBytes(header.width, header.height);
    return Finish(0, reason);
}

const char* GetLastBitmapError()
{
    // Points into this thread's own buffer, so it holds only until the next load or query on the
    // same thread.
    return tLastError.constData();
}

int32_t GetBitmapInfo(int32_t bitmapId, int32_t* colorTableSize, int32_t* bitmapDataSize,
                      int32_t* maskSize)
{
    std::shared_ptr<const Bitmap> b = FindBitmap(bitmapId);
    if (!b)
        return kRtErrBadBitmap;
    if (colorTableSize)
        *colorTableSize = 0;
    if (bitmapDataSize)
        *bitmapDataSize = static_cast<int32_t>(b->image.sizeInBytes());
    if (maskSize)
        *maskSize = 0;
    return 0;
}

int32_t GetBitmapData(int32_t bitmapId, int32_t* bytesPerRow, int32_t* pixelDepth, int32_t* width,
                      int32_t* height, int32_t*, unsigned char* bits, unsigned char*)
{
    std::shared_ptr<const Bitmap> b = FindBitmap(bitmapId);
    if (!b)
        return kRtErrBadBitmap;
    const QImage& image = b->image;
    if (bytesPerRow)
        *bytesPerRow = static_cast<int32_t>(image.bytesPerLine());
    if (pixelDepth)
        *pixelDepth = 32;
    if (width)
        *width = image.width();
    if (height)
        *height = image.height();
    // The caller's buffer must hold sizeInBytes, the figure GetBitmapInfo reports: 1920 x 1080
    // pixels need 8294400 bytes. With null bits the call only reports the layout.
    if (bits && !image.isNull())
        memcpy(bits, image.constBits(), static_cast<size_t>(image.sizeInBytes()));
    return 0;
}

int32_t DiscardBitmap(int32_t bitmapId)
{
    BitmapTable& t = Table();
    std::lock_guard lock(t.mutex);
    // Drops the table's reference only; a second discard of the same ID returns kRtErrBadBitmap.
    return t.bitmaps.erase(bitmapId) ? 0 : kRtErrBadBitmap;
}
