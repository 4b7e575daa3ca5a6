// SPDX-License-Identifier: MIT
// Tintwise's words for what the picture file reader found.
#include "tintwise/marking/PictureLoading.h"

#include "picturefile/JpegDecoder.h"
#include "picturefile/RegularFile.h"
#include "tintwise/marking/PictureLoadingLimits.h"

#include <QCoreApplication>

using picturefile::Damage;
using picturefile::Failure;
using picturefile::PictureFile;
using picturefile::PictureFormat;
using picturefile::SpecialFile;

namespace {

// Turns what the picture file reader reports into a LoadedPicture with texts for the user. The
// three entry points differ in where the bytes come from and which callbacks they pass on, but
// each gives the reader the same size limits and sends its PictureFile through loaded(). There a
// failure becomes an error text with no image, and a success becomes an image with a warning that
// is empty unless damage was found. The texts are looked up in the translation context
// PictureLoading, so renaming that context would detach them from their translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(PictureLoading)
};

// Picks the sentence for a path that names something other than a regular file. Other leaves the
// switch for the general sentence at the end, so the result is never empty.
QString notRegularFile(SpecialFile special)
{
    switch (special) {
    case SpecialFile::Folder:
        return Text::tr("It is a folder, not a picture file.");
    case SpecialFile::NamedPipe:
        return Text::tr("It is a named pipe, not a regular file, so it was not opened.");
    case SpecialFile::Device:
        return Text::tr("It is a device, not a regular file, so it was not opened.");
    case SpecialFile::Socket:
        return Text::tr("It is a socket, not a regular file, so it was not opened.");
    case SpecialFile::Other:
        break;
    }
    return Text::tr("It is a special file, not a regular file, so it was not opened.");
}

// The reader's own detail wins; the system error number is turned into text only when there is no
// detail. The callers put the result before their own full stop.
QString systemText(const PictureFile& file)
{
    return file.detail.isEmpty() ? picturefile::SystemErrorText(file.systemError) : file.detail;
}

// Gives the error text for a failed read. There is no default label, so a compiler that checks
// enum switches can point out a new Failure that has no text yet; until it gets one, it would fall
// through to the empty string.
QString failureMessage(const PictureFile& file)
{
    switch (file.failure) {
    case Failure::None:
        break;
    case Failure::NoPath:
        return Text::tr("No file was named.");
    case Failure::Missing:
        return Text::tr("The file does not exist.");
    case Failure::CannotExamine:
        return Text::tr("The file cannot be examined: %1.").arg(systemText(file));
    case Failure::NotRegularFile:
        return notRegularFile(file.special);
    case Failure::CannotOpen:
        return Text::tr("The file cannot be opened: %1.").arg(systemText(file));
    case Failure::CannotRead:
        return Text::tr("The file cannot be read: %1.").arg(systemText(file));
    case Failure::Empty:
        return Text::tr("The file is empty.");
    // A detail here names what the file was recognised as and is set into the middle of the
    // sentence, so it has to read as a noun phrase.
    case Failure::UnknownFormat:
        return file.detail.isEmpty()
                   ? Text::tr("The file is not a picture in a format that can be opened (JPEG, PNG "
                              "or BMP).")
                   : Text::tr("The file is %1; only JPEG, PNG and BMP pictures can be opened.")
                         .arg(file.detail);
    // Every format other than PNG is called BMP here, so another format that can fail this way
    // needs its own name in this choice.
    case Failure::DamagedHeader:
        return Text::tr("The file is not a picture: its %1 header is damaged.")
            .arg(QLatin1String(file.format == PictureFormat::Png ? "PNG" : "BMP"));
    // Both size failures let PictureSizeProblem check the numbers again and choose the wording.
    // This needs the declared width and height to be filled in although the read failed; a size
    // within the limits would give an empty text.
    case Failure::InvalidSize:
    case Failure::TooLarge:
        return PictureSizeProblem(file.width, file.height);
    case Failure::UnsupportedBmpKind:
        return Text::tr("The picture is a kind of BMP that cannot be opened (compressed as JPEG "
                        "or PNG inside, or of an unusual bit depth).");
    case Failure::NoPixelData:
        return Text::tr("The picture cannot be opened: the file holds none of the pixels its "
                        "header promises.");
    // The number comes from the constant, so the text follows when the limit changes.
    case Failure::TooManyScans:
        return Text::
            tr("The picture has more than %1 progressive scans (a photograph has fewer than 20), "
               "so it was refused: decoding it could take very long.")
                .arg(kMaxJpegScans);
    // A width of 0 means there is no size to quote, so the message does without one.
    case Failure::NotEnoughMemory:
        return file.width > 0 ? NotEnoughMemoryMessage(file.width, file.height)
                              : Text::tr("There is not enough memory to open the picture.");
    case Failure::DecoderOutOfMemory:
        return Text::tr("There is not enough memory to decode the picture (%1 x %2 pixels).")
            .arg(file.width)
            .arg(file.height);
    case Failure::UnsupportedLayout:
        return Text::tr("The picture cannot be read: its layout is not supported.");
    case Failure::DecoderStopped:
        return Text::tr("The picture cannot be read: the decoder stopped early.");
    case Failure::Undecodable:
        return Text::tr("The picture cannot be decoded: %1.").arg(file.detail);
    case Failure::CutShort:
        return Text::tr("The picture is damaged: the BMP file is cut short.");
    }
    return QString();
}

