// SPDX-License-Identifier: MIT
#pragma once
// How many pixels a search marked, by class: red (equal channels, or saturation 0) and the other
// colour of the search (yellow or cyan), as tintwise-report counts them.
#include "tintwise/marking/MarkPlane.h"

struct MarkCounts {
    qint64 red = 0;
    qint64 other = 0;
};

inline MarkCounts countMarks(const MarkPlane& plane)
{
    MarkCounts counts;
    for (int y = 0; y < plane.size().height(); ++y)
        for (int x = 0; x < plane.size().width(); ++x) {
            QRgb colour = 0;
            if (plane.markAt(x, y, colour))
                ++(colour == qRgb(255, 0, 0) ? counts.red : counts.other);
        }
    return counts;
}
