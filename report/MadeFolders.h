// SPDX-License-Identifier: MIT
#pragma once
// The folders a run makes on the way to its outputs, remembered so that a run refused before it
// wrote anything can take them away again and leave the disk as it found it.
#include <QByteArray>
#include <QByteArrayList>

class MadeFolders {
public:
    // Makes the folder at `path` and those on the way that are not there. 0, or the errno that
    // stopped it (ENOTDIR when a file stands where a folder should be).
    int make(const QByteArray& path);
    // Removes the folders made, the last first, each only when it is empty.
    void takeBack();

private:
    QByteArrayList m_made;
};
