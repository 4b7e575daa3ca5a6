// SPDX-License-Identifier: MIT
#pragma once
// Reading a picture file into a 32-bit picture, from any thread (no widget, no QPixmap).
//
// What opens: JPEG (decoded with libjpeg, Exif orientation applied, CMYK converted), PNG (decoded
// with libpng, every colour type, bit depth and interlacing, transparency ignored) and BMP (by a
// decoder of its own, run-length BMPs included), recognised by their content whatever the file
// name says. Only regular files are opened; named pipes, devices and folders are refused unread.
//
// Every refusal comes back as a Failure with the figures it concerns, never as a text: each
// program words its own messages. A file that opens only in part comes back with its picture and
// a Damage; whatever the file does not supply is kMissingPixelColour, in every format. What Qt's
// readers and QImage say while a file is read (their qWarning) is kept off the standard error, on
// whichever thread reads: the result says what is wrong (QtMessageCatch.h).
#include "picturefile/PictureFailure.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace picturefile {

// Mid gray: what libjpeg makes of the part of a JPEG it could not decode, and so the colour of
// every pixel a damaged file lacks, BMP and PNG included.
constexpr QRgb kMissingPixelColour = 0xff808080;

// A progressive JPEG from a camera or an editor has fewer than 20 scans; more than this many is
// refused, because every scan is another pass over the whole picture.
constexpr int kMaxJpegScans = 100;

// libjpeg's own working memory for one file (the coefficient buffer of a progressive file): enough
// for the largest picture a program's size limits let through, 3 components without subsampling
// at 2 bytes a sample. A file that needs more is refused (Failure::DecoderOutOfMemory).
constexpr qint64 kMaxJpegDecoderBytes = qint64(2) * 1024 * 1024 * 1024;

enum class PictureFormat { Unknown, Jpeg, Png, Bmp };

// How a picture that opened is damaged.
enum class Damage {
    None,
    JpegData,      // libjpeg stepped over damaged or missing data; `detail` has its first warning
    MissingRows,   // a BMP cut short: `suppliedRows` of `height` rows are in the file
    MissingPixels, // a run-length BMP that leaves `missingPixels` pixels out, or a palette PNG
                   // whose `missingPixels` pixels name entries its palette lacks
};

// The largest picture a program takes, checked from the header before any pixel is allocated.
struct PictureLimits {
    int maxSide = 0;      // pixels on either side
    qint64 maxPixels = 0; // width x height
};

// Told of a JPEG's pixels as the decoder finishes them, a few rows at a time, while they are still
// in the processor's cache: rows[0] to rows[count - 1] each hold `width` pixels in the colours of
// the picture returned. Under an Exif orientation that keeps rows as rows (1 to 4) they are rows
// of that picture, already mirrored where it says so; under one that turns it (5 to 8) they are
// the rows as stored, which become its columns. Called on the decoding thread, and only for JPEG
// files; it must not throw. What it says through Qt's messages is the read's, kept off the
// standard error as the reader's own is.
using RowsDecoded = std::function<void(const QRgb* const* rows, int count, int width)>;

struct PictureFile {
    QImage image; // Format_RGB32, upright; null when the file gave no picture
    PictureFormat format = PictureFormat::Unknown;

    Failure failure = Failure::None;
    qint64 width = 0; // the size in question: declared (InvalidSize), upright (otherwise)
    qint64 height = 0;
    int systemError = 0;                      // errno, for the failures that come from the system
    SpecialFile special = SpecialFile::Other; // NotRegularFile: what it is instead
    QString detail; // the decoder's own text, or the name of an unsupported format

    // Bits per channel of the file's samples when above 8 (a 16-bit PNG; a BMP whose widest bit
    // field has that many): `image` holds its 8-bit reduction, each sample v of 0 to max (65535
    // for 16 bits) taken to the nearest of 0 to 255, that is (v * 255 + max / 2) / max in whole
    // numbers; a half cannot occur. 8 otherwise.
    int channelBits = 8;

    // From a size read of a JPEG: the bytes libjpeg's coefficient buffer takes while the file is
    // read, besides `image` (a progressive or multi-scan file holds every coefficient of the
    // picture, 2 bytes a sample); 0 for a file decoded row by row, and for PNG and BMP.
    qint64 decoderBytes = 0;

    Damage damage = Damage::None;
    int damageCount = 0; // JpegData: how many problems libjpeg reported
    qint64 suppliedRows = 0;
    qint64 missingPixels = 0;

    bool ok() const { return !image.isNull(); }
};

// Decodes the picture in the file at `path`, refusing it when it exceeds `limits`.
PictureFile ReadPictureFile(const QString& path, const PictureLimits& limits);
// The same for a file named by its bytes as the system takes them (see OpenRegularFile).
PictureFile ReadPictureFile(const QByteArray& nativePath, const PictureLimits& limits);

// A picture file read in two steps, so that the caller can choose the memory of its pixels once
// their size is known and the file has passed every check that comes before them: for a JPEG the
// headers, the size, the scan count and every scan of a progressive file (see JpegDecoding). PNG
// and BMP files are read whole in the first step, into memory the readers take. The steps may run
// on different threads, one after the other; ReadPictureFile is both at once.
class PictureReading {
public:
    // The first step for the file at `nativePath`. A JPEG's bytes, as they are read, are appended
    // to `bytesRead` when it is given (left empty when there was no room for them); it must
    // outlive this object.
    static PictureReading file(const QByteArray& nativePath, const PictureLimits& limits,
                               QByteArray* bytesRead = nullptr);
    static PictureReading file(const QString& path, const PictureLimits& limits,
                               QByteArray* bytesRead = nullptr);
    // The first step for a picture in memory.
    static PictureReading bytes(const QByteArray& bytes, const PictureLimits& limits);

    PictureReading();
    ~PictureReading();
    PictureReading(PictureReading&&) noexcept;
    PictureReading& operator=(PictureReading&&) noexcept;

    // True when a JPEG waits for the memory of its pixels; false when the reading is over (a
    // refusal, or a PNG or BMP read whole).
    bool needsPixels() const;
    // The upright size of the pixels, while needsPixels(); its format is Format_RGB32.
    QSize size() const;
    // The second step: every pixel written into `pixels` (an image of size() in Format_RGB32;
    // any other, a null one included, is a picture that cannot be held). Without needsPixels(),
    // the result of the first step. A JPEG's rows are handed to `rowsDecoded`, when one is given,
    // as they are decoded.
    PictureFile finish(QImage pixels, const RowsDecoded& rowsDecoded = {});
    // The same into fresh memory (on large pages where the system allows).
    PictureFile finish();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// Reads no more than the headers: on success `width` and `height` hold the upright size, `format`
// the kind of file and, for a JPEG, `decoderBytes` its decoder's memory; `image` stays null. No
// size limit applies.
PictureFile ReadPictureFileSize(const QString& path);
// The same for a file named by its bytes as the system takes them.
PictureFile ReadPictureFileSize(const QByteArray& nativePath);

// The same two for a picture already in memory: everything after the checks that a path names a
// regular file runs exactly as for a file.
PictureFile ReadPictureBytes(const QByteArray& bytes, const PictureLimits& limits);
PictureFile ReadPictureBytesSize(const QByteArray& bytes);

// Failure::None when a picture of width x height may be opened under `limits`, else InvalidSize
// (a side not above zero) or TooLarge.
Failure CheckPictureSize(qint64 width, qint64 height, const PictureLimits& limits);

} // namespace picturefile
