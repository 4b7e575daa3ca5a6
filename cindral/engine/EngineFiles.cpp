// SPDX-License-Identifier: MIT
// The engine's codes and texts for files and pictures that cannot be read. Each text is a clause
// that goes after a colon: no capital, no full stop, the decoder's own words in parentheses.
#include "cindral/engine/EngineFiles.h"

#include "cindral/engine/RunTime.h"
#include "picturefile/RegularFile.h"
#include "picturefile/SizeText.h"

#include <QCoreApplication>

#include <climits>

namespace rt {
namespace {

/*
    TRANSLATOR EngineFiles

    Why a file or picture cannot be read, or what is wrong with a damaged one. Each text is a clause
    that the program puts after a colon ("“photo.jpg” cannot be opened: %1."): no capital letter,
    no full stop.
*/
struct Text {
    // Gives Text a static tr() with the translation context EngineFiles, so that plain functions
    // outside any QObject can translate. Existing translations are looked up under that context,
    // so another name here would leave them unfound.
    Q_DECLARE_TR_FUNCTIONS(EngineFiles)
};

using picturefile::Damage;
using picturefile::Failure;
using picturefile::PictureFile;
using picturefile::PictureFormat;

// The system's words for an errno value, or the decoder's own when it gave some.
QString systemText(const PictureFile& file)
{
    // ReadEngineFile does not fill in detail, so its failures are worded from systemError.
    return file.detail.isEmpty() ? picturefile::SystemErrorText(file.systemError) : file.detail;
}

// Turns a failure into its status code and writes the reason into error. ReadEngineFile and
// PictureFileStatus share it, so both word the same failure alike.
int32_t failureStatus(const PictureFile& file, QString& error)
{
    // There is no default label, so a compiler that checks enum switches can point out a Failure
    // without a case. Such a value leaves the switch and gets the general text at the end.
    switch (file.failure) {
    case Failure::None:
        // error keeps what it held before, so callers must go by the returned code and not by an
        // empty text.
        return 0;
    case Failure::NoPath:
        error = Text::tr("no file name was given");
        return kRtErrBadArgument;
    case Failure::Missing:
        error = Text::tr("the file does not exist");
        return kRtErrFileNotFound;
    case Failure::CannotExamine:
    case Failure::CannotOpen:
    case Failure::CannotRead:
        //: %1 is the system's or the decoder's own words.
        error = Text::tr("the file cannot be read (%1)").arg(systemText(file));
        return kRtErrFileRead;
    case Failure::NotRegularFile:
        error = Text::tr("it is not a regular file, so it was not read");
        return kRtErrNotRegularFile;
    case Failure::Empty:
        error = Text::tr("the file is empty");
        return kRtErrUnsupportedFormat;
    case Failure::UnknownFormat:
        // detail goes straight after "it is", so it has to read as a noun phrase there.
        error = file.detail.isEmpty()
                    ? Text::tr("it is not a BMP, JPG or PNG picture")
                    : Text::tr("it is %1, and only BMP, JPG and PNG pictures are read")
                          .arg(file.detail);
        return kRtErrUnsupportedFormat;
    // Any format other than Png is worded as BMP here.
    case Failure::DamagedHeader:
        error = file.format == PictureFormat::Png ? Text::tr("its PNG header is damaged")
                                                  : Text::tr("its BMP header is damaged");
        return kRtErrDecode;
    case Failure::InvalidSize:
        error = Text::tr("its header declares an invalid size, %1 x %2 pixels")
                    .arg(file.width)
                    .arg(file.height);
        return kRtErrDecode;
    case Failure::UnsupportedBmpKind:
        error =
            Text::tr("it is a kind of BMP that is not read (JPEG or PNG inside, or an unusual bit "
                     "depth)");
        return kRtErrUnsupportedFormat;
    // Only PictureFileStatus gets here with this failure: ReadEngineFile answers it earlier,
    // because its limit counts the bytes of the file and not those of the decoded pixels.
    case Failure::TooLarge:
        // One arg() call with four strings fills all the places in a single pass, so an inserted
        // text is never searched for further place markers. That overload takes strings only,
        // hence QString::number.
        error =
            Text::tr("its %1 x %2 pixels would take %3, and at most %4 of pixels are read")
                .arg(QString::number(file.width), QString::number(file.height),
                     picturefile::DataSizeText(picturefile::PixelBytes(file.width, file.height)),
                     picturefile::DataSizeText(kMaxPixelBytes));
        return kRtErrTooLarge;
    case Failure::NoPixelData:
        error = Text::tr("the file holds none of the pixels its header promises");
        return kRtErrDecode;
    case Failure::TooManyScans:
        error =
            Text::tr("it has more than %1 progressive scans, and decoding it could take very long")
                .arg(picturefile::kMaxJpegScans);
        return kRtErrDecode;
    case Failure::NotEnoughMemory:
    case Failure::DecoderOutOfMemory:
        // The size is named only when a positive width is known; without one the text speaks of
        // the picture in general.
        error = file.width > 0 ? Text::tr("there is not enough memory for its %1 x %2 pixels")
                                     .arg(file.width)
                                     .arg(file.height)
                               : Text::tr("there is not enough memory for the picture");
        return kRtErrOutOfMemory;
    case Failure::UnsupportedLayout:
    case Failure::DecoderStopped:
        error = Text::tr("its picture data cannot be decoded");
        return kRtErrDecode;
    case Failure::CutShort:
        error = Text::tr("the BMP file is cut short");
        return kRtErrDecode;
    case Failure::Undecodable:
        //: %1 is the decoder's own words.
        error = file.format == PictureFormat::Jpeg
                    ? (file.detail.isEmpty()
                           ? Text::tr("its JPG data cannot be decoded")
                           : Text::tr("its JPG data cannot be decoded (%1)").arg(file.detail))
                    : (file.detail.isEmpty()
                           ? Text::tr("its picture data cannot be decoded")
                           : Text::tr("its picture data cannot be decoded (%1)").arg(file.detail));
        return kRtErrDecode;
    }
    error = Text::tr("the picture cannot be read");
    return kRtErrDecode;
}

} // namespace

picturefile::PictureLimits EnginePictureLimits()
{
    // The byte limit becomes a pixel count at 4 bytes a pixel: 268,435,456 / 4 = 67,108,864, which
    // is exactly 8192 x 8192.
    return {INT_MAX, kMaxPixelBytes / 4};
}

int32_t ReadEngineFile(const QString& path, qint64 maxBytes, QByteArray& out, QString& error)
{
    picturefile::FileBytes file = picturefile::ReadRegularFile(path, maxBytes);
    // out is replaced on failure too, so a caller cannot count on its earlier content surviving.
    out = std::move(file.bytes);
    // Answered before failureStatus, whose text for this failure names a width, a height and
    // kMaxPixelBytes, none of which apply to a plain file.
    if (file.failure == Failure::TooLarge) {
        error = Text::tr("the file is larger than the %1 that are read")
                    .arg(picturefile::DataSizeText(maxBytes));
        return kRtErrTooLarge;
    }
    // Carries the file's failure to failureStatus. The format, size and detail keep their
    // defaults, so the reason rests on failure and systemError.
    PictureFile asPicture;
    asPicture.failure = file.failure;
    asPicture.systemError = file.systemError;
    asPicture.special = file.special;
    return failureStatus(asPicture, error);
}

int32_t PictureFileStatus(const PictureFile& file, QString& error)
{
    // A failure takes precedence: damage is looked at only for a picture that was read.
    if (!file.ok())
        return failureStatus(file, error);
    // The damaged cases set their text and break to the shared return at the end; an undamaged
    // picture returns at once and leaves error alone.
    switch (file.damage) {
    case Damage::None:
        return 0;
    case Damage::JpegData:
        //: %1 is the decoder's own words.
        error =
            file.detail.isEmpty()
                ? Text::tr("its JPG data are damaged, and what could not be decoded is shown gray")
                : Text::tr(
                      "its JPG data are damaged, and what could not be decoded is shown gray (%1)")
                      .arg(file.detail);
        break;
    case Damage::MissingRows:
        // With 60 supplied rows and an image 100 high, the text says "only 60 of its 100 rows".
        error =
            Text::tr("the file is damaged and holds only %1 of its %2 rows, so the missing rows "
                     "are shown gray")
                .arg(file.suppliedRows)
                .arg(file.image.height());
        break;
    case Damage::MissingPixels:
        // The total is multiplied as qint64 because two int sides can overflow an int: 50,000 x
        // 50,000 is 2,500,000,000, above 2,147,483,647.
        error = Text::tr("its run-length data are damaged and leave out %1 of its %2 pixels, which "
                         "are shown gray")
                    .arg(file.missingPixels)
                    .arg(qint64(file.image.width()) * file.image.height());
        break;
    }
    // A new Damage value needs its own text above, or it would arrive here with error unchanged.
    return kBitmapDamaged;
}

} // namespace rt
