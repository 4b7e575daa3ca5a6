// SPDX-License-Identifier: MIT
#pragma once
// Counting the scans of a JPEG file from its markers, without decoding any of them, so that a file
// of too many scans is refused at once rather than after decoding the scans below the limit.

namespace picturefile {

class PictureSource;

// Walks the JPEG in `source` (from offset 0) marker by marker, stepping over each segment by
// its length and over entropy-coded data to the next marker, and counts the start-of-scan markers
// up to the end-of-image marker or the end of the bytes. Stops once the count passes `limit` and
// returns limit + 1. A read error counts as the end of the file.
int CountJpegScans(const PictureSource& source, int limit);

} // namespace picturefile
