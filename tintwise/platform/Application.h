// SPDX-License-Identifier: MIT
#pragma once
// What the program asks of its application object: the version and the yield to the event loop.

namespace App {
inline constexpr int Major = 0;
inline constexpr int Minor = 8;
inline constexpr int Revision = 3; // version resource 0.8.0.3
} // namespace App

// Handles pending input, paint and close requests, then returns.
void DoEvents();
