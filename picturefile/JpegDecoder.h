// SPDX-License-Identifier: MIT
#pragma once
// JPEG decoding with libjpeg straight into a Format_RGB32 picture, with the Exif orientation
// applied on the way.
#include "picturefile/PictureFile.h"

#include <memory>

namespace picturefile {

class PictureSource;

// A JPEG decoded in two steps, so that the memory for its pixels can be chosen once the picture
// has passed every check that comes before them. Baseline and progressive, colour, grayscale and
// CMYK (Adobe's inverted form included). A file is read from the descriptor's current position
// (its start) on.
//
// start() reads the headers, checks the size against `limits`, refuses a progressive file of more
// than kMaxJpegScans scans from a count of its markers, and for a progressive or multi-scan file
// reads every scan into libjpeg's coefficient buffer (2 bytes per sample: up to 6 bytes a pixel
// without chroma subsampling, 3 with the usual 4:2:0), so that most damaged files are refused
// before any pixel memory is asked for. finish() then writes every pixel into the image it is
// given. Orientations 2 to 4 are applied row by row as the rows arrive; 5 to 8 (which swap width
// and height) pass through a band of 16 rows. A file that decodes only in part (cut short, or with
// damaged data that libjpeg can step over) loads with Damage::JpegData; the part libjpeg could
// not decode is kMissingPixelColour.
//
// The two steps may run on different threads, one after the other; the object holds no lock and
// waits for nothing.
class JpegDecoding {
public:
    struct State;

    // `bytesRead`, when given for a file, receives every byte read of it, in order; it is left
    // empty when there was no room for the copy. It must outlive this object.
    static JpegDecoding start(const PictureSource& source, const PictureLimits& limits,
                              QByteArray* bytesRead = nullptr);
    JpegDecoding();
    ~JpegDecoding();
    JpegDecoding(JpegDecoding&&) noexcept;
    JpegDecoding& operator=(JpegDecoding&&) noexcept;

    // Whether start() left the picture waiting for its pixels; otherwise finish() gives the
    // refusal.
    bool needsPixels() const { return m_state != nullptr; }
    // The upright size (after the Exif orientation), while needsPixels().
    QSize size() const;
    // Decodes every row into `pixels`, an image of size() in Format_RGB32; any other image,
    // a null one included, is a picture that cannot be held (Failure::NotEnoughMemory). Every
    // few rows are handed to `rowsDecoded`, when one is given, as soon as they are decoded.
    PictureFile finish(QImage pixels, const RowsDecoded& rowsDecoded = {});

private:
    std::unique_ptr<State> m_state;
    PictureFile m_refusal;
};

// Reads the headers only: the upright size (after the Exif orientation) in width and height.
PictureFile ReadJpegSize(const PictureSource& source);

} // namespace picturefile
