// SPDX-License-Identifier: MIT
#pragma once
// The pictures a run reads: the FILE and FOLDER arguments walked into one list, in a fixed order.
// Names stay bytes from the command line or the list to open(): a name that is not valid text is
// read like any other.
#include "report/FileIdentity.h"

#include <QByteArray>
#include <QByteArrayList>

#include <vector>

struct InputFile {
    QByteArray path;       // to open: the argument, or the argument joined with the path below it
    QByteArray outputName; // the name its marks and mask are written under (see helpText)
    bool named = false;    // named itself, not found in a folder
};

// An argument or a folder below one that could not be walked.
struct WalkProblem {
    QByteArray path;
    QString reason;
};

struct WalkedInputs {
    std::vector<InputFile> files;
    std::vector<WalkProblem> problems;
};

struct WalkSettings {
    bool hidden = false; // also enter hidden folders and take hidden files (names starting with .)
    std::vector<FileIdentity> leftOut; // folders not entered: those the run writes its outputs to
};

// True when a file in a folder is taken: what the reader opens, *.jpg, *.jpeg, *.png or *.bmp, in
// any case.
bool isPictureName(const QByteArray& fileName);

// Each argument in order. A folder gives the picture files below it, each folder's entries sorted
// by their bytes, files and folders alike; folders reached through symbolic links are not entered
// (a link can point back up and walk for ever), and neither are hidden ones unless asked, nor those
// left out, an argument included. The files an output folder's stamp (FolderStamp) names are
// outputs of ours, not pictures: they are left out too. Any
// other argument is taken as a file, whatever its name and whether or not it exists: reading it
// tells what is wrong with it.
WalkedInputs walkInputs(const QByteArrayList& arguments, const WalkSettings& settings = {});

// The first two inputs that would write their marks or mask under the same name, or none.
bool findSameOutputName(const std::vector<InputFile>& files, const InputFile*& first,
                        const InputFile*& second);
