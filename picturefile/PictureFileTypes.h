// SPDX-License-Identifier: MIT
#pragma once
// What reading a picture file gives back, and what it is given: the picture with its failure or
// damage, the limits, the allocator of a JPEG's pixels. The reader (PictureFile.h) and each of its
// decoders share them.
#include "picturefile/PictureFailure.h"
#include "picturefile/SourceFingerprint.h"

#include <QImage>
#include <QString>

#include <functional>

namespace picturefile {

// Mid gray: what libjpeg makes of the part of a JPEG it could not decode, and so the colour of
// every pixel a damaged file lacks, BMP included.
constexpr QRgb kMissingPixelColour = 0xff808080;

// A progressive JPEG from a camera or an editor has fewer than 20 scans; more than this many is
// refused, because every scan is another pass over the whole picture.
constexpr int kMaxJpegScans = 100;

enum class PictureFormat { Unknown, Jpeg, Png, Bmp };

// How a picture that opened is damaged.
enum class Damage {
    None,
    JpegData,      // libjpeg stepped over damaged or missing data; `detail` has its first warning
    MissingRows,   // a BMP cut short: `suppliedRows` of `height` rows are in the file
    MissingPixels, // a run-length BMP that leaves `missingPixels` pixels out
};

// The largest picture a program takes, checked from the header before any pixel is allocated.
struct PictureLimits {
    int maxSide = 0;      // pixels on either side
    qint64 maxPixels = 0; // width x height
};

// Failure::None when a picture of width x height may be opened under `limits`, else InvalidSize
// (a side not above zero) or TooLarge.
Failure CheckPictureSize(qint64 width, qint64 height, const PictureLimits& limits);

// Where a decoder puts a picture's pixels: an image of the size and format asked for, whose pixels
// the decoder then writes, every one; a null image when the memory is not there. Called once, from
// the decoding thread, and only for JPEG files: Qt's readers of PNG and BMP allocate their own.
// It must not throw.
using PixelAllocator = std::function<QImage(QSize size, QImage::Format format)>;

struct PictureFile {
    QImage image; // Format_RGB32, upright; null when the file gave no picture
    PictureFormat format = PictureFormat::Unknown;

    Failure failure = Failure::None;
    qint64 width = 0; // the size in question: declared (InvalidSize), upright (otherwise)
    qint64 height = 0;
    int systemError = 0;                      // errno, for the failures that come from the system
    SpecialFile special = SpecialFile::Other; // NotRegularFile: what it is instead
    QString detail; // the decoder's own text, or the name of an unsupported format

    SourceFingerprint source; // JPEG read from a file: the bytes the decoder read

    // Bits per channel of the file's samples when above 8 (a 16-bit PNG): `image` holds its
    // 8-bit reduction, each sample v of 0 to 65535 taken to the nearest of 0 to 255, that is
    // (v * 255 + 32767) / 65535 in whole numbers; a half cannot occur. 8 otherwise.
    int channelBits = 8;

    Damage damage = Damage::None;
    int damageCount = 0; // JpegData: how many problems libjpeg reported
    qint64 suppliedRows = 0;
    qint64 missingPixels = 0;

    bool ok() const { return !image.isNull(); }
};

} // namespace picturefile
