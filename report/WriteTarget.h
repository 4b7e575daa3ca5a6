// SPDX-License-Identifier: MIT
#pragma once
// Where a file the report writes really goes, and how it must be written there. The name given
// may be a symbolic link, a device, a pipe or one of the program's own descriptors
// (/dev/stdout), and each is written as a user means it:
//
// - A symbolic link is followed to the file it names, link after link (at most 40, then ELOOP),
//   and that file is written; the link stays as it is. A link that names no file yet makes that
//   file, in a folder that must exist. As the system follows links (fs.protected_symlinks), a link
//   in a sticky folder that everyone may write to (/tmp) is followed only when its owner is this
//   process's user or the folder's owner; any other is refused (EACCES), so that no one can point
//   the report at another user's file.
// - Nothing under /proc/ is followed or replaced: the program's own descriptor there
//   (/proc/self/fd/N, where /dev/stdout, /dev/stderr and /dev/fd/N lead) is written through the
//   descriptor itself, from where it stands, so that --settings=/dev/stdout with the standard
//   output sent to a file goes into that file, ahead of the rows that follow it there, as `tee`
//   and the shell's own redirections do; any other name under /proc/ is opened as it is.
// - What is not a regular file (a device such as /dev/null, a named pipe, a terminal, a socket)
//   is opened and written in place: it cannot be replaced, and must not be.
// - A regular file, or a name that is free, is replaced: written beside it and put in its place
//   whole (FileBeingWritten).
#include <QByteArray>

struct WriteTarget {
    enum Kind {
        Replaced,   // `path`: a regular file or a free name, in an existing folder
        InPlace,    // `path`: opened for writing as it is
        Descriptor, // `descriptor`: one of this process's own, open for writing
        NoFolder,   // the folder of the name given is not there (yet)
        Refused,    // `error`: why it cannot be written
    };
    Kind kind = Refused;
    QByteArray path; // with every link followed, from the root
    int descriptor = -1;
    int error = 0;
};

// Where `path` (bytes, as the system takes them) is written.
WriteTarget writeTargetOf(const QByteArray& path);
