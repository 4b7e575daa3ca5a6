// SPDX-License-Identifier: MIT
#pragma once
// Which file a name stands for: by device and inode where it exists, and by its path, spelled out
// from the root, where it does not (yet). Names are bytes as the system takes them.
#include <QByteArray>
#include <QHashFunctions>

#include <optional>

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

inline size_t qHash(const FileIdentity& identity, size_t seed = 0)
{
    return qHashMulti(seed, identity.device, identity.inode);
}

// The file the path leads to, symbolic links followed; none when there is none.
std::optional<FileIdentity> identityOf(const QByteArray& path);

// The current folder, as the system spells it.
QByteArray currentFolder();

// The path from the root, worked out from the names alone: `path` joined to `folder` unless it
// starts with a slash, then "." dropped, ".." taking away the name before it, and repeated or
// trailing slashes made one or none. Two paths that give the same bytes name the same file;
// two that do not may still do so, through links (identityOf tells those apart).
QByteArray absolutePath(const QByteArray& path, const QByteArray& folder);
