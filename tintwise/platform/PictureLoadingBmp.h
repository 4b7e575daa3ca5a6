// SPDX-License-Identifier: MIT
#pragma once
// What the headers of a BMP file say about its pixel rows, so that a file cut short can be told
// from a whole one before Qt's reader runs (that reader leaves rows it could not read unwritten).
#include <QtGlobal>

struct BmpLayout {
    bool valid = false;      // the headers could be read
    bool compressed = false; // run-length coded: rows cannot be counted from the file size
    qint64 width = 0;
    qint64 height = 0;       // always positive
    bool topDown = false;    // rows stored from the top (negative height in the header)
    qint64 rowsInFile = 0;   // complete rows the file holds, at most `height`
};

// `head` holds the first `headSize` bytes of a file of `fileSize` bytes (at least the file header
// and the info header: 70 bytes cover every layout that needs it).
BmpLayout InspectBmp(const uchar* head, qint64 headSize, qint64 fileSize);
