// SPDX-License-Identifier: MIT
// The scan counter on any bytes: it ends, stays within the bytes, and never counts past the limit
// plus one.
#include "picturefile/JpegScanCount.h"
#include "picturefile/PictureFile.h"
#include "picturefile/PictureSource.h"

#include "fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace picturefile;
    const QByteArray bytes = fuzzing::inputBytes(data, size);
    const int scans = CountJpegScans(PictureSource::memory(bytes), kMaxJpegScans);
    if (scans < 0 || scans > kMaxJpegScans + 1)
        fuzzing::fail("a scan count out of range");
    // Each scan takes at least its marker and length: four bytes.
    if (qint64(scans) * 4 > qint64(size))
        fuzzing::fail("more scans than the bytes can hold");
    return 0;
}
