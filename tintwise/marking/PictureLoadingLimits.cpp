// SPDX-License-Identifier: MIT
#include "tintwise/marking/PictureLoadingLimits.h"

#include "picturefile/SizeText.h"

#include <QCoreApplication>

namespace {
// Supplies the size limits in the form the reader takes, and words the messages for a size that is
// refused or cannot be allocated. PictureSizeProblem checks against the same limits that loading
// passes to the reader, so a refusal and its explanation agree.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(PictureLoading)
};
} // namespace

picturefile::PictureLimits TintwisePictureLimits()
{
    // The order matters: the side limit comes first, then the pixel count.
    return {kMaxPictureSide, kMaxPicturePixels};
}

QString PictureSizeProblem(qint64 width, qint64 height)
{
    switch (picturefile::CheckPictureSize(width, height, TintwisePictureLimits())) {
    case picturefile::Failure::None:
        return QString();
    case picturefile::Failure::InvalidSize:
        return Text::tr("The picture cannot be opened: its header declares an invalid size, "
                        "%1 x %2 pixels.")
            .arg(width)
            .arg(height);
    // Any other verdict is worded as too large.
    default:
        break;
    }
    const qint64 pixels = width * height; // both are below 2^31, so this cannot overflow
    // Megapixels are cut to whole numbers, not rounded: the limit of 268435456 pixels reads as
    // 268.
    return Text::tr("The picture is too large to open: %1 x %2 pixels (%3 megapixels) would need "
                    "%4 of memory. "
                    "At most %5 megapixels (1 GiB) and %6 pixels a side can be opened.")
        .arg(width)
        .arg(height)
        .arg(pixels / 1000000)
        .arg(picturefile::DataSizeText(picturefile::PixelBytes(width, height)))
        .arg(kMaxPicturePixels / 1000000)
        .arg(kMaxPictureSide);
}

QString NotEnoughMemoryMessage(qint64 width, qint64 height)
{
    return Text::tr("There is not enough memory to open the picture (%1 x %2 pixels, %3).")
        .arg(width)
        .arg(height)
        .arg(picturefile::DataSizeText(picturefile::PixelBytes(width, height)));
}
