// SPDX-License-Identifier: MIT
#pragma once
// One folder of --marks or --mask for the length of a run. The folder belongs to one run at a
// time (its lock) and to one kind of run (its stamp, FolderStamp): a run with other settings, of
// another share or of the other option is refused while files of the earlier one are still there.
// The stamp names the files runs of ours wrote, so that they can be told from files of anybody
// else's, which are never replaced without --overwrite and never removed. When a run has been
// through all its pictures, the files of ours it did not write again are removed: the folder
// then holds this run's outputs and nothing else of ours.
#include "report/FileIdentity.h"
#include "report/FolderStamp.h"
#include "report/MadeFolders.h"
#include "report/OutputLock.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// Why a run cannot go on with its outputs, for the user: status 1 when an output cannot be
// written, 2 when the outputs clash with the inputs, with another run or with files not ours.
struct OutputProblem {
    QString text; // empty: no problem
    int status = 0;
    bool withHelp = false; // a wrong command line: the line pointing at --help follows
    explicit operator bool() const { return !text.isEmpty(); }
};

// A file of ours that was left in place, and why.
struct NotRemoved {
    QByteArray path;
    QString reason;
};

class OutputFolder {
public:
    // `option` is what writes the folder ("--marks" or "--mask"); `madeWith` its stamp's holds,
    // settings and shard, without names.
    OutputFolder(const QByteArray& path, const QByteArray& option, const FolderStamp& madeWith);
    // Lets go of the folder; one claimed but not committed is taken away again when this run
    // made it and it is empty.
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // Makes the folder, takes its lock and reads its stamp: before the inputs are walked.
    OutputProblem claim();

    const QByteArray& path() const { return m_path; }
    const QByteArray& option() const { return m_stamp.holds; }
    std::optional<FileIdentity> identity() const { return m_identity; }
    QByteArray pathOf(const QByteArray& name) const;
    // True when a run of ours wrote `name` and it is still the regular file it left.
    bool isOurs(const QByteArray& name) const { return m_ours.contains(name); }
    // The files of ours that are there now.
    const QSet<FileIdentity>& identitiesOfOurs() const { return m_identitiesOfOurs; }

    // Records, before the first picture is read, the names this run may write (with those of
    // ours already there), so that a run stopped halfway leaves no file of ours unrecorded.
    QString commit(const QByteArrayList& names);
    void wrote(const QByteArray& name) { m_written << name; }
    // At the end of a run that went through all its pictures: removes the files of ours it did
    // not write again and records what it wrote. Empty, or why the stamp cannot be written.
    QString finish(std::vector<NotRemoved>& notRemoved);

private:
    QByteArray m_path;
    FolderStamp m_stamp; // this run's holds, settings and shard
    MadeFolders m_made;
    OutputLock m_lock;
    bool m_committed = false;
    std::optional<FileIdentity> m_identity;
    QByteArrayList m_recorded; // from the stamp, still there as regular files
    QSet<QByteArray> m_ours;
    QSet<FileIdentity> m_identitiesOfOurs;
    QByteArrayList m_written;
};