// Describes the damage in a picture that still loaded, or gives an empty string when there is
// none. It reads the size from file.image, so the image must still be in place.
QString damageWarning(const PictureFile& file)
{
    switch (file.damage) {
    case Damage::None:
        break;
    // The count passed to tr replaces %n and selects the plural form before arg fills in %1. With
    // a damageCount of 3 the text ends "stepped over 3 problems in all"; with 1 the shorter text
    // is used, without a number.
    case Damage::JpegData:
        //: %1 is the decoder's own description of the first problem, in English, quoted as it is.
        return file.damageCount > 1
                   ? Text::tr("The JPEG decoder reports \u201c%1\u201d and stepped over %n "
                              "problems in all.",
                              nullptr, file.damageCount)
                         .arg(file.detail)
                   : Text::tr("The JPEG decoder reports \u201c%1\u201d.").arg(file.detail);
    case Damage::MissingRows:
        return Text::tr("The file ends after %1 of its %2 rows; the missing rows are shown in "
                        "gray.")
            .arg(file.suppliedRows)
            .arg(file.image.height());
    // Widening the first factor makes the whole product 64-bit; two plain ints would be multiplied
    // as int.
    case Damage::MissingPixels:
        return Text::tr("The file leaves out %1 of its %2 pixels; they are shown in gray.")
            .arg(file.missingPixels)
            .arg(qint64(file.image.width()) * file.image.height());
    }
    return QString();
}

} // namespace

namespace {

// Takes the PictureFile by value so that its image can be moved out instead of shared with the
// reader's result.
LoadedPicture loaded(PictureFile file)
{
    LoadedPicture result;
    // On failure the image stays null, which is what makes LoadedPicture::ok() false.
    if (!file.ok()) {
        result.error = failureMessage(file);
        return result;
    }
    // Must come before the move below: a moved-from QImage is null, and a warning about missing
    // rows would then speak of 0 rows.
    result.warning = damageWarning(file);
    result.image = std::move(file.image);
    result.source = file.source;
    result.channelBits = file.channelBits;
    return result;
}

} // namespace

LoadedPicture LoadPicture(const QString& path, const picturefile::PixelAllocator& allocate)
{
    return loaded(picturefile::ReadPictureFile(path, TintwisePictureLimits(), allocate));
}

// Differs from the QString overload in handing rowsDecoded on to the reader as well.
LoadedPicture LoadPicture(const QByteArray& nativePath, const picturefile::PixelAllocator& allocate,
                          const picturefile::RowsDecoded& rowsDecoded)
{
    return loaded(
        picturefile::ReadPictureFile(nativePath, TintwisePictureLimits(), allocate, rowsDecoded));
}

// Decodes from bytes already in memory, which must be JPEG data since they go straight to the JPEG
// decoder. Limits and messages are those of a picture read from a file.
LoadedPicture LoadPictureAgain(const QByteArray& source,
                               const picturefile::PixelAllocator& allocate)
{
    return loaded(picturefile::DecodeJpegBytes(source, TintwisePictureLimits(), allocate));
}
