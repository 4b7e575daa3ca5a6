// SPDX-License-Identifier: MIT
#include "picturefile/QtReading.h"

#include <algorithm>
#include <climits>

namespace picturefile {

// Converts a pixel limit to MiB; the floor of 1 avoids 0, Qt's "no limit".
int QtAllocationLimitMiB(const PictureLimits& limits)
{
    const qint64 mib = 2 * limits.maxPixels * 4 / (1024 * 1024);
    return int(std::clamp<qint64>(mib, 1, INT_MAX));
}

} // namespace picturefile
