// SPDX-License-Identifier: MIT
#include "tintwise/marking/MarkScan.h"

#include "tintwise/marking/MarkingLog.h"
#include <algorithm>
#include <stdexcept>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TINTWISE_HAVE_AVX2_PATH 1
#endif

// Asks the rule once for every pair of largest and smallest channel, 32896 pairs, and stores the
// answer as a small code. The pair stands for all pixels that share it, so the rule must depend
// neither on the middle channel nor on which channel is the largest.
MarkTable::MarkTable(const std::function<MarkColour(int, int, int)>& markFor)
{
    for (int largest = 0; largest < 256; ++largest)
        for (int smallest = 0; smallest <= largest; ++smallest) {
            const MarkColour mark = markFor(largest, smallest, smallest);
            if (mark == kNoMark)
                continue;
            // Colours get codes from 1 in the order they first turn up, and a colour seen before
            // finds its old code again. In a mono search with range 3, the pair (0, 0) gives red
            // code 1 and (1, 0) then gives yellow code 2.
            Code code = 1;
            while (m_colours[code] != kNoMark && m_colours[code] != mark)
                if (++code == m_colours.size())
                    throw std::logic_error("a mark table holds at most three colours");
            m_colours[code] = mark;
            m_codes[largest << 8 | smallest] = code;
        }
}

std::array<QRgb, 256> MarkTable::palette() const
{
    std::array<QRgb, 256> palette{};
    for (size_t code = 1; code < m_colours.size(); ++code) {
        const MarkColour mark = m_colours[code];
        // A mark has red in its lowest byte while QRgb has blue there, so the channels are taken
        // apart and put together again: yellow 0x0000FFFF becomes 0xFFFFFF00, opaque.
        palette[code] = qRgb(mark & 0xFF, (mark >> 8) & 0xFF, (mark >> 16) & 0xFF);
    }
    return palette;
}

// Tries to reduce the table to two bounds per largest channel. Going down from smallest ==
// largest, a row must hold a run of the inner code, then perhaps a run of one outer code, then
// only unmarked entries; a table of another shape gives nullopt. In a mono search with range 3,
// largest 200 gives the inner bound 200 and the outer bound 197.
std::optional<MarkBounds> MarkBounds::of(const MarkTable& table)
{
    MarkBounds result;
    result.inner = table.code(0, 0);
    bool outerSeen = false;
    for (int largest = 0; largest < 256; ++largest) {
        // The inner code is read from black, so every other gray must share it. It may be 0, when
        // grays are not marked.
        if (table.code(largest, largest) != result.inner)
            return std::nullopt;
        int s = largest;
        // A run that goes down to 0 leaves s at -1 and so a bound of 0, which every smallest
        // channel reaches.
        while (s >= 0 && table.code(largest, s) == result.inner)
            --s;
        const int innerFrom = s + 1;
        // A row may lack the outer run, and its two bounds are then equal. Where the run exists,
        // its code must be the same in all rows, because only one outer code is kept.
        if (s >= 0 && table.code(largest, s) != 0) {
            if (outerSeen && table.code(largest, s) != result.outer)
                return std::nullopt;
            result.outer = table.code(largest, s);
            outerSeen = true;
            while (s >= 0 && table.code(largest, s) == result.outer)
                --s;
        }
        const int outerFrom = s + 1;
        Q_ASSERT(outerFrom <= innerFrom); // what code() relies on to count the bounds reached
        // A mark below the outer run would need a third bound.
        for (; s >= 0; --s)
            if (table.code(largest, s) != 0)
                return std::nullopt;
        // The inner bound sits in the low half and the outer in the high half, so that one 32-bit
        // load brings both; the AVX2 code takes them apart in the same way.
        result.bounds[largest] = uint32_t(innerFrom) | uint32_t(outerFrom) << 16;
    }
    // Indexed by the number of bounds reached: none, the outer only, or both.
    result.codes = {0, result.outer, result.inner};
    return result;
}

