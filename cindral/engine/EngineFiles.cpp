// SPDX-License-Identifier: MIT
// The engine's codes and texts for files and pictures that cannot be read. Each text is a clause
// that goes after a colon: no capital, no full stop, the decoder's own words in parentheses.
#include "EngineFiles.h"

#include "RegularFile.h"
#include "RunTime.h"
#include "SizeText.h"

#include <climits>

namespace rt {
namespace {

using picturefile::Damage;
using picturefile::Failure;
using picturefile::PictureFile;
using picturefile::PictureFormat;

std::string sizeText(const PictureFile& file)
{
    return std::to_string(file.width) + " x " + std::to_string(file.height) + " pixels";
}

// The system's words for an errno value, or the decoder's own when it gave some.
std::string systemText(const PictureFile& file)
{
    return (file.detail.isEmpty() ? picturefile::SystemErrorText(file.systemError) : file.detail)
        .toStdString();
}

// " (the decoder's words)", or nothing when it said nothing.
std::string inParentheses(const QString& words)
{
    return words.isEmpty() ? std::string() : " (" + words.toStdString() + ")";
}

int32_t failureStatus(const PictureFile& file, std::string& error)
{
    switch (file.failure) {
    case Failure::None:
        return 0;
    case Failure::NoPath:
        error = "no file name was given";
        return kRtErrBadArgument;
    case Failure::Missing:
        error = "the file does not exist";
        return kRtErrFileNotFound;
    case Failure::CannotExamine:
    case Failure::CannotOpen:
    case Failure::CannotRead:
        error = "the file cannot be read (" + systemText(file) + ")";
        return kRtErrFileRead;
    case Failure::NotRegularFile:
        error = "it is not a regular file, so it was not read";
        return kRtErrNotRegularFile;
    case Failure::Empty:
        error = "the file is empty";
        return kRtErrUnsupportedFormat;
    case Failure::UnknownFormat:
        error = file.detail.isEmpty()
            ? "it is not a BMP, JPG or PNG picture"
            : "it is " + file.detail.toStdString() + ", and only BMP, JPG and PNG pictures are read";
        return kRtErrUnsupportedFormat;
    case Failure::DamagedHeader:
        error = file.format == PictureFormat::Png ? "its PNG header is damaged"
                                                  : "its BMP header is damaged";
        return kRtErrDecode;
    case Failure::InvalidSize:
        error = "its header declares an invalid size, " + sizeText(file);
        return kRtErrDecode;
    case Failure::UnsupportedBmpKind:
        error = "it is a kind of BMP that is not read (JPEG or PNG inside, or an unusual bit depth)";
        return kRtErrUnsupportedFormat;
    case Failure::TooLarge:
        error = "its " + sizeText(file) + " would take "
            + picturefile::DataSizeText(picturefile::PixelBytes(file.width, file.height)).toStdString()
            + ", and at most " + picturefile::DataSizeText(kMaxPixelBytes).toStdString()
            + " of pixels are read";
        return kRtErrTooLarge;
    case Failure::NoPixelData:
        error = "the file holds none of the pixels its header promises";
        return kRtErrDecode;
    case Failure::TooManyScans:
        error = "it has more than " + std::to_string(picturefile::kMaxJpegScans)
            + " progressive scans, and decoding it could take very long";
        return kRtErrDecode;
    case Failure::NotEnoughMemory:
    case Failure::DecoderOutOfMemory:
        error = file.width > 0 ? "there is not enough memory for its " + sizeText(file)
                               : "there is not enough memory for the picture";
        return kRtErrOutOfMemory;
    case Failure::UnsupportedLayout:
    case Failure::DecoderStopped:
        error = "its picture data cannot be decoded";
        return kRtErrDecode;
    case Failure::CutShort:
        error = "the BMP file is cut short";
        return kRtErrDecode;
    case Failure::Undecodable:
        error = std::string(file.format == PictureFormat::Jpeg ? "its JPG data" : "its picture data")
            + " cannot be decoded" + inParentheses(file.detail);
        return kRtErrDecode;
    }
    error = "the picture cannot be read";
    return kRtErrDecode;
}

}  // namespace

picturefile::PictureLimits EnginePictureLimits()
{
    return {INT_MAX, kMaxPixelBytes / 4};
}

int32_t ReadEngineFile(const QString& path, qint64 maxBytes, QByteArray& out, std::string& error)
{
    picturefile::FileBytes file = picturefile::ReadRegularFile(path, maxBytes);
    out = std::move(file.bytes);
    if (file.failure == Failure::TooLarge) {
        error = "the file is larger than the " + picturefile::DataSizeText(maxBytes).toStdString()
            + " that are read";
        return kRtErrTooLarge;
    }
    PictureFile asPicture;
    asPicture.failure = file.failure;
    asPicture.systemError = file.systemError;
    asPicture.special = file.special;
    return failureStatus(asPicture, error);
}

int32_t PictureFileStatus(const PictureFile& file, std::string& error)
{
    if (!file.ok())
        return failureStatus(file, error);
    switch (file.damage) {
    case Damage::None:
        return 0;
    case Damage::JpegData:
        error = "its JPG data are damaged, and what could not be decoded is shown gray"
            + inParentheses(file.detail);
        break;
    case Damage::MissingRows:
        error = "the file is damaged and holds only " + std::to_string(file.suppliedRows) + " of its "
            + std::to_string(file.image.height()) + " rows, so the missing rows are shown gray";
        break;
    case Damage::MissingPixels:
        error = "its run-length data are damaged and leave out " + std::to_string(file.missingPixels)
            + " of its " + std::to_string(qint64(file.image.width()) * file.image.height())
            + " pixels, which are shown gray";
        break;
    }
    return kBitmapDamaged;
}

}  // namespace rt
