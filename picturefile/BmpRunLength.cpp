// SPDX-License-Identifier: MIT
#include "picturefile/BmpRunLength.h"

#include "picturefile/PictureFile.h"
#include "picturefile/PictureSource.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

namespace picturefile {
namespace {

// The bytes of the data, one at a time, through a buffer of bounded size.
class ByteStream {
public:
    ByteStream(const PictureSource& source, qint64 start)
        : m_source(source), m_offset(start), m_buffer(std::size_t(64) << 10)
    {
    }
    // False at the end of the file or on a read error (error() then holds its errno).
    bool next(uchar& byte)
    {
        if (m_at == m_end && !refill())
            return false;
        byte = m_buffer[std::size_t(m_at++)];
        return true;
    }
    int error() const { return m_error; }

private:
    bool refill()
    {
        const qint64 got = m_source.readAt(m_buffer.data(), qint64(m_buffer.size()), m_offset);
        if (got <= 0) {
            if (got < 0)
                m_error = errno;
            return false;
        }
        m_offset += got;
        m_at = 0;
        m_end = got;
        return true;
    }

    const PictureSource& m_source;
    qint64 m_offset;
    std::vector<uchar> m_buffer;
    qint64 m_at = 0;
    qint64 m_end = 0;
    int m_error = 0;
};

// The picture as the commands write it. Pixels are taken in the order of the stored rows, each
// from the left; every pixel that a write passes over unwritten is left out there and then, so
// that each is written, in its colour or kMissingPixelColour. A write lands before the furthest
// one only where a jump went back to the last pixel of a row that a run had reached: on a pixel
// written already, so a pixel counted out stays out.
class Canvas {
public:
    Canvas(QImage& image, const BmpLayout& layout)
        : m_pixels(image.bits()), m_bytesPerLine(image.bytesPerLine()), m_layout(layout),
          m_width(layout.width)
    {
    }

    // `count` pixels from x in the stored row y, as far as the row goes: colour(i) is the i-th.
    template <typename Colour> void put(qint64 x, qint64 y, qint64 count, Colour colour)
    {
        const qint64 end = std::min(x + count, m_width);
        if (x >= end)
            return;
        Q_ASSERT(y * m_width + x >= m_next || (x == m_width - 1 && m_next == (y + 1) * m_width));
        leaveOutTo(y * m_width + x);
        QRgb* row = rowOf(y);
        for (qint64 i = x; i < end; ++i)
            row[i] = colour(i - x);
        m_next = std::max(m_next, y * m_width + end);
    }

    // Leaves out every pixel not yet written.
    void finish() { leaveOutTo(m_width * m_layout.height); }
    qint64 missing() const { return m_missing; }

private:
    QRgb* rowOf(qint64 stored) const
    {
        return reinterpret_cast<QRgb*>(m_pixels + m_layout.pictureRow(stored) * m_bytesPerLine);
    }

    // The pixels from the next one not yet written up to `position` (stored row * width + x).
    void leaveOutTo(qint64 position)
    {
        if (position <= m_next)
            return;
        m_missing += position - m_next;
        while (m_next < position) {
            const qint64 y = m_next / m_width;
            const qint64 x = m_next % m_width;
            const qint64 end = std::min(m_width, x + (position - m_next));
            std::fill(rowOf(y) + x, rowOf(y) + end, kMissingPixelColour);
            m_next += end - x;
        }
    }

    uchar* m_pixels;
    qsizetype m_bytesPerLine;
    const BmpLayout& m_layout;
    qint64 m_width;
    qint64 m_next = 0; // the first pixel not yet written, as stored row * width + x
    qint64 m_missing = 0;
};

} // namespace

BmpRunLengthRead DecodeBmpRunLength(const PictureSource& source, const BmpLayout& layout,
                                    const BmpPalette& palette, QImage& image)
{
    const bool fourBits = layout.bits == 4;
    const qint64 width = layout.width;
    const qint64 height = layout.height;
    ByteStream data(source, layout.dataStart);
    Canvas canvas(image, layout);
    // RLE4 holds two pixels a byte, the first in the high half.
    auto nibble = [](uchar byte, qint64 i) { return i % 2 == 0 ? byte >> 4 : byte & 0x0f; };
    std::array<uchar, 255> absolute;

    qint64 x = 0;
    qint64 y = 0;
    uchar count = 0;
    uchar value = 0;
    while (y < height) {
        if (!data.next(count))
            break;
        if (count != 0) {
            if (!data.next(value))
                break;
            if (fourBits)
                canvas.put(x, y, count, [&](qint64 i) { return palette[nibble(value, i)]; });
            else
                canvas.put(x, y, count, [&](qint64) { return palette[value]; });
            x = std::min(x + count, width);
            continue;
        }
        uchar command = 0;
        if (!data.next(command) || command == 1)
            break;
        if (command == 0) {
            x = 0;
            ++y;
        } else if (command == 2) {
            uchar right = 0;
            uchar up = 0;
            if (!data.next(right) || !data.next(up))
                break;
            x = std::min(x + right, width - 1);
            y = std::min(y + up, height - 1);
        } else {
            const int pixels = command;
            const int bytes = fourBits ? (pixels + 1) / 2 : pixels;
            int got = 0;
            while (got < bytes && data.next(absolute[std::size_t(got)]))
                ++got;
            const qint64 supplied = std::min<qint64>(pixels, fourBits ? 2 * got : got);
            if (fourBits)
                canvas.put(x, y, supplied, [&](qint64 i) {
                    return palette[nibble(absolute[std::size_t(i / 2)], i)];
                });
            else
                canvas.put(x, y, supplied,
                           [&](qint64 i) { return palette[absolute[std::size_t(i)]]; });
            x = std::min(x + pixels, width);
            uchar padding = 0;
            if (got < bytes || (bytes % 2 == 1 && !data.next(padding)))
                break;
        }
    }
    canvas.finish();
    return {canvas.missing(), data.error()};
}

} // namespace picturefile
