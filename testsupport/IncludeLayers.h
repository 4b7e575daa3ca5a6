// SPDX-License-Identifier: MIT
#pragma once
// The layers of the tree, as the layout table of README.md states them, and the check of every
// `#include "..."` of the tree's C++ files against them.
//
// A row of the table names its folders in backquotes (`tintwise/marking/`; `*/tests/` is the
// tests folder of any folder; `name.*` is the files of one name) and a layer number. A file
// belongs to the row that names its folder most closely (a `*/` row first). It may include the
// files of its own folder and of folders on a lower layer, nothing else; and the files, taking a
// header and its source as one, include each other in no cycle.
#include <QList>
#include <QString>
#include <QStringList>

namespace includelayers {

struct Row {
    QStringList folders;
    int layer = 0;
};

// The rows of the table under "## Layout" that carry a layer; `error` says what could not be read.
struct LayoutTable {
    QList<Row> rows;
    QString error;
};
LayoutTable readLayoutTable(const QString& readme);

// Every breach of the table among the C++ files under `root` (build folders and hidden folders
// left out), one line each: an include against the layers, a file no row holds, a cycle.
QStringList checkTree(const QString& root, const LayoutTable& table);

} // namespace includelayers
