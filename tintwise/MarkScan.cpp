#include "MarkScan.h"

#include <algorithm>

MarkTable::MarkTable(const std::function<COLORREF(int, int, int)>& markFor)
{
    m_marks.fill(kNoMark);
    for (int largest = 0; largest < 256; ++largest)
        for (int smallest = 0; smallest <= largest; ++smallest)
            m_marks[largest << 8 | smallest] = markFor(largest, smallest, smallest);
}

void classifyColumns(const QImage& source, int x0, int x1, int rows, const MarkTable& table,
                     COLORREF* marks)
{
    const int columns = x1 - x0;
    for (int y = 0; y < rows; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y)) + x0;
        COLORREF* out = marks + y;
        for (int i = 0; i < columns; ++i) {
            const QRgb p = line[i];
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            out[size_t(i) * rows] = table.at(std::max({r, g, b}), std::min({r, g, b}));
        }
    }
}

int paintColumn(QImage& target, int x, int rows, const COLORREF* columnMarks)
{
    if (x < 0 || x >= target.width())
        return 0;
    const int last = std::min(rows, target.height());
    uchar* const bits = target.bits(); // detaches once from the shared picture
    const qsizetype stride = target.bytesPerLine();
    int written = 0;
    for (int y = 0; y < last; ++y) {
        const COLORREF mark = columnMarks[y];
        if (mark == MarkTable::kNoMark)
            continue;
        reinterpret_cast<QRgb*>(bits + y * stride)[x] =
            qRgb(mark & 0xFF, (mark >> 8) & 0xFF, (mark >> 16) & 0xFF);
        ++written;
    }
    return written;
}
