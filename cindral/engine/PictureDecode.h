// SPDX-License-Identifier: MIT
#pragma once
// Reading BMP and JPG files into Format_RGB32 pictures, and their headers. Internal to the engine;
// every function reports a RunTime.h status code and, on failure or damage, a reason for the user.
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <string>

namespace rt {

constexpr qint64 kMaxPictureFileBytes = qint64(512) << 20;
constexpr int64_t kMaxPixelBytes = int64_t(256) << 20;  // width x height x 4 of a decoded picture
constexpr qint64 kHeaderPrefixBytes = qint64(4) << 20;  // what a header query reads at most

// Reads a regular file (a FIFO, device or directory is refused without blocking). With
// prefixOnly, reads at most maxBytes; otherwise a larger file is refused with kRtErrTooLarge.
int32_t ReadRegularFile(const QByteArray& path, qint64 maxBytes, bool prefixOnly, QByteArray& out,
                        std::string& error);

struct PictureHeader {
    int64_t width = 0;   // after EXIF orientation
    int64_t height = 0;
};

struct DecodedPicture {
    QImage image;  // Format_RGB32, oriented
    bool damaged = false;
};

int32_t ReadPictureHeader(const QByteArray& bytes, PictureHeader& header, std::string& error);
// Decodes a whole file's bytes. `error` receives the reason of a failure, or of the damage.
int32_t DecodePicture(const QByteArray& bytes, DecodedPicture& picture, std::string& error);

// BMP and JPEG halves (BmpDecode.cpp, JpegDecode.cpp).
bool IsBmp(const QByteArray& bytes);
bool IsJpeg(const QByteArray& bytes);
int32_t ReadBmpHeader(const QByteArray& bytes, PictureHeader& header, std::string& error);
int32_t DecodeBmp(const QByteArray& bytes, DecodedPicture& picture, std::string& error);
int32_t ReadJpegHeader(const QByteArray& bytes, PictureHeader& header, std::string& error);
int32_t DecodeJpeg(const QByteArray& bytes, DecodedPicture& picture, std::string& error);

// EXIF orientation (ExifOrientation.cpp): the value 1..8 of an APP1 "Exif" segment's payload
// (1 when absent or unreadable), and the picture turned upright.
int ExifOrientationFromApp1(const unsigned char* data, size_t size);
QImage ApplyExifOrientation(const QImage& image, int orientation);
inline bool OrientationSwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

}  // namespace rt
