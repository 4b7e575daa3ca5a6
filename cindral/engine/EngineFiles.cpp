// SPDX-License-Identifier: MIT
// The engine's codes and texts for files and pictures that cannot be read.
#include "EngineFiles.h"

#include "RegularFile.h"
#include "RunTime.h"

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

int32_t failureStatus(const PictureFile& file, std::string& error)
{
    switch (file.failure) {
    case Failure::None:
        return 0;
    case Failure::NoPath:
        error = "No file name was given.";
        return kRtErrBadArgument;
    case Failure::Missing:
        error = picturefile::SystemErrorText(file.systemError).toStdString();
        return kRtErrFileNotFound;
    case Failure::CannotExamine:
    case Failure::CannotOpen:
    case Failure::CannotRead:
        error = file.detail.isEmpty() ? picturefile::SystemErrorText(file.systemError).toStdString()
                                      : file.detail.toStdString();
        return kRtErrFileRead;
    case Failure::NotRegularFile:
        error = "It is not a regular file.";
        return kRtErrNotRegularFile;
    case Failure::Empty:
        error = "The file is empty.";
        return kRtErrUnsupportedFormat;
    case Failure::UnknownFormat:
        error = "It is not a BMP, JPG or PNG picture.";
        return kRtErrUnsupportedFormat;
    case Failure::DamagedHeader:
        error = file.format == PictureFormat::Png ? "The PNG header is damaged." : "The BMP header is damaged.";
        return kRtErrDecode;
    case Failure::InvalidSize:
        error = "The header declares an invalid size (" + sizeText(file) + ").";
        return kRtErrDecode;
    case Failure::UnsupportedBmpKind:
        error = "This kind of BMP (JPEG or PNG inside, or an unusual bit depth) is not supported.";
        return kRtErrUnsupportedFormat;
    case Failure::TooLarge:
        error = "The picture is too large (" + sizeText(file) + ").";
        return kRtErrTooLarge;
    case Failure::NoPixelData:
        error = "The file holds no pixel data.";
        return kRtErrDecode;
    case Failure::TooManyScans:
        error = "The JPG has more than " + std::to_string(picturefile::kMaxJpegScans)
            + " progressive scans; it was refused, as decoding it could take very long.";
        return kRtErrDecode;
    case Failure::NotEnoughMemory:
    case Failure::DecoderOutOfMemory:
        error = "Not enough memory for the picture.";
        return kRtErrOutOfMemory;
    case Failure::UnsupportedLayout:
    case Failure::DecoderStopped:
    case Failure::CutShort:
        error = "The picture data cannot be decoded.";
        return kRtErrDecode;
    case Failure::Undecodable:
        error = std::string(file.format == PictureFormat::Jpeg ? "The JPG data" : "The picture data")
            + " cannot be decoded: " + file.detail.toStdString();
        return kRtErrDecode;
    }
    error = "The picture cannot be read.";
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
        error = "The file is too large (at most " + std::to_string(maxBytes) + " bytes are read).";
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
        error = "The file is damaged (" + file.detail.toStdString()
            + "); what could not be decoded is shown gray.";
        break;
    case Damage::MissingRows:
        error = "The file is damaged: its pixel data end early; the missing part is shown gray.";
        break;
    case Damage::MissingPixels:
        error = "The file is damaged: its run-length data leave out " + std::to_string(file.missingPixels)
            + " pixels; they are shown gray.";
        break;
    }
    return kBitmapDamaged;
}

}  // namespace rt
