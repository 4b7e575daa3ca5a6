// SPDX-License-Identifier: MIT
#pragma once
// The memory a picture's report takes, estimated from the file's headers before any pixel memory
// is asked for, and the memory a run lets its pictures take at once when not told.
#include "picturefile/PictureFile.h"
#include "report/PictureOutputs.h"

// The bytes the report of the picture whose headers were read into `header` (ReadPictureFileSize)
// takes at most while it runs, with `outputs` and a search that marks in `markColours` colours.
// A file whose header does not open or whose size the limits refuse costs only what does not grow
// with a picture: it is refused before any pixel memory is taken.
qint64 pictureCost(const picturefile::PictureFile& header, const PictureOutputs& outputs,
                   int markColours);
// The largest cost of a picture the size limits let through, with these outputs.
qint64 largestPictureCost(const PictureOutputs& outputs, int markColours);

// What the pictures of a run may take at once when --memory is not given: half of the memory
// `available`, and never less than `largest`, so that any picture can be read (alone).
qint64 defaultMemoryBudget(qint64 available, qint64 largest);
// The memory this process can have now: the system's MemAvailable, or less where the limit of
// its control group (or of one above it) leaves less; the physical memory when neither can be
// read, and 0 when that cannot either.
qint64 availableMemory();