bool avx2Available()
{
#ifdef TINTWISE_HAVE_AVX2_PATH
    // Asked at run time, since only the functions with the avx2 target attribute use these
    // instructions and the rest of the program runs without them.
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// Without AVX2 the full table is taken: one pixel at a time, its lookup costs less than the two
// comparisons (24-megapixel photo: about 45 against 55 ms of CPU).
MarkClassifier::MarkClassifier(const MarkTable& table)
    : MarkClassifier(table, avx2Available() ? ClassifyPath::Avx2 : ClassifyPath::Table)
{
}

// Settles the path once, so that classify and count need not test the processor or the rule again.
// The wanted path is a wish: it gives way first to the processor, then to the shape of the rule.
MarkClassifier::MarkClassifier(const MarkTable& table, ClassifyPath wanted)
    : m_table(table), m_bounds(MarkBounds::of(table))
{
    if (wanted == ClassifyPath::Avx2 && !avx2Available()) {
        qCInfo(lcMarking) << "no AVX2 on this processor: classified one pixel at a time";
        wanted = ClassifyPath::Bounds;
    }
    // The table path takes any rule, the other two read *m_bounds. This line keeps them from being
    // chosen when m_bounds is empty.
    m_path = m_bounds ? wanted : ClassifyPath::Table;
    if (!m_bounds && wanted != ClassifyPath::Table)
        qCInfo(lcMarking) << "a rule without two bounds: classified through the full table";
}

namespace {

// Alpha takes no part, so transparent and opaque pixels of one colour get the same code.
inline void extremes(QRgb p, int& largest, int& smallest)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    largest = std::max(std::max(r, g), b);
    smallest = std::min(std::min(r, g), b);
}

void classifyByTable(const QRgb* pixels, int count, MarkTable::Code* codes, const MarkTable& table)
{
    for (int i = 0; i < count; ++i) {
        int largest, smallest;
        extremes(pixels[i], largest, smallest);
        codes[i] = table.code(largest, smallest);
    }
}

void classifyByBounds(const QRgb* pixels, int count, MarkTable::Code* codes,
                      const MarkBounds& bounds)
{
    for (int i = 0; i < count; ++i) {
        int largest, smallest;
        extremes(pixels[i], largest, smallest);
        codes[i] = bounds.code(largest, smallest);
    }
}

#ifdef TINTWISE_HAVE_AVX2_PATH
// Eight pixels (0xAARRGGBB) to eight codes in 32-bit lanes. The largest and smallest channel come
// from byte-wise max/min of the pixel and its copies shifted by 8 and 16 bits, whose lowest bytes
// are blue, green and red; one gather fetches both bounds of each largest channel.
__attribute__((target("avx2"))) inline __m256i
codesOfEight(const QRgb* pixels, const MarkBounds& bounds, __m256i inner, __m256i outer)
{
    const __m256i lowByte = _mm256_set1_epi32(0xFF);
    const __m256i lowHalf = _mm256_set1_epi32(0xFFFF);
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
    const __m256i p8 = _mm256_srli_epi32(p, 8), p16 = _mm256_srli_epi32(p, 16);
    // Only the lowest byte of each lane compares blue, green and red; the higher bytes mix in
    // alpha or shifted-in zeros and are masked off. For 0xFF0A141E the lowest bytes are 30, 20 and
    // 10, giving largest 30 and smallest 10.
    const __m256i largest = _mm256_and_si256(_mm256_max_epu8(_mm256_max_epu8(p, p8), p16), lowByte);
    const __m256i smallest =
        _mm256_and_si256(_mm256_min_epu8(_mm256_min_epu8(p, p8), p16), lowByte);
    const __m256i b =
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(bounds.bounds.data()), largest, 4);
    // smallest >= from  <=>  !(from > smallest); all values lie in 0..256.
    const __m256i belowInner = _mm256_cmpgt_epi32(_mm256_and_si256(b, lowHalf), smallest);
    const __m256i belowOuter = _mm256_cmpgt_epi32(_mm256_srli_epi32(b, 16), smallest);
    // The inner code where the inner bound is reached, the outer code where only the outer one is,
    // and 0 elsewhere.
    return _mm256_or_si256(_mm256_andnot_si256(belowInner, inner),
                           _mm256_and_si256(belowInner, _mm256_andnot_si256(belowOuter, outer)));
}

// How many of the pixels get the inner and the outer code, eight lanes at a time: a lane's count
// goes up by one (a true comparison is -1) where its pixel reaches the bound. The lanes are added
// up every 2^24 pixels, long before one of them could overflow.
__attribute__((target("avx2"))) void countByBoundsAvx2(const QRgb* pixels, int count,
                                                       const MarkBounds& bounds,
                                                       std::array<qint64, 4>& byCode)
{
    const __m256i lowByte = _mm256_set1_epi32(0xFF);
    const __m256i lowHalf = _mm256_set1_epi32(0xFFFF);
    int i = 0;
    while (count - i >= 8) {
        __m256i belowInnerCount = _mm256_setzero_si256(); // lanes minus those with the inner code
        __m256i belowOuterCount = _mm256_setzero_si256(); // minus those with either code
        // Rounded down to whole groups of eight, so the last load does not read past the pixels.
        const int end = i + std::min(count - i, 1 << 24) / 8 * 8;
        const int groups = (end - i) / 8;
        for (; i < end; i += 8) {
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i));
            const __m256i p8 = _mm256_srli_epi32(p, 8), p16 = _mm256_srli_epi32(p, 16);
            const __m256i largest =
                _mm256_and_si256(_mm256_max_epu8(_mm256_max_epu8(p, p8), p16), lowByte);
            const __m256i smallest =
                _mm256_and_si256(_mm256_min_epu8(_mm256_min_epu8(p, p8), p16), lowByte);
            const __m256i b = _mm256_i32gather_epi32(
                reinterpret_cast<const int*>(bounds.bounds.data()), largest, 4);
            // smallest >= from  <=>  !(from > smallest), as in codesOfEight.
            belowInnerCount = _mm256_sub_epi32(
                belowInnerCount, _mm256_cmpgt_epi32(_mm256_and_si256(b, lowHalf), smallest));
            belowOuterCount = _mm256_sub_epi32(
                belowOuterCount, _mm256_cmpgt_epi32(_mm256_srli_epi32(b, 16), smallest));
        }
        alignas(32) uint32_t belowInner[8], belowOuter[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(belowInner), belowInnerCount);
        _mm256_store_si256(reinterpret_cast<__m256i*>(belowOuter), belowOuterCount);
        qint64 notInner = 0, neither = 0;
        for (int lane = 0; lane < 8; ++lane) {
            notInner += belowInner[lane];
            neither += belowOuter[lane];
        }
        // The outer bound never exceeds the inner, so a pixel below the outer is below both. Eight
        // pixels with 5 inner, 2 outer and 1 unmarked give notInner 3 and neither 1, hence 5, 2
        // and 1.
        const qint64 pixelsCounted = qint64(groups) * 8;
        // Added rather than assigned: the inner or outer code can be 0, and its share then joins
        // the unmarked pixels in byCode[0].
        byCode[bounds.inner] += pixelsCounted - notInner;
        byCode[bounds.outer] += notInner - neither;
        byCode[0] += neither;
    }
    // The last pixels, fewer than eight, are counted singly by the same bounds.
    for (; i < count; ++i) {
        int largest, smallest;
        extremes(pixels[i], largest, smallest);
        ++byCode[bounds.code(largest, smallest)];
    }
}

