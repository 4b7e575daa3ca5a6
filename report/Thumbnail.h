// SPDX-License-Identifier: MIT
#pragma once
// A picture made small for the report's page, with its marks drawn over it as the window draws
// them: at most kThumbnailSide pixels on its longer side, never enlarged. The picture is reduced
// by averaging 4 x 4 samples spread evenly over each thumbnail pixel (averaging every pixel of a
// 24-megapixel picture would cost as much as the rest of its report), on the calling thread; the
// marks are not averaged away, and every pixel counts: a thumbnail pixel shows a mark when any
// pixel it stands for is marked, in the colour of the mark that covers most of them (red on a
// tie), so a single marked pixel stays one pixel of its colour. Both are gathered from the rows
// as the picture is classified, top to bottom, so that the marks can be drawn onto a row as soon
// as its samples are taken. Made on the worker that holds the picture; only the small encoded
// images are kept.
#include "tintwise/marking/MarkScan.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kThumbnailSide = 256;
// The reduced picture as a JPEG (4:4:4): at 256 x 171 about 15 kB.
inline constexpr int kThumbnailJpegQuality = 85;

// The size of the thumbnail of a picture of `size`.
QSize thumbnailSizeOf(QSize size);

// The marks of a thumbnail, gathered from the rows of mark codes as they are classified, top to
// bottom.
class ThumbnailMarks {
public:
    explicit ThumbnailMarks(QSize pictureSize);

    // Row y of the picture's codes; rows come in order, each once. The row's codes are tallied
    // into `byCode` on the way (as ReportSearch::tally does), so that a picture with a thumbnail
    // still has each code read once.
    void addRow(int y, const MarkTable::Code* codes, std::array<qint64, 4>& byCode);
    // One code per thumbnail pixel (Format_Indexed8, no colour table), once every row is added.
    const QImage& codes() const { return m_codes; }

private:
    void finishCellRow();

    QSize m_picture;
    QImage m_codes;
    std::vector<int> m_cellEnds; // the first picture column after each cell column
    std::vector<std::array<uint32_t, 4>> m_counts; // the current cell row's counts by code
    int m_cellRow = 0;
};

// The reduced picture, gathered from the picture's rows as they come, top to bottom: the samples
// of each row are added up before anything is drawn onto it.
class ThumbnailPicture {
public:
    explicit ThumbnailPicture(QSize pictureSize);

    // Row y of the picture (`width` pixels of Format_RGB32); rows come in order, each once.
    void addRow(int y, const QRgb* pixels);
    // The reduced picture (Format_RGB32), once every row is added; null when the memory is not
    // there.
    QImage reduced() const;

private:
    QSize m_size;               // the thumbnail's
    std::vector<int> m_columns; // the picture column of each sample along a row
    std::vector<int> m_rows;    // the picture row of each sample down the picture, in order
    size_t m_nextRow = 0;       // the first of m_rows not yet taken
    std::vector<std::array<uint32_t, 3>> m_sums; // red, green and blue of each thumbnail pixel
};

struct Thumbnail {
    QSize size;          // empty: none
    QByteArray jpeg;     // the reduced picture, without marks
    QByteArray marksPng; // the marks alone over transparency, to draw over it; empty: no mark
};

// The thumbnail of the picture gathered, with the marks gathered from it, in the colours of
// `palette` (MarkTable::palette). Empty when the memory is not there.
Thumbnail makeThumbnail(const ThumbnailPicture& picture, const ThumbnailMarks& marks,
                        const std::array<QRgb, 256>& palette);
// The same for a whole picture (Format_RGB32) at hand.
Thumbnail makeThumbnail(const QImage& picture, const ThumbnailMarks& marks,
                        const std::array<QRgb, 256>& palette);
