// SPDX-License-Identifier: MIT
#include "report/Thumbnail.h"

#include "report/JpegWriting.h"
#include "report/MarkFiles.h"
#include "report/ReportSearch.h"

#include <QtEndian>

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

namespace {

struct SpanCounts {
    uint32_t byCode[4];
};

// The sum of the byte lanes of `lanes`, each at most 255.
inline uint32_t laneSum(uint64_t lanes)
{
    const uint64_t pairs = (lanes & 0x00FF00FF00FF00FFull) + ((lanes >> 8) & 0x00FF00FF00FF00FFull);
    return uint32_t((pairs * 0x0001000100010001ull) >> 48);
}

// How many of codes[from, to) hold each code (taken & 3, as ReportSearch::tally takes them),
// eight codes at a time: a code's low bit and high bit are counted apart in byte lanes, and both
// together, which gives 1 = low - both, 2 = high - both, 3 = both. Reads no byte at or after
// `width`.
SpanCounts countSpan(const MarkTable::Code* codes, int from, int to, int width)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    uint32_t low = 0, high = 0, both = 0;
    int x = from;
    while (x < to && x + 8 <= width) {
        // At most 255 steps before the lanes are added up, so that no lane overflows.
        uint64_t lowLanes = 0, highLanes = 0, bothLanes = 0;
        for (int step = 0; step < 255 && x < to && x + 8 <= width; ++step, x += 8) {
            uint64_t eight = qFromLittleEndian<uint64_t>(codes + x); // byte x first, lowest
            if (to - x < 8) // the bytes past the span are the next span's: left out
                eight &= ~uint64_t(0) >> (8 * (8 - (to - x)));
            const uint64_t lowBits = eight & kOnes;
            const uint64_t highBits = (eight >> 1) & kOnes;
            lowLanes += lowBits;
            highLanes += highBits;
            bothLanes += lowBits & highBits;
        }
        low += laneSum(lowLanes);
        high += laneSum(highLanes);
        both += laneSum(bothLanes);
    }
    x = std::min(x, to);
    for (; x < to; ++x) { // the last codes of a row
        const MarkTable::Code code = codes[x] & 3;
        low += code & 1;
        high += code >> 1;
        both += code == 3;
    }
    const uint32_t marked = low + high - both;
    return {{uint32_t(to - from) - marked, low - both, high - both, both}};
}

} // namespace

ThumbnailMarks::ThumbnailMarks(QSize pictureSize)
    : m_picture(pictureSize), m_codes(thumbnailSizeOf(pictureSize), QImage::Format_Indexed8)
{
    const int columns = m_codes.width();
    m_cellEnds.resize(size_t(std::max(columns, 0)));
    // Picture column x lies in cell column x * columns / w (rounded down), as the picture's
    // pixels are spread over the thumbnail's.
    for (int c = 0; c < columns; ++c)
        m_cellEnds[size_t(c)] = int((qint64(c + 1) * m_picture.width() + columns - 1) / columns);
    m_counts.assign(m_cellEnds.size(), {0, 0, 0, 0});
}

