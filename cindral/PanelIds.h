// SPDX-License-Identifier: MIT
// The panel and control IDs of cindral.uir. Every ID the program uses is here; the panel file
// carries the same numbers (tests/tst_panel_file.cpp holds the two together).
#pragma once

constexpr int PANEL = 1; // the main panel (resource ID); panel callback pnlc

constexpr int PANEL_CANVAS = 2; // the image and the red marks; callback cvsc in cindral_dbg only
constexpr int PANEL_OPEN = 3;   // command button, callback cmdOpen
constexpr int PANEL_GEN = 4;    // command button, callback cmdGen
constexpr int PANEL_EXIT = 5;   // command button, callback cmdExit
constexpr int PANEL_HEIGHT = 6; // image height
constexpr int PANEL_WIDTH = 7;  // image width
constexpr int PANEL_B = 8;      // blue of the canvas pixel under the pointer (cindral_dbg)
constexpr int PANEL_G = 9;      // green of that pixel (cindral_dbg)
constexpr int PANEL_R = 10;     // red of that pixel (cindral_dbg)
constexpr int PANEL_Y = 11;     // pointer y (cindral_dbg)
constexpr int PANEL_X = 12;     // pointer x (cindral_dbg)
constexpr int PANEL_ROW = 13;   // row being marked
constexpr int PANEL_COL = 14;   // column being marked
