// SPDX-License-Identifier: MIT
#pragma once
// What a run writes besides its rows (the folders of --marks and --mask, the files of --html and
// --settings), held against what it reads before it reads anything:
// - the output folders are taken for the run (OutputFolder) and left out of the walk, the page
//   is locked likewise; a folder or page another run is writing refuses the run;
// - no input is an output: files of ours a folder argument leads to are left out, and an argument
//   that names an output folder or a file of ours is refused;
// - no output takes the place of an input (by device and inode, or by path where it is not
//   there), of another output, or, without --overwrite, of a file not ours: a file in an output
//   folder that its stamp does not name, a page or settings file tintwise-report did not write.
// Directories, pipes and devices given to --html and --settings are written in place and are no
// one's.
#include "report/InputFiles.h"
#include "report/MadeFolders.h"
#include "report/OutputFolder.h"
#include "report/OutputLock.h"
#include "report/PictureReport.h"
#include "report/ReportOptions.h"

#include <QHash>
#include <QSet>

#include <optional>
#include <vector>

class RunOutputs {
public:
    explicit RunOutputs(const ReportOptions& options);
    // Lets go of the page; its folders are taken away again when nothing was committed.
    ~RunOutputs();
    RunOutputs(const RunOutputs&) = delete;
    RunOutputs& operator=(const RunOutputs&) = delete;

    // Takes the output folders and the page for this run: before the walk.
    OutputProblem claim();
    // The folders the walk leaves out.
    std::vector<FileIdentity> folders() const;
    // Over every input (before a shard is kept): refuses arguments that name an output folder or a
    // file of ours in one, leaves out the files of ours a folder led to and the page and settings,
    // and keeps where the others are for checkTargets.
    OutputProblem leaveOutOutputs(WalkedInputs& inputs, const QByteArrayList& arguments);
    // Over the pictures this run reports: refuses outputs that would take the place of an input,
    // of each other, or of a file not ours.
    OutputProblem checkTargets(const std::vector<InputFile>& files);
    // Records in each folder what the run may write, before the first picture is read. Empty, or
    // why it cannot be.
    QString commit(const std::vector<InputFile>& files);
    // The report of `file`, in input order.
    void wrote(const InputFile& file, const PictureReport& report);
    // Once every picture is done: the folders keep this run's files of ours and no other (see
    // OutputFolder::finish). Empty, or why a stamp cannot be written.
    QString finish(std::vector<NotRemoved>& notRemoved);

private:
    struct Target {
        QByteArray path;
        QByteArray option;
    };

    OutputProblem claimPage();
    OutputProblem checkTarget(const Target& target, bool& there);
    OutputProblem checkFileNotOurs(const Target& target, bool ours);
    std::vector<OutputFolder*> outputFolders();

    QByteArray m_workingFolder;
    bool m_exactMarks;
    bool m_overwrite;
    std::optional<OutputFolder> m_marks;
    std::optional<OutputFolder> m_mask;
    QByteArray m_page;
    QByteArray m_settings;
    MadeFolders m_pageFolders;
    OutputLock m_pageLock;
    bool m_committed = false;
    // Where the inputs are: the files there by device and inode, the others by path.
    QHash<FileIdentity, QByteArray> m_inputs;
    QHash<QByteArray, QByteArray> m_inputsNotThere;
    // Files not ours that --overwrite lets this run replace, by folder: not recorded until written.
    QSet<QByteArray> m_replacedMarks;
    QSet<QByteArray> m_replacedMask;
};
