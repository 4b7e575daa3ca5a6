// SPDX-License-Identifier: MIT
#pragma once
// Reading a picture file into a 32-bit picture, from any thread (no widget, no QPixmap).
//
// What opens: JPEG (decoded with libjpeg, Exif orientation applied, CMYK converted), PNG and BMP
// (through Qt's readers, run-length BMPs included), recognised by their content whatever the file
// name says. Only regular files are opened; named pipes, devices and folders are refused unread.
//
// Every refusal comes back as a Failure with the figures it concerns, never as a text: each
// program words its own messages. A file that opens only in part comes back with its picture and
// a Damage; whatever the file does not supply is kMissingPixelColour, in every format.
#include "picturefile/PictureFileTypes.h"

#include <QString>

namespace picturefile {

// Decodes the picture in the file at `path`, refusing it when it exceeds `limits`. A JPEG's pixels
// are asked of `allocate` when one is given.
PictureFile ReadPictureFile(const QString& path, const PictureLimits& limits,
                            const PixelAllocator& allocate = {});
// The same for a file named by its bytes as the system takes them (see OpenRegularFile).
PictureFile ReadPictureFile(const QByteArray& nativePath, const PictureLimits& limits,
                            const PixelAllocator& allocate = {});

// Reads no more than the headers: on success `width` and `height` hold the upright size and
// `format` the kind of file; `image` stays null. No size limit applies.
PictureFile ReadPictureFileSize(const QString& path);

// The same two for a picture already in memory: everything after the checks that a path names a
// regular file runs exactly as for a file, except that a JPEG's `source` stays empty.
PictureFile ReadPictureBytes(const QByteArray& bytes, const PictureLimits& limits,
                             const PixelAllocator& allocate = {});
PictureFile ReadPictureBytesSize(const QByteArray& bytes);

} // namespace picturefile
