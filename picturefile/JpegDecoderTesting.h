// SPDX-License-Identifier: MIT
#pragma once
// Test seam of the JPEG decoder, for tests only.
#include <QtGlobal>

namespace picturefile {

// Makes reading a JPEG file fail with EIO, as a failing disk would, once at least `bytes` bytes of
// it were read; -1 (the start) turns it off. Reads from memory are not affected. What it costs the
// programs is one relaxed load per buffer the decoder fills.
void SimulateJpegReadErrorAfter(qint64 bytes);

// Lets libjpeg take at most `bytes` of working memory for a file, instead of kMaxJpegDecoderBytes;
// -1 turns it back. A file whose coefficient buffer does not fit is refused as the largest ones are
// (Failure::DecoderOutOfMemory).
void LimitJpegDecoderMemory(qint64 bytes);

} // namespace picturefile
