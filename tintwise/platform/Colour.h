// SPDX-License-Identifier: MIT
#pragma once
// Colour values as the drawing layer passes them: red in the lowest byte, then green, then blue,
// and 0 in the top byte (0x00BBGGRR).
#include <cstddef>
#include <cstdint>
#include <cstring>

using COLORREF = uint32_t;

// The value GetPixel gives for a position outside the bitmap.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

inline constexpr COLORREF RGB(int red, int green, int blue)
{
    return static_cast<COLORREF>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

// Byte copy, used to split a colour into its bytes in memory order: red, green, blue, then the top
// byte.
inline void RtlMoveMemory(void* destination, const void* source, std::size_t length)
{
    std::memmove(destination, source, length);
}
