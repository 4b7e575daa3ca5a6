// SPDX-License-Identifier: MIT
#pragma once
// The pictures a run reads: the FILE and FOLDER arguments walked into one list, in a fixed order.
#include <QString>
#include <QStringList>

#include <vector>

struct InputFile {
    QString path;       // to open: the argument, or the argument joined with the path below it
    QString outputName; // the name its marks and mask are written under (see helpText)
};

// An argument or a folder below one that could not be walked.
struct WalkProblem {
    QString path;
    QString reason;
};

struct WalkedInputs {
    std::vector<InputFile> files;
    std::vector<WalkProblem> problems;
};

// True when a file in a folder is taken: *.jpg, *.jpeg or *.bmp, in any case.
bool isPictureName(const QString& fileName);

// Each argument in order. A folder gives the picture files below it, each folder's entries sorted
// by name, files and folders alike; folders reached through symbolic links are not entered (a link
// can point back up and walk for ever). Any other argument is taken as a file, whatever its name
// and whether or not it exists: reading it tells what is wrong with it.
WalkedInputs walkInputs(const QStringList& arguments);

// The first two inputs that would write their marks or mask under the same name, or none.
bool findSameOutputName(const std::vector<InputFile>& files, const InputFile*& first,
                        const InputFile*& second);