void ThumbnailMarks::addRow(int y, const MarkTable::Code* codes, std::array<qint64, 4>& byCode)
{
    if (m_codes.isNull()) {
        ReportSearch::tally(codes, m_picture.width(), byCode);
        return;
    }
    const int rows = m_codes.height();
    // Likewise row y lies in cell row y * rows / h: the cell rows before it are complete.
    while (m_cellRow < rows && qint64(y) * rows / m_picture.height() > m_cellRow)
        finishCellRow();
    const int width = m_picture.width();
    uint32_t rowCounts[4] = {0, 0, 0, 0};
    int from = 0;
    for (size_t c = 0; c < m_cellEnds.size(); ++c) {
        const int to = m_cellEnds[c];
        const SpanCounts span = countSpan(codes, from, to, width);
        std::array<uint32_t, 4>& counts = m_counts[c];
        for (int code = 0; code < 4; ++code) {
            counts[size_t(code)] += span.byCode[code];
            rowCounts[code] += span.byCode[code];
        }
        from = to;
    }
    for (int code = 0; code < 4; ++code)
        byCode[size_t(code)] += rowCounts[code];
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

constexpr int kSamples = 4; // along each side of a thumbnail pixel

// Where the samples along a side of `from` pixels lie for `to` thumbnail pixels: the pixel under
// the middle of each of kSamples parts of the area a thumbnail pixel stands for, in order.
std::vector<int> samplesAlong(int from, int to)
{
    std::vector<int> at(size_t(std::max(to, 0)) * kSamples);
    for (size_t i = 0; i < at.size(); ++i)
        at[i] = int((2 * qint64(i) + 1) * from / (2 * qint64(at.size())));
    return at;
}

} // namespace

// Each pixel of the reduced picture is the average of 4 x 4 picture pixels spread evenly over the
// area it stands for: the one under the middle of each sixteenth of that area.
ThumbnailPicture::ThumbnailPicture(QSize pictureSize)
    : m_size(thumbnailSizeOf(pictureSize)),
      m_columns(samplesAlong(pictureSize.width(), m_size.width())),
      m_rows(samplesAlong(pictureSize.height(), m_size.height())),
      m_sums(size_t(std::max(0, m_size.width()) * std::max(0, m_size.height())), {0, 0, 0})
{
}

void ThumbnailPicture::addRow(int y, const QRgb* pixels)
{
    // A row may be the sample of more than one thumbnail row, when the picture is less than
    // kSamples times as high as its thumbnail.
    for (; m_nextRow < m_rows.size() && m_rows[m_nextRow] == y; ++m_nextRow) {
        std::array<uint32_t, 3>* sums = m_sums.data() + (m_nextRow / kSamples) * m_size.width();
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const QRgb pixel = pixels[m_columns[i]];
            std::array<uint32_t, 3>& sum = sums[i / kSamples];
            sum[0] += uint32_t(qRed(pixel));
            sum[1] += uint32_t(qGreen(pixel));
            sum[2] += uint32_t(qBlue(pixel));
        }
    }
}

QImage ThumbnailPicture::reduced() const
{
    QImage small(m_size, QImage::Format_RGB32);
    if (small.isNull())
        return small;
    constexpr uint32_t n = kSamples * kSamples;
    for (int ty = 0; ty < m_size.height(); ++ty) {
        auto* out = reinterpret_cast<QRgb*>(small.scanLine(ty));
        const std::array<uint32_t, 3>* sums = m_sums.data() + size_t(ty) * m_size.width();
        for (int tx = 0; tx < m_size.width(); ++tx)
            out[tx] = qRgb(int((sums[tx][0] + n / 2) / n), int((sums[tx][1] + n / 2) / n),
                           int((sums[tx][2] + n / 2) / n));
    }
    return small;
}

Thumbnail makeThumbnail(const ThumbnailPicture& picture, const ThumbnailMarks& marks,
                        const std::array<QRgb, 256>& palette)
{
    Thumbnail thumbnail;
    const QImage& codes = marks.codes();
    if (codes.isNull())
        return thumbnail;
    const QImage small = picture.reduced();
    if (small.isNull() || small.size() != codes.size())
        return thumbnail;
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
        thumbnail.marksPng = pngOf(overlay, problem);
    }
    return thumbnail;
}

Thumbnail makeThumbnail(const QImage& picture, const ThumbnailMarks& marks,
                        const std::array<QRgb, 256>& palette)
{
    ThumbnailPicture small(picture.size());
    for (int y = 0; y < picture.height(); ++y)
        small.addRow(y, reinterpret_cast<const QRgb*>(picture.constScanLine(y)));
    return makeThumbnail(small, marks, palette);
}
