// SPDX-License-Identifier: MIT
#include "report/Thumbnail.h"

#include "report/JpegWriting.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

QSize thumbnailSizeOf(QSize size)
{
    const int longer = std::max(size.width(), size.height());
    if (size.isEmpty() || longer <= kThumbnailSide)
        return size;
    const auto side = [longer](int length) {
        return std::max(1, int(std::lround(double(length) * kThumbnailSide / longer)));
    };
    return QSize(side(size.width()), side(size.height()));
}

ThumbnailMarks::ThumbnailMarks(QSize pictureSize)
    : m_picture(pictureSize),
      m_codes(thumbnailSizeOf(pictureSize), QImage::Format_Indexed8)
{
    const int columns = m_codes.width();
    m_cellEnds.resize(size_t(std::max(columns, 0)));
    // Cell column c stands for the picture columns [c * w / columns, (c + 1) * w / columns).
    for (int c = 0; c < columns; ++c)
        m_cellEnds[size_t(c)] = int(qint64(c + 1) * m_picture.width() / columns);
    m_counts.assign(m_cellEnds.size(), {0, 0, 0, 0});
}

void ThumbnailMarks::addRow(int y, const MarkTable::Code* codes)
{
    if (m_codes.isNull())
        return;
    const int rows = m_codes.height();
    // Cell row r stands for the picture rows [r * h / rows, (r + 1) * h / rows): the rows before
    // y's are complete.
    while (m_cellRow < rows && qint64(m_cellRow + 1) * m_picture.height() / rows <= y)
        finishCellRow();
    int x = 0;
    for (size_t c = 0; c < m_cellEnds.size(); ++c) {
        uint32_t byCode[4] = {0, 0, 0, 0};
        for (const int end = m_cellEnds[c]; x < end; ++x)
            ++byCode[codes[x] & 3];
        std::array<uint32_t, 4>& counts = m_counts[c];
        for (int code = 1; code < 4; ++code)
            counts[size_t(code)] += byCode[code];
    }
    if (y == m_picture.height() - 1)
        while (m_cellRow < rows)
            finishCellRow();
}

void ThumbnailMarks::finishCellRow()
{
    uchar* out = m_codes.scanLine(m_cellRow);
    for (size_t c = 0; c < m_counts.size(); ++c) {
        std::array<uint32_t, 4>& counts = m_counts[c];
        MarkTable::Code chosen = 0;
        uint32_t most = 0;
        // Code 1 first: red, where a search marks in red.
        for (MarkTable::Code code = 1; code < 4; ++code)
            if (counts[code] > most) {
                most = counts[code];
                chosen = code;
            }
        out[c] = chosen;
        counts = {0, 0, 0, 0};
    }
    ++m_cellRow;
}

namespace {

QByteArray pngOf(const QImage& image)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) ? encoded : QByteArray();
}

} // namespace

Thumbnail makeThumbnail(const QImage& picture, const ThumbnailMarks& marks,
                        const std::array<QRgb, 256>& palette)
{
    Thumbnail thumbnail;
    const QImage& codes = marks.codes();
    if (codes.isNull())
        return thumbnail;
    const QImage small =
        codes.size() == picture.size()
            ? picture
            : picture.scaled(codes.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB32);
    QString problem;
    thumbnail.jpeg = jpegOf(small, kThumbnailJpegQuality, problem);
    if (!problem.isEmpty())
        return Thumbnail();
    thumbnail.size = codes.size();

    bool anyMark = false;
    for (int y = 0; y < codes.height() && !anyMark; ++y) {
        const uchar* row = codes.constScanLine(y);
        anyMark = std::any_of(row, row + codes.width(), [](uchar code) { return code != 0; });
    }
    if (anyMark) {
        QImage overlay = codes;
        overlay.setColorTable({qRgba(0, 0, 0, 0), palette[1] | 0xff000000u,
                               palette[2] | 0xff000000u, palette[3] | 0xff000000u});
        thumbnail.marksPng = pngOf(overlay);
    }
    return thumbnail;
}