__attribute__((target("avx2"))) void classifyByBoundsAvx2(const QRgb* pixels, int count,
                                                          MarkTable::Code* codes,
                                                          const MarkBounds& bounds)
{
    const __m256i inner = _mm256_set1_epi32(bounds.inner);
    const __m256i outer = _mm256_set1_epi32(bounds.outer);
    // packs/packus work within 128-bit lanes; this puts the 32 bytes back in pixel order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i a = codesOfEight(pixels + i, bounds, inner, outer);
        const __m256i b = codesOfEight(pixels + i + 8, bounds, inner, outer);
        const __m256i c = codesOfEight(pixels + i + 16, bounds, inner, outer);
        const __m256i d = codesOfEight(pixels + i + 24, bounds, inner, outer);
        // Two narrowing steps take 32 codes from 32 bits to 8. Codes are at most 3, so saturation
        // changes none. The four-byte groups come out as a, b, c, d of the lower lanes and then of
        // the upper ones; the order 0, 4, 1, 5 and so on joins each half of a to its other half,
        // then those of b, c and d.
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(codes + i),
                            _mm256_permutevar8x32_epi32(bytes, order));
    }
    // Up to 31 pixels remain, or the whole run when it is shorter than 32. The scalar form gives
    // them the same codes.
    classifyByBounds(pixels + i, count - i, codes + i, bounds);
}
#endif

} // namespace

void MarkClassifier::classify(const QRgb* pixels, int count, MarkTable::Code* codes) const
{
    switch (m_path) {
    case ClassifyPath::Table:
        classifyByTable(pixels, count, codes, m_table);
        return;
    case ClassifyPath::Bounds:
        classifyByBounds(pixels, count, codes, *m_bounds);
        return;
    case ClassifyPath::Avx2:
#ifdef TINTWISE_HAVE_AVX2_PATH
        classifyByBoundsAvx2(pixels, count, codes, *m_bounds);
#else
        classifyByBounds(pixels, count, codes, *m_bounds);
#endif
        return;
    }
}

// Adds to byCode without clearing it, so a caller can total several rows and must zero the array
// before the first.
void MarkClassifier::count(const QRgb* pixels, int count, std::array<qint64, 4>& byCode) const
{
#ifdef TINTWISE_HAVE_AVX2_PATH
    if (m_path == ClassifyPath::Avx2) {
        countByBoundsAvx2(pixels, count, *m_bounds, byCode);
        return;
    }
#endif
    // The other paths count their codes, a block at a time.
    constexpr int kBlock = 1024;
    // A fixed block on the stack serves a run of any length without allocating.
    MarkTable::Code codes[kBlock];
    for (int from = 0; from < count; from += kBlock) {
        const int n = std::min(kBlock, count - from);
        classify(pixels + from, n, codes);
        // The mask keeps the index within the four entries of byCode.
        for (int i = 0; i < n; ++i)
            ++byCode[codes[i] & 3];
    }
}

// The source must have 32-bit pixels and contain the area, as nothing is clipped here. Codes are
// placed by picture coordinates, so `codes` belongs to pixel (0, 0) and not to the area's corner:
// an area starting at column 1024 of row 3 writes from codes + 3 * bytesPerLine + 1024. Nothing
// outside the area is written, which lets finished columns be read while later ones are filled.
void classifyArea(const QImage& source, const QRect& area, const MarkClassifier& classifier,
                  MarkTable::Code* codes, qsizetype bytesPerLine)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        classifier.classify(reinterpret_cast<const QRgb*>(source.constScanLine(y)) + area.left(),
                            area.width(), codes + y * bytesPerLine + area.left());
}
