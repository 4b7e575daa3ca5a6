// SPDX-License-Identifier: MIT
#pragma once
// Tintwise's size limits for pictures, and the texts that go with them.
#include "picturefile/PictureFile.h"

#include <QString>

// A picture is refused, before any pixel memory is taken, when it has more than kMaxPictureSide
// pixels on a side or when it would need more than kMaxPictureBytes as 32-bit pixels
// (kMaxPicturePixels pixels, 16384 x 16384 or about 268 megapixels).
constexpr qint64 kMaxPictureBytes = qint64(1) << 30;
constexpr qint64 kMaxPicturePixels = kMaxPictureBytes / 4;
constexpr int kMaxPictureSide = 65535;

// The limits LoadPicture applies (see PictureLoading.h).
picturefile::PictureLimits TintwisePictureLimits();

// Empty when a picture of width x height may be opened, otherwise the reason for the user.
QString PictureSizeProblem(qint64 width, qint64 height);

// The message for a failed allocation of a picture of that size.
QString NotEnoughMemoryMessage(qint64 width, qint64 height);
