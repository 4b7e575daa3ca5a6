// SPDX-License-Identifier: MIT
#pragma once
// The files the report writes beside its rows: a picture with its marks drawn over it, and a mask.
#include "tintwise/marking/MarkScan.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>

// A mask for a picture of `size`, its rows to be set one by one (setMaskRow): when the search
// marks in one colour, 1 bit a pixel, white where marked; otherwise 8-bit gray, each code at its
// level (ReportSearch::maskLevels). Null when the memory is not there.
QImage maskFor(QSize size, int markColours);
// Row y of the mask from the codes of row y of the picture.
void setMaskRow(QImage& mask, int y, const MarkTable::Code* codes,
                const std::array<uint8_t, 4>& levels);

// The image as PNG bytes (zlib's fastest level). Empty bytes and `problem` set when it fails.
QByteArray pngOf(const QImage& image, QString& problem);

// The names a picture's outputs are written under in their folders, for the `name` of the input
// (InputFile::outputName): name.jpg for the marks, name.png for exact marks and for the mask.
QByteArray marksFileName(const QByteArray& name, bool exact);
QByteArray maskFileName(const QByteArray& name);

// Writes the image as a PNG to folder/name.png, making the folders on the way; the file appears
// whole or not at all. Both names are bytes as the system takes them. Empty on success, otherwise
// why not, for the user. The encoded file goes out as it is made, never whole in memory.
QString writePng(const QImage& image, const QByteArray& folder, const QByteArray& name);
// The same as a JPEG of kMarksJpegQuality, 4:4:4, to folder/name.jpg.
QString writeJpeg(const QImage& image, const QByteArray& folder, const QByteArray& name);
