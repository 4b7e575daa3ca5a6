// SPDX-License-Identifier: MIT
#pragma once
// Test seam of the JPEG decoder, for tests only.
#include <QtGlobal>

namespace picturefile {

// Makes reading a JPEG file fail with EIO, as a failing disk would, once at least `bytes` bytes of
// it were read; -1 (the start) turns it off. Reads from memory are not affected. What it costs the
// programs is one relaxed load per buffer the decoder fills.
void SimulateJpegReadErrorAfter(qint64 bytes);

} // namespace picturefile
