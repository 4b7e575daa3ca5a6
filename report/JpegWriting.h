// SPDX-License-Identifier: MIT
#pragma once
// A picture as a JPEG file's bytes for a person to look at: every channel at full resolution
// (4:4:4, no chroma subsampling), so that a single marked pixel keeps its colour.
#include "report/CheckedWrite.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// The quality of the marked pictures: a 24-megapixel photo with its marks takes about 3.7 MB
// (against 17 MB as PNG) and half a second to encode, and an isolated red mark on gray stays red.
inline constexpr int kMarksJpegQuality = 90;

// `picture` is Format_RGB32. Empty bytes and `problem` set when libjpeg fails (out of memory).
QByteArray jpegOf(const QImage& picture, int quality, QString& problem);

// The same bytes handed to `sink` as they are made, a piece of at most 64 KiB at a time, so that
// the file need not be held whole. False when `sink` refused a piece (the encoding stops there) or
// libjpeg failed (`problem` set).
bool jpegInPieces(const QImage& picture, int quality, const PieceSink& sink, QString& problem);
