// SPDX-License-Identifier: MIT
#pragma once
// The record an output folder keeps of the runs that wrote it, in the folder as
// kStampFileName: what the folder holds (the option that wrote it, "--marks" or "--mask"), the
// search settings exactly as --settings writes them, the share of the run, and the names of the
// files the runs wrote, relative to the folder. One JSON object; a name that is not valid UTF-8 is
// written as {"bytes": base64}.
#include <QByteArray>
#include <QByteArrayList>

#include <optional>

inline constexpr const char* kStampFileName = ".tintwise-report.json";
inline constexpr const char* kFolderLockName = ".tintwise-report.lock";

struct FolderStamp {
    QByteArray holds;    // "--marks" or "--mask"
    QByteArray settings; // runSettingsJson, without its line feed
    QByteArray shard;    // "K/N"; "1/1" for a whole run
    QByteArrayList names;
};

QByteArray stampText(const FolderStamp& stamp);

// The stamp in `text`, or none when it is not one: not JSON, a part missing, or a name that
// could lead out of the folder (empty, absolute, or with an empty, "." or ".." part).
std::optional<FolderStamp> parseStamp(const QByteArray& text);

// True when the name stays below the folder it is relative to.
bool isNameBelowFolder(const QByteArray& name);
