// SPDX-License-Identifier: MIT
#pragma once
// The inputs a run takes besides its arguments: a list of names (--files-from), and the stable
// share of them one of several runs takes (--shard).
#include "report/InputFiles.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// The names in a list, each ended by `separator` (the last one need not be); empty names are
// skipped. The bytes of a name are kept as they are, a carriage return included.
QByteArrayList namesInList(const QByteArray& list, char separator);

// The whole of the file at `path`, or of the standard input when `path` is "-". Empty `problem`
// on success, otherwise why not, for the user.
QByteArray readList(const QByteArray& path, QString& problem);

// The share (1 to `count`) a path belongs to: the 64-bit FNV-1a hash of its bytes, modulo
// `count`, plus 1. It depends on nothing but the bytes, so every machine agrees.
int shardOfPath(const QByteArray& path, int count);

// Keeps the files and problems of share `index` of `count`.
void keepShard(WalkedInputs& inputs, int index, int count);
