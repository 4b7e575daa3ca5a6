// SPDX-License-Identifier: MIT
#pragma once
// The states of one Open, in the order an Open can go through them (see PhotoOpener.h).

enum class PhotoOpenState {
    Checking,
    HandedOver,
    Decoding,
    BringingBack,
    Shown,
    BroughtBack,
    Failed,
    Lost,
};
