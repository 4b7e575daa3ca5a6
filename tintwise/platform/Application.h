// SPDX-License-Identifier: MIT
#pragma once
// What the program asks of its application object: the version and the yield to the event loop.

#include "ProjectVersion.h"

// The version resource has four numbers; the program shows the first, the second and the fourth.
namespace App {
inline constexpr int Major = ProjectVersion::Major;
inline constexpr int Minor = ProjectVersion::Minor;
inline constexpr int Revision = ProjectVersion::Tweak;

// The texts of the version resource. The application object carries the product name and the
// version text; the installed metainfo carries all of them.
inline constexpr const char* VersionText = ProjectVersion::ResourceText;
inline constexpr const char* ProductName = "Tintwise";
inline constexpr const char* InternalName = "Tintwise";
inline constexpr const char* OriginalFilename = "Tintwise.exe";
} // namespace App

// Handles pending input, paint and close requests, then returns.
void DoEvents();
