// SPDX-License-Identifier: MIT
#pragma once
// Where a program's panel file is read from. Internal to the engine.

#include <QString>

namespace rt {

// The file that a panel file name given to LoadPanel stands for. An absolute path stands for itself.
// A relative name is never taken from the current directory: it is looked up beside the executable
// (the build tree keeps panel files there), then in the installed data folder, `dataFromBin`
// relative to the executable's folder (so a moved installation still finds it). In the data
// folder a program may have a panel file of its own, named after the program: cindral_dbg reads
// "cindral.uir" as cindral_dbg.uir there, and falls back to the shared cindral.uir.
// When no candidate exists, the answer is the path beside the executable, so that the caller
// reports the file as missing.
QString PanelFilePath(const QString& name, const QString& executableDir,
                      const QString& executableName, const QString& dataFromBin);

// PanelFilePath for this process: its executable and the data folder it was built for.
QString PanelFilePath(const QString& name);

} // namespace rt
