// Whole rows of 16 packed pixels drawn sixteen at a time: the sprite case of
// the priority member (4-bit pens, one transparent pen, raw colours, 16-bit
// destination). Each row gives exactly what the per-pixel rule of blitter.h
// gives; a row it cannot take that way it leaves to that rule.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define KIZO_BLITTER_ROWS 1
#if defined(__x86_64__) && defined(__GNUC__)
#define KIZO_BLITTER_ROWS_WIDE 1  // blitter_rows_avx2.cpp
#endif
#endif

namespace blitter {

#if defined(KIZO_BLITTER_ROWS)

// A byte value in all 16 bytes, for each of the 32 priority levels.
struct LevelRows {
    alignas(16) uint8_t row[32][16];
};
inline constexpr LevelRows LEVEL_ROWS = [] {
    LevelRows t{};
    for (int l = 0; l < 32; l++)
        for (int i = 0; i < 16; i++)
            t.row[l][i] = uint8_t(l);
    return t;
}();

// What every row of one element reads, spread over the 16 bytes or 8 words.
// The priority mask becomes a list of levels to compare the priority bytes
// with: the levels it holds, or the levels it lacks when it holds more than 16.
struct PriRow16 {
    __m128i transparent;       // the transparent pen in every byte
    __m128i colorbase;         // the colour base in every word
    __m128i after;             // the after-draw mask in every byte
    uint64_t transparent_row;  // a stored row of 16 transparent pens
    const __m128i *levels[16];
    int level_count = 0;
    bool levels_shown;         // the list holds the levels that do not hide the element
    bool taken_stays;          // level 31 hides the element and drawing leaves it at 31

    PriRow16(int transparent_pen, int base, int after_mask, uint32_t pri_mask)
        : transparent(_mm_set1_epi8(char(transparent_pen))), colorbase(_mm_set1_epi16(short(base))),
          after(_mm_set1_epi8(char(after_mask))), transparent_row(uint64_t(transparent_pen) * 0x1111111111111111u),
          taken_stays((pri_mask >> 31) != 0 && (after_mask & 0xe0) == 0)
    {
        int held = 0;
        for (uint32_t m = pri_mask; m != 0; m &= m - 1)
            held++;
        levels_shown = held > 16;
        for (uint32_t m = levels_shown ? ~pri_mask : pri_mask; m != 0; m &= m - 1)
            levels[level_count++] = reinterpret_cast<const __m128i *>(LEVEL_ROWS.row[__builtin_ctz(m)]);
    }

    // 0xff in each byte whose priority level (its low five bits) does not
    // hide the element.
    __m128i shown(__m128i b) const
    {
        const __m128i level = _mm_and_si128(b, _mm_set1_epi8(0x1f));
        __m128i listed = _mm_setzero_si128();
        for (int k = 0; k < level_count; k++)
            listed = _mm_or_si128(listed, _mm_cmpeq_epi8(level, _mm_load_si128(levels[k])));
        return levels_shown ? listed : _mm_xor_si128(listed, _mm_set1_epi8(char(0xff)));
    }
};

// The 16 bytes in the opposite order.
inline __m128i reversed_bytes(__m128i x)
{
    x = _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 1, 2, 3));
    x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
    x = _mm_shufflehi_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
    return _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
}

// One stored row (8 bytes, low nibble first) onto the 16 pixels from d and
// their priority bytes from pri, left to right, or right to left when
// mirrored; with Transparent the row's transparent pens are left out. False,
// with nothing written, when an opaque pen lies over a priority byte with the
// shadow bit: that row goes through the per-pixel rule.
template <bool Transparent>
inline bool pri_row16(const PriRow16 &r, const uint8_t *s, uint16_t *d, uint8_t *pri, bool mirrored)
{
    uint64_t row;
    std::memcpy(&row, s, 8);
    if (Transparent && row == r.transparent_row)
        return true;  // every pen transparent: nothing changes
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pri));
    // Every pixel already taken by an element that level 31 marks: nothing changes.
    if (r.taken_stays && _mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8(31))) == 0xffff)
        return true;
    const __m128i nibbles = _mm_set1_epi8(0x0f);
    const __m128i packed = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(s));
    __m128i pens = _mm_unpacklo_epi8(_mm_and_si128(packed, nibbles), _mm_and_si128(_mm_srli_epi16(packed, 4), nibbles));
    if (mirrored)
        pens = reversed_bytes(pens);
    const __m128i clear = Transparent ? _mm_cmpeq_epi8(pens, r.transparent) : _mm_setzero_si128();
    if (_mm_movemask_epi8(_mm_andnot_si128(clear, b)) != 0)
        return false;
    const __m128i drawn = _mm_andnot_si128(clear, r.shown(b));
    const __m128i marked = _mm_or_si128(_mm_and_si128(b, _mm_set1_epi8(0x7f)), r.after);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(pri),
                     _mm_or_si128(_mm_and_si128(clear, b), _mm_andnot_si128(clear, marked)));

    const __m128i zero = _mm_setzero_si128();
    for (int half = 0; half < 2; half++) {
        __m128i *out = reinterpret_cast<__m128i *>(d + 8 * half);
        const __m128i value = _mm_add_epi16(half ? _mm_unpackhi_epi8(pens, zero) : _mm_unpacklo_epi8(pens, zero),
                                            r.colorbase);
        const __m128i take = half ? _mm_unpackhi_epi8(drawn, drawn) : _mm_unpacklo_epi8(drawn, drawn);
        const __m128i old = _mm_loadu_si128(out);
        _mm_storeu_si128(out, _mm_or_si128(_mm_andnot_si128(take, old), _mm_and_si128(take, value)));
    }
    return true;
}

#endif

#if defined(KIZO_BLITTER_ROWS_WIDE)

// One element's rows for the 256-bit form: dst and pri at the leftmost
// pixel of the first line, lines line_step pixels apart, at most 32 lines.
struct PriRows16 {
    const uint8_t *src;
    ptrdiff_t srcmodulo;
    uint16_t *dst;
    uint8_t *pri;
    ptrdiff_t line_step;
    int lines;
    bool mirrored, transparent;
    int transparent_pen, colorbase, after;
    uint32_t pri_mask;
};

// Every pair of lines drawn as pri_row16 draws each line; the answer has a
// bit for each line it left to the caller: both lines of a pair with a
// shadow-marked byte under an opaque pen, and an odd last line.
uint32_t pri_rows16_avx2(const PriRows16 &job);

// Whether the processor has the 256-bit instructions.
bool pri_rows16_wide_supported();

// Whether elements take the 256-bit form: the processor's answer at start,
// which a test turns off to reach the 128-bit form.
extern bool pri_rows16_wide;

#endif

}  // namespace blitter
