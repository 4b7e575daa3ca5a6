// SPDX-License-Identifier: MIT
#include "picturefile/SizeText.h"

#include <QLocale>

#include <limits>

namespace picturefile {

// Computes and words byte counts for messages.
qint64 PixelBytes(qint64 width, qint64 height)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    if (width <= 0 || height <= 0)
        return 0;
    // Dividing first keeps the test itself from overflowing; past it, width * height * 4 is at
    // most kMax.
    if (width > kMax / 4 / height)
        return kMax;
    return width * height * 4;
}

QString DataSizeText(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeIecFormat);
}

} // namespace picturefile
