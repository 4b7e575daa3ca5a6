// SPDX-License-Identifier: MIT
#include "picturefile/JpegScanCount.h"

#include "picturefile/PictureSource.h"

#include <cstddef>
#include <cstring>
#include <memory>

namespace picturefile {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kEndOfImage = 0xD9;

// Reads the source forward through a buffer, one byte at a time or to the next 0xFF.
class ByteReader {
public:
    explicit ByteReader(const PictureSource& source) : m_source(source) { }

    // The next byte, or -1 at the end of the file.
    int next()
    {
        if (m_at == m_size && !refill())
            return -1;
        return m_buffer[m_at++];
    }

    // Moves past `count` bytes; false when the file ends first.
    bool skip(long count)
    {
        while (count > 0) {
            if (m_at == m_size && !refill())
                return false;
            const long step = count < long(m_size - m_at) ? count : long(m_size - m_at);
            m_at += std::size_t(step);
            count -= step;
        }
        return true;
    }

    // Moves to just after the next 0xFF byte; false when the file ends first.
    bool skipPastNextFF()
    {
        for (;;) {
            if (m_at == m_size && !refill())
                return false;
            const void* found = std::memchr(m_buffer + m_at, 0xFF, m_size - m_at);
            if (found) {
                m_at = std::size_t(static_cast<const unsigned char*>(found) - m_buffer) + 1;
                return true;
            }
            m_at = m_size;
        }
    }

private:
    bool refill()
    {
        const qint64 count = m_source.readAt(m_buffer, qint64(kBufferSize), m_offset);
        if (count <= 0)
            return false;
        m_offset += count;
        m_size = std::size_t(count);
        m_at = 0;
        return true;
    }

    const PictureSource& m_source;
    qint64 m_offset = 0;
    unsigned char m_buffer[kBufferSize];
    std::size_t m_size = 0;
    std::size_t m_at = 0;
};

// Markers that stand alone, without a length: start of image, end of image, restarts, and the
// temporary marker of arithmetic coding.
bool standsAlone(int marker)
{
    return marker == 0xD8 || marker == kEndOfImage || (marker >= 0xD0 && marker <= 0xD7)
           || marker == 0x01;
}

} // namespace

int CountJpegScans(const PictureSource& source, int limit)
{
    auto reader = std::make_unique<ByteReader>(source);
    int scans = 0;
    bool inScanData = false;
    for (;;) {
        // Find the next marker: 0xFF, any fill bytes 0xFF, then its code. Inside entropy-coded
        // data 0xFF 0x00 is a data byte and a restart marker belongs to the scan.
        if (!reader->skipPastNextFF())
            return scans;
        int marker = reader->next();
        while (marker == 0xFF)
            marker = reader->next();
        if (marker < 0)
            return scans;
        if (inScanData && (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7)))
            continue;
        inScanData = false;
        if (marker == kEndOfImage)
            return scans;
        if (standsAlone(marker))
            continue;
        const int high = reader->next();
        const int low = reader->next();
        if (low < 0)
            return scans;
        if (!reader->skip(long(high << 8 | low) - 2))
            return scans;
        if (marker == kStartOfScan) {
            if (++scans > limit)
                return scans;
            inScanData = true;
        }
    }
}

} // namespace picturefile
