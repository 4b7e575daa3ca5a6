// SPDX-License-Identifier: MIT
#pragma once
// A path taken apart and put together by its slashes, as bytes: no file is looked at.
#include <QByteArray>

// The folder that holds `path`: "." for a bare name, "/" for a name in the root.
inline QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// The last name of `path`.
inline QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// `name` in `folder`.
inline QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}
