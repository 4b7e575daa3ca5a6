// SPDX-License-Identifier: MIT
#pragma once
// Loading a picture from a file.
//
// LoadPicture is safe to call from any thread (it touches no widget and no QPixmap), so the window
// can run it on a worker while it stays responsive.
//
// What it opens: JPEG (decoded here with libjpeg, Exif orientation applied), PNG and BMP (through
// Qt's readers), recognised by their content whatever the file name says. Only regular files are
// opened; named pipes, devices and folders are refused without being read.
//
// Size limits: a picture is refused, before any pixel memory is taken, when it has more than
// kMaxPictureSide pixels on a side or when it would need more than kMaxPictureBytes as 32-bit
// pixels (kMaxPicturePixels pixels, 16384 x 16384 or about 268 megapixels).
#include <QImage>
#include <QString>

struct LoadedPicture {
    QImage image;    // Format_RGB32; null when the file could not be loaded
    QString error;   // why it could not be loaded, for the user
    QString warning; // set when the picture loaded but is damaged
    bool ok() const { return !image.isNull(); }
};

constexpr qint64 kMaxPictureBytes = qint64(1) << 30;
constexpr qint64 kMaxPicturePixels = kMaxPictureBytes / 4;
constexpr int kMaxPictureSide = 65535;
// A progressive JPEG from a camera or an editor has fewer than 20 scans; more than this many is
// refused, because every scan is another pass over the whole picture.
constexpr int kMaxJpegScans = 100;

LoadedPicture LoadPicture(const QString& path);
