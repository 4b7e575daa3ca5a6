// SPDX-License-Identifier: MIT
#pragma once
// Tintwise's size limits for pictures, and the texts that go with them.
#include "picturefile/PictureFile.h"

#include <QString>

// The limits LoadPicture applies (see PictureLoading.h).
picturefile::PictureLimits TintwisePictureLimits();

// Empty when a picture of width x height may be opened, otherwise the reason for the user.
QString PictureSizeProblem(qint64 width, qint64 height);

// The message for a failed allocation of a picture of that size.
QString NotEnoughMemoryMessage(qint64 width, qint64 height);
