// SPDX-License-Identifier: MIT
#pragma once
// Loading a picture from a file.
//
// LoadPicture is safe to call from any thread (it touches no widget and no QPixmap), so the window
// can run it on a worker while it stays responsive.
//
// What it opens is what the picturefile library reads (JPEG, PNG and BMP, by content, regular
// files only); this file adds Tintwise's size limits and its messages.
//
// Size limits: a picture is refused, before any pixel memory is taken, when it has more than
// kMaxPictureSide pixels on a side or when it would need more than kMaxPictureBytes as 32-bit
// pixels (kMaxPicturePixels pixels, 16384 x 16384 or about 268 megapixels).
#include "picturefile/PictureFile.h"
#include "tintwise/marking/PictureLoadingLimits.h"

#include <QImage>
#include <QString>

struct LoadedPicture {
    QImage image;    // Format_RGB32; null when the file could not be loaded
    QString error;   // why it could not be loaded, for the user
    QString warning; // set when the picture loaded but is damaged: how, without saying "damaged"
    picturefile::SourceFingerprint source; // a JPEG's: what was read of the file
    int channelBits = 8; // above 8: the file's samples, reduced to 8 bits (PictureFile)
    bool ok() const { return !image.isNull(); }
};

using picturefile::kMaxJpegScans;

// A JPEG's pixels are asked of `allocate` when one is given (see picturefile::PixelAllocator).
LoadedPicture LoadPicture(const QString& path, const picturefile::PixelAllocator& allocate = {});
// The file named by its bytes as the system takes them, whether or not they are valid text.
// A JPEG's rows are handed to `rowsDecoded` as they are decoded when one is given.
LoadedPicture LoadPicture(const QByteArray& nativePath,
                          const picturefile::PixelAllocator& allocate = {},
                          const picturefile::RowsDecoded& rowsDecoded = {});

// The picture again from the bytes of its file as picturefile::ReadSameSource gave them back.
LoadedPicture LoadPictureAgain(const QByteArray& source,
                               const picturefile::PixelAllocator& allocate);
