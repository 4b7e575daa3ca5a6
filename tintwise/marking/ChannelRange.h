// SPDX-License-Identifier: MIT
#pragma once
// The spread of a pixel's channels: the largest minus the smallest of one or more values. The
// window offers it as frmMain::ChannelRange; the rules of the mono search use it without a window.
#include <cstdint>
#include <initializer_list>

template <typename... Values> int16_t ChannelRange(int first, Values... rest)
{
    int low = first;
    int high = first;
    for (int value : {first, int(rest)...}) {
        if (low > value)
            low = value;
        if (high < value)
            high = value;
    }
    return static_cast<int16_t>(high - low);
}
