// SPDX-License-Identifier: MIT
#pragma once
// One picture through the report: read as Tintwise's Open reads it, classified as its Find Pixel
// classifies it, counted, and, when asked, written with its marks drawn over it and as a mask, and
// made small for the page.
#include "report/InputFiles.h"
#include "report/PictureOutputs.h"
#include "report/ReportSearch.h"
#include "report/Thumbnail.h"

class WorkerMemory;

#include <QByteArray>
#include <QString>
#include <QStringList>

struct PictureReport {
    QByteArray path; // as opened
    bool classified = false;
    QString refusal;           // not classified: why, in Tintwise's words
    QString damage;            // classified, but the picture is damaged: Tintwise's warning
    QStringList writeProblems; // the marks or the mask could not be written
    bool marksWritten = false;
    bool maskWritten = false;
    int width = 0;
    int height = 0;
    int channelBits = 8; // above 8: classified on the file's 8-bit reduction
    MarkCounts counts;
    Thumbnail thumbnail; // for the page, when asked for

    bool failed() const { return !classified || !writeProblems.isEmpty(); }
};

// Reads the picture's headers, waits until its cost (PictureCost.h) is the worker's in `memory`,
// then reads and reports it; a picture that costs more than the whole budget is refused unread.
PictureReport reportPicture(const InputFile& input, const ReportSearch& search,
                            const PictureOutputs& outputs, WorkerMemory& memory);
