// SPDX-License-Identifier: MIT
#pragma once
// JPEG decoding with libjpeg straight into a Format_RGB32 picture, with the Exif orientation
// applied on the way.
#include "picturefile/PictureFile.h"

namespace picturefile {

class PictureSource;

// Decodes the JPEG in `source`: a file is read from the descriptor's current position (its start)
// to its end.
// Baseline and progressive, colour, grayscale and CMYK (Adobe's inverted form included).
//
// The picture is checked against `limits` before its pixels are allocated, and a progressive
// file with more than kMaxJpegScans scans is refused before the scan past the limit is decoded.
// A file that decodes only in part (cut short, or with damaged data that libjpeg can step over)
// loads with Damage::JpegData; the part libjpeg could not decode is kMissingPixelColour.
//
// Memory: the result is the only full-size copy, asked of `allocate` (a fresh buffer on large
// pages without one) once the file's headers and, for a progressive or multi-scan file, all of
// its scans have been read, so that most damaged files are refused before it is asked for.
// Orientations 2 to 4 are applied row by row as the rows arrive; 5 to 8 (which swap width and
// height) pass through a band of 16 rows. libjpeg itself holds, for progressive and multi-scan
// files only, its coefficient buffer of 2 bytes per sample (up to 6 bytes a pixel without chroma
// subsampling, 3 with the usual 4:2:0).
//
// For a file, the result's `source` fingerprints the bytes read, for ReadSameSource.
// Every row is handed to `rowsDecoded`, when one is given, as soon as it is decoded.
PictureFile DecodeJpeg(const PictureSource& source, const PictureLimits& limits,
                       const PixelAllocator& allocate = {}, const RowsDecoded& rowsDecoded = {});

// The same for a JPEG held in memory, as ReadSameSource gives it back; `source` stays empty. The
// scans are not counted beforehand; the decoder still stops at the scan past kMaxJpegScans.
PictureFile DecodeJpegBytes(const QByteArray& bytes, const PictureLimits& limits,
                            const PixelAllocator& allocate = {});

// Reads the headers only: the upright size (after the Exif orientation) in width and height.
PictureFile ReadJpegSize(const PictureSource& source);

// Test seam: makes reading a JPEG file fail with EIO, as a failing disk would, once at least
// `bytes` bytes of it were read; -1 (the start) turns it off. Reads from memory are not affected.
void SimulateJpegReadErrorAfter(qint64 bytes);

} // namespace picturefile
