// SPDX-License-Identifier: MIT
#pragma once
// The photograph the benchmarks search: the JPEG named by TINTWISE_BENCH_PHOTO, scaled to the size
// asked for if it has another, or else a generated photo-like picture (gradients, texture and gray
// areas) of that size.
#include <QImage>
#include <QString>

QImage benchPhoto(QSize size);

// The peak resident memory of a process so far (VmHWM), in MB; -1 when it cannot be read.
double peakResidentMB(const QString& pid = QStringLiteral("self"));
