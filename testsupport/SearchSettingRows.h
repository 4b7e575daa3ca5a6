// SPDX-License-Identifier: MIT
#pragma once
// The window's two searches, and the settings worth running each with, as rows of a data-driven
// test: the mono search at every colour range, the low-saturation search at the smallest, two
// middle and the largest threshold, with and without saturation 0 counted.
#include <QTest>

enum Search { Mono = 1, LowSaturation = 5 }; // the index of the button that starts it

inline void addSearchSettingRows()
{
    QTest::addColumn<int>("search");
    QTest::addColumn<int>("colourRange");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<bool>("checkZero");
    for (int range = 0; range <= 5; ++range)
        QTest::addRow("mono, range %d", range) << int(Mono) << range << 1 << false;
    for (int threshold : {1, 7, 13, 20})
        for (bool zero : {false, true})
            QTest::addRow("low saturation, threshold %d, check 0%% %d", threshold, int(zero))
                << int(LowSaturation) << 0 << threshold << zero;
}
