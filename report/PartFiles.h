// SPDX-License-Identifier: MIT
#pragma once
// The names of the files a target is written through before it takes their place (part files),
// and the removal of those that a run killed before it could clean up left behind.
//
// A part file is `.<name>.tintwise-part-<host>-<namespace>-<pid>-<n>` beside its target: hidden,
// recognisably ours, and naming the process that writes it (the host's name, the inode of its
// process-id namespace and its pid), so that a later run can tell whether its writer is gone. A
// part file is dead, and removed, only when its writer was on this host, in this process-id
// namespace, and no process has its pid any more (kill(pid, 0) fails with ESRCH). A pid that has
// been given to another process since keeps the file, which is only left; never the other way:
// the part file of a live writer, here or on another machine that shares the folder, is never
// taken away. A name longer than the system allows is shortened the same way every time.
#include <QByteArray>

// The name (no folder) of the part file number `serial` of process `pid` writing `targetName`.
QByteArray partFileName(const QByteArray& targetName, qint64 pid, unsigned serial);

// Removes the dead part files of `targetName` in `folder` and no other: a folder that a --html or
// --settings file is written to holds other things, other programs' among them.
void removeDeadPartFilesOf(const QByteArray& folder, const QByteArray& targetName);

// Removes every dead part file of ours anywhere below `folder`, which holds the run's output
// (--marks, --mask). Links to folders are not followed; what cannot be read is passed over.
void removeDeadPartFilesUnder(const QByteArray& folder);
