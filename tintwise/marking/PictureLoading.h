// SPDX-License-Identifier: MIT
#pragma once
// Loading a picture from a file.
//
// LoadPicture and LoadedFrom are safe to call from any thread (they touch no widget and no
// QPixmap), so a picture can be read on a worker while the window stays responsive.
//
// What it opens is what the picturefile library reads (JPEG, PNG and BMP, by content, regular
// files only); this file adds Tintwise's size limits (PictureLoadingLimits.h) and its messages.
#include "picturefile/PictureFile.h"
#include "tintwise/marking/PictureLoadingLimits.h"

#include <QImage>
#include <QString>

struct LoadedPicture {
    QImage image;    // Format_RGB32; null when the file could not be loaded
    QString error;   // why it could not be loaded, for the user
    QString warning; // set when the picture loaded but is damaged: how, without saying "damaged"
    int channelBits = 8; // above 8: the file's samples, reduced to 8 bits (PictureFile)
    bool ok() const { return !image.isNull(); }
};

using picturefile::kMaxJpegScans;

LoadedPicture LoadPicture(const QString& path);
// The file named by its bytes as the system takes them, whether or not they are valid text.
LoadedPicture LoadPicture(const QByteArray& nativePath);

// What the reader gave, in Tintwise's words (for a picture read in two steps, with
// picturefile::PictureReading and TintwisePictureLimits()).
LoadedPicture LoadedFrom(picturefile::PictureFile file);
