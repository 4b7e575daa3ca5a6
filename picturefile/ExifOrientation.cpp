// SPDX-License-Identifier: MIT
#include "picturefile/ExifOrientation.h"

#include <cstring>

namespace picturefile {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

// Reads 16- and 32-bit values in the block's byte order. Callers check the bounds first.
struct TiffReader {
    const std::uint8_t* data;
    bool bigEndian;

    std::uint16_t u16(std::size_t at) const
    {
        const std::uint8_t* p = data + at;
        return bigEndian ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
    }
    std::uint32_t u32(std::size_t at) const
    {
        const std::uint8_t* p = data + at;
        return bigEndian ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16
                               | std::uint32_t(p[2]) << 8 | p[3]
                         : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16
                               | std::uint32_t(p[1]) << 8 | p[0];
    }
};

} // namespace

int ExifOrientationFromTiff(const std::uint8_t* tiff, std::size_t size)
{
    // Header: byte order "II" or "MM", the number 42, then the offset of the first directory.
    if (tiff == nullptr || size < 8)
        return kOrientationUpright;
    TiffReader in{tiff, false};
    if (tiff[0] == 'M' && tiff[1] == 'M')
        in.bigEndian = true;
    else if (!(tiff[0] == 'I' && tiff[1] == 'I'))
        return kOrientationUpright;
    if (in.u16(2) != 42)
        return kOrientationUpright;

    // First directory: a 16-bit entry count, then 12-byte entries (tag, type, count, value).
    const std::size_t directory = in.u32(4);
    if (directory < 8 || directory > size - 2)
        return kOrientationUpright;
    const std::size_t entries = in.u16(directory);
    const std::size_t room = (size - directory - 2) / 12;
    const std::size_t usable = entries < room ? entries : room;
    for (std::size_t i = 0; i < usable; ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        if (in.u16(entry) != kOrientationTag)
            continue;
        if (in.u16(entry + 2) != kTypeShort || in.u32(entry + 4) < 1)
            return kOrientationUpright;
        // A single short sits in the first two bytes of the value field.
        const int value = in.u16(entry + 8);
        return value >= 1 && value <= 8 ? value : kOrientationUpright;
    }
    return kOrientationUpright;
}

int ExifOrientationFromApp1(const std::uint8_t* data, std::size_t size)
{
    static const char kExifHeader[6] = {'E', 'x', 'i', 'f', '\0', '\0'};
    if (data == nullptr || size < sizeof kExifHeader
        || std::memcmp(data, kExifHeader, sizeof kExifHeader) != 0)
        return 0;
    return ExifOrientationFromTiff(data + sizeof kExifHeader, size - sizeof kExifHeader);
}

} // namespace picturefile
