// SPDX-License-Identifier: MIT
#pragma once
// What the report makes of each picture besides its row.
#include <QByteArray>

struct PictureOutputs {
    QByteArray marksFolder;  // empty: no marked picture
    bool exactMarks = false; // the marked picture as PNG, not JPEG
    QByteArray maskFolder;   // empty: no mask
    bool thumbnail = false;  // a thumbnail with its marks, for the page
};
