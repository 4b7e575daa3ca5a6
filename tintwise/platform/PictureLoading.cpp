// SPDX-License-Identifier: MIT
// Tintwise's words for what the picture file reader found.
#include "PictureLoading.h"

#include "PictureLoadingLimits.h"
#include "RegularFile.h"

using picturefile::Damage;
using picturefile::Failure;
using picturefile::PictureFile;
using picturefile::PictureFormat;
using picturefile::SpecialFile;

namespace {

// A folder has a sentence of its own. The other kinds share one sentence and differ in the phrase
// put in for %1, so each phrase carries its own article.
QString notRegularFile(SpecialFile special)
{
    if (special == SpecialFile::Folder)
        return QStringLiteral("It is a folder, not a picture file.");
    // The last branch also takes any value not named before it, so a special file of an unlisted
    // kind still gets a readable message.
    const char* kind = special == SpecialFile::NamedPipe ? "a named pipe"
                     : special == SpecialFile::Device ? "a device"
                     : special == SpecialFile::Socket ? "a socket"
                     : "a special file";
    return QStringLiteral("It is %1, not a regular file, so it was not opened.").arg(QLatin1String(kind));
}

// A detail left by the reader wins over the errno text. Callers add the full stop, so the text
// should not end in one.
QString systemText(const PictureFile& file)
{
    return file.detail.isEmpty() ? picturefile::SystemErrorText(file.systemError) : file.detail;
}

QString failureMessage(const PictureFile& file)
{
    // Every case returns except None, which falls through to the empty text. A value without a
    // case would end there too, and LoadPicture would then hand back a null image with no reason.
    switch (file.failure) {
    case Failure::None:
        break;
    case Failure::NoPath:
        return QStringLiteral("No file was named.");
    case Failure::Missing:
        return QStringLiteral("The file does not exist.");
    case Failure::CannotExamine:
        return QStringLiteral("The file cannot be examined: %1.").arg(systemText(file));
    case Failure::NotRegularFile:
        return notRegularFile(file.special);
    case Failure::CannotOpen:
        return QStringLiteral("The file cannot be opened: %1.").arg(systemText(file));
    case Failure::CannotRead:
        return QStringLiteral("The file cannot be read: %1.").arg(systemText(file));
    case Failure::Empty:
        return QStringLiteral("The file is empty.");
    case Failure::UnknownFormat:
        // A detail must read as a noun phrase with its article, because it lands directly after
        // "The file is".
        return file.detail.isEmpty()
            ? QStringLiteral("The file is not a picture in a format that can be opened (JPEG, PNG or BMP).")
            : QStringLiteral("The file is %1; only JPEG, PNG and BMP pictures can be opened.").arg(file.detail);
    case Failure::DamagedHeader:
        return QStringLiteral("The file is not a picture: its %1 header is damaged.")
            .arg(QLatin1String(file.format == PictureFormat::Png ? "PNG" : "BMP"));
    // PictureSizeProblem gives an empty text for a size that may be opened, so these two failures
    // need the refused width and height still in the file.
    case Failure::InvalidSize:
    case Failure::TooLarge:
        return PictureSizeProblem(file.width, file.height);
    case Failure::UnsupportedBmpKind:
        return QStringLiteral("The picture is a kind of BMP that cannot be opened (compressed as JPEG "
                              "or PNG inside, or of an unusual bit depth).");
    case Failure::NoPixelData:
        return QStringLiteral("The picture cannot be opened: the file holds none of the pixels its "
                              "header promises.");
    case Failure::TooManyScans:
        return QStringLiteral(
            "The picture has more than %1 progressive scans (a photograph has fewer than 20), "
            "so it was refused: decoding it could take very long.").arg(kMaxJpegScans);
    case Failure::NotEnoughMemory:
        // A width of 0 means the size is not known, and the message then leaves it out.
        return file.width > 0 ? NotEnoughMemoryMessage(file.width, file.height)
                              : QStringLiteral("There is not enough memory to open the picture.");
    case Failure::DecoderOutOfMemory:
        // Each arg() fills the lowest placeholder left, so the width has to come before the
        // height.
        return QStringLiteral("There is not enough memory to decode the picture (%1 x %2 pixels).")
            .arg(file.width).arg(file.height);
    case Failure::UnsupportedLayout:
        return QStringLiteral("The picture cannot be read: its layout is not supported.");
    case Failure::DecoderStopped:
        return QStringLiteral("The picture cannot be read: the decoder stopped early.");
    case Failure::Undecodable:
        return QStringLiteral("The picture cannot be decoded: %1.").arg(file.detail);
    case Failure::CutShort:
        return QStringLiteral("The picture is damaged: the BMP file is cut short.");
    }
    return QString();
}

// Describes a picture that did load, so the text goes to the user beside the image and not instead
// of it.
QString damageWarning(const PictureFile& file)
{
    switch (file.damage) {
    case Damage::None:
        break;
    case Damage::JpegData: {
        QString warning = QStringLiteral("The picture is damaged: %1").arg(file.detail);
        // The detail already tells of one problem, so the count is added from 2 upwards: 3 gives
        // "(3 problems in all)".
        if (file.damageCount > 1)
            warning += QStringLiteral(" (%1 problems in all)").arg(file.damageCount);
        return warning + QLatin1Char('.');
    }
    case Damage::MissingRows:
        return QStringLiteral("The picture is damaged: the file ends after %1 of its %2 rows; the "
                              "missing rows are shown in gray.")
            .arg(file.suppliedRows).arg(file.image.height());
    case Damage::MissingPixels:
        // The cast makes the whole product 64-bit, so it cannot overflow an int whatever the sides
        // are.
        return QStringLiteral("The picture is damaged: the file leaves out %1 of its %2 pixels; they "
                              "are shown in gray.")
            .arg(file.missingPixels).arg(qint64(file.image.width()) * file.image.height());
    }
    return QString();
}

} // namespace

LoadedPicture LoadPicture(const QString& path)
{
    PictureFile file = picturefile::ReadPictureFile(path, TintwisePictureLimits());
    LoadedPicture result;
    if (!file.ok()) {
        result.error = failureMessage(file);
        return result;
    }
    // This has to come before the move below: the warning reads the image's width and height,
    // which a moved-from image no longer gives.
    result.warning = damageWarning(file);
    result.image = std::move(file.image);
    return result;
}
