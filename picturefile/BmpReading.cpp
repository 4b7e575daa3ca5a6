// SPDX-License-Identifier: MIT
// BMP files: what the headers say (BmpLayout) settles the size and the kind of file before any
// pixel is allocated; then the pixels are decoded straight into the picture, every one of them
// written, those the file does not supply in gray.
//
// Memory: the picture (4 bytes a pixel) and, besides it, one bounded piece of the file (256 KiB,
// or one stored row where a row is longer; 64 KiB for run-length data), the palette and the
// tables of a file's masks (at most 192 KiB).
#include "picturefile/BmpReading.h"

#include "picturefile/BmpColours.h"
#include "picturefile/BmpLayout.h"
#include "picturefile/BmpRows.h"
#include "picturefile/BmpRunLength.h"
#include "picturefile/LargeImage.h"
#include "picturefile/PictureSource.h"

#include <cerrno>
#include <vector>

namespace picturefile {
namespace {

// The checks every BMP passes before its pixels are read, also for the size alone.
PictureFile checkHeader(const BmpLayout& layout)
{
    PictureFile result;
    result.format = PictureFormat::Bmp;
    if (!layout.valid) {
        result.failure = Failure::DamagedHeader;
    } else if (!layout.sizeValid) {
        result.failure = Failure::InvalidSize;
        result.width = layout.declaredWidth;
        result.height = layout.declaredHeight;
    } else {
        result.width = layout.width;
        result.height = layout.height;
        if (!layout.supported)
            result.failure = Failure::UnsupportedBmpKind;
    }
    return result;
}

PictureFile cannotRead(PictureFile result, int error)
{
    result.failure = Failure::CannotRead;
    result.systemError = error;
    return result;
}

} // namespace

PictureFile ReadBmpSize(const uchar* head, qint64 headSize, qint64 fileSize)
{
    return checkHeader(InspectBmp(head, headSize, fileSize));
}

PictureFile ReadBmp(const PictureSource& source, const uchar* head, qint64 headSize,
                    const PictureLimits& limits)
{
    const BmpLayout layout = InspectBmp(head, headSize, source.size());
    PictureFile result = checkHeader(layout);
    if (result.failure != Failure::None)
        return result;
    result.failure = CheckPictureSize(layout.width, layout.height, limits);
    if (result.failure != Failure::None)
        return result;
    if (layout.runLength ? layout.dataBytes == 0 : layout.rowsInFile == 0) {
        result.failure = Failure::NoPixelData;
        return result;
    }

    BmpPalette palette{};
    if (layout.bits <= 8) {
        // The palette lies before the pixel data, inside the file as it was measured.
        std::vector<uchar> entries(std::size_t(layout.paletteSize)
                                   * std::size_t(layout.paletteEntryBytes));
        const qint64 got =
            source.readAt(entries.data(), qint64(entries.size()), layout.paletteStart);
        if (got < 0)
            return cannotRead(std::move(result), errno);
        if (got < qint64(entries.size())) {
            result.failure = Failure::NoPixelData; // the file is shorter now
            return result;
        }
        palette = BmpPaletteColours(entries.data(), layout);
    }

    QImage image =
        allocateOnLargePages(QSize(int(layout.width), int(layout.height)), QImage::Format_RGB32);
    if (image.isNull()) {
        result.failure = Failure::NotEnoughMemory;
        return result;
    }
    if (layout.runLength) {
        const BmpRunLengthRead read = DecodeBmpRunLength(source, layout, palette, image);
        if (read.error != 0)
            return cannotRead(std::move(result), read.error);
        if (read.missingPixels == layout.width * layout.height) {
            result.failure = Failure::NoPixelData;
            return result;
        }
        if (read.missingPixels > 0) {
            result.damage = Damage::MissingPixels;
            result.missingPixels = read.missingPixels;
        }
    } else {
        const BmpRowsRead read = DecodeBmpRows(source, layout, palette, image);
        if (read.error != 0)
            return cannotRead(std::move(result), read.error);
        if (read.rows == 0) {
            result.failure = Failure::NoPixelData; // the file is shorter now
            return result;
        }
        if (read.rows < layout.height) {
            result.damage = Damage::MissingRows;
            result.suppliedRows = read.rows;
        }
        // Samples wider than 8 bits are read as their 8-bit reduction.
        if (const int widest = BmpWidestChannel(layout.masks); widest > 8)
            result.channelBits = widest;
    }
    result.image = std::move(image);
    return result;
}

} // namespace picturefile
