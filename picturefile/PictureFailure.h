// SPDX-License-Identifier: MIT
#pragma once
// Why a file gave no picture (or no bytes), as a code that each program words in its own way.

namespace picturefile {

enum class Failure {
    None,
    NoPath,             // no file was named
    Missing,            // there is no such file
    CannotExamine,      // stat failed (systemError)
    NotRegularFile,     // a folder, pipe, device or socket (special)
    CannotOpen,         // open failed (systemError)
    CannotRead,         // read failed (systemError)
    Empty,              // the file holds no byte
    TooLarge,           // a picture above the limits (width, height), or a file above its limit
    UnknownFormat,      // neither JPEG, PNG nor BMP; detail names the format when it is known
    DamagedHeader,      // the BMP or PNG header cannot be read
    InvalidSize,        // the header declares a size no picture has (width, height as declared)
    UnsupportedBmpKind, // a BMP variant that is not read (JPEG or PNG inside, odd bit depths)
    NoPixelData,        // the header promises pixels of which the file holds none
    TooManyScans,       // a progressive JPEG with more than kMaxJpegScans scans
    NotEnoughMemory,    // the picture's pixels (width, height) could not be allocated
    DecoderOutOfMemory, // libjpeg ran out of its working memory (width, height)
    UnsupportedLayout,  // libjpeg or libpng delivers another layout than the one asked for
    DecoderStopped,     // libjpeg delivered no more rows before the last one
    Undecodable,        // the decoder gave up; detail is its reason
    CutShort,           // the rows a BMP holds are unknown (no reader gives it at present)
};

// What a file that is not a regular file is instead.
enum class SpecialFile { Folder, NamedPipe, Device, Socket, Other };

} // namespace picturefile
