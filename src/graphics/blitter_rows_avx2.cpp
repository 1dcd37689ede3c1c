// The sprite rows of blitter_rows.h two at a time in 256-bit registers, for
// processors that have them: built for that instruction set alone and
// chosen at run time, so the program still runs on any x86-64.
#include "graphics/blitter_rows.h"

#if defined(KIZO_BLITTER_ROWS_WIDE)
#include <immintrin.h>

namespace blitter {

namespace {

// Two stored rows (8 bytes each, low nibble first) as 16 pens each, row a in
// the low half.
[[gnu::target("avx2")]] inline __m256i two_rows_of_pens(const uint8_t *a, const uint8_t *b)
{
    const __m128i packed = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(a)),
                                              _mm_loadl_epi64(reinterpret_cast<const __m128i *>(b)));
    const __m128i nibbles = _mm_set1_epi8(0x0f);
    const __m128i lo = _mm_and_si128(packed, nibbles), hi = _mm_and_si128(_mm_srli_epi16(packed, 4), nibbles);
    return _mm256_set_m128i(_mm_unpackhi_epi8(lo, hi), _mm_unpacklo_epi8(lo, hi));
}

[[gnu::target("avx2")]] inline __m256i two_rows_of_bytes(const uint8_t *a, const uint8_t *b)
{
    return _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i *>(b)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i *>(a)));
}

}  // namespace

[[gnu::target("avx2")]] uint32_t pri_rows16_avx2(const PriRows16 &job)
{
    // 0xff for each level 0-31 that does not hide the element, as two
    // 16-entry tables for the byte lookup: levels 0-15, then 16-31.
    const __m256i bits = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                                          32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i byte_of_level = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2,
                                                   2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i mask_bytes = _mm256_set1_epi32(int(job.pri_mask));
    // The lookup works inside each 128-bit half: both halves see the same bytes.
    const __m256i levels_bit = _mm256_and_si256(_mm256_shuffle_epi8(mask_bytes, byte_of_level), bits);
    const __m256i shown_all = _mm256_cmpeq_epi8(levels_bit, _mm256_setzero_si256());
    const __m256i shown_low = _mm256_permute2x128_si256(shown_all, shown_all, 0x00);   // levels 0-15 in both halves
    const __m256i shown_high = _mm256_permute2x128_si256(shown_all, shown_all, 0x11);  // levels 16-31

    const __m256i transparent = _mm256_set1_epi8(char(job.transparent_pen));
    const __m256i colorbase = _mm256_set1_epi16(short(job.colorbase));
    const __m256i after = _mm256_set1_epi8(char(job.after));
    const __m256i low7 = _mm256_set1_epi8(0x7f), low4 = _mm256_set1_epi8(0x0f), bit4 = _mm256_set1_epi8(0x10);
    const __m256i taken = _mm256_set1_epi8(31);
    const __m256i mirror = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11,
                                            10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const bool taken_stays = (job.pri_mask >> 31) != 0 && (job.after & 0xe0) == 0;

    // The job held in locals: the stores below could alias it.
    const uint8_t *const src = job.src;
    uint16_t *const dst = job.dst;
    uint8_t *const pri = job.pri;
    const ptrdiff_t srcmodulo = job.srcmodulo, line_step = job.line_step;
    const int lines = job.lines;
    const bool mirrored = job.mirrored, opaque_kind = !job.transparent;

    uint32_t left = 0;
    for (int l = 0; l + 1 < lines; l += 2) {
        const uint8_t *s = src + ptrdiff_t(l) * srcmodulo;
        uint16_t *d0 = dst + ptrdiff_t(l) * line_step, *d1 = d0 + line_step;
        uint8_t *p0 = pri + ptrdiff_t(l) * line_step, *p1 = p0 + line_step;

        const __m256i b = two_rows_of_bytes(p0, p1);
        if (taken_stays && _mm256_movemask_epi8(_mm256_cmpeq_epi8(b, taken)) == -1)
            continue;  // every pixel already taken: nothing changes
        __m256i pens = two_rows_of_pens(s, s + srcmodulo);
        if (mirrored)
            pens = _mm256_shuffle_epi8(pens, mirror);
        const __m256i clear = opaque_kind ? _mm256_setzero_si256() : _mm256_cmpeq_epi8(pens, transparent);
        if (_mm256_movemask_epi8(_mm256_andnot_si256(clear, b)) != 0) {
            left |= 3u << l;  // a shadow-marked byte under an opaque pen
            continue;
        }
        const __m256i index = _mm256_and_si256(b, low4);
        const __m256i shown = _mm256_blendv_epi8(_mm256_shuffle_epi8(shown_low, index),
                                                 _mm256_shuffle_epi8(shown_high, index),
                                                 _mm256_cmpeq_epi8(_mm256_and_si256(b, bit4), bit4));
        const __m256i drawn = _mm256_andnot_si256(clear, shown);
        const __m256i marked = _mm256_or_si256(_mm256_and_si256(b, low7), after);
        const __m256i new_pri = _mm256_blendv_epi8(marked, b, clear);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p0), _mm256_castsi256_si128(new_pri));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p1), _mm256_extracti128_si256(new_pri, 1));

        for (int half = 0; half < 2; half++) {
            uint16_t *row = half ? d1 : d0;
            const __m128i row_pens = half ? _mm256_extracti128_si256(pens, 1) : _mm256_castsi256_si128(pens);
            const __m128i row_drawn = half ? _mm256_extracti128_si256(drawn, 1) : _mm256_castsi256_si128(drawn);
            const __m256i value = _mm256_add_epi16(_mm256_cvtepu8_epi16(row_pens), colorbase);
            const __m256i take = _mm256_cvtepi8_epi16(row_drawn);
            const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row));
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(row), _mm256_blendv_epi8(old, value, take));
        }
    }
    if (lines & 1)
        left |= 1u << (lines - 1);  // the odd last row
    return left;
}

bool pri_rows16_wide_supported()
{
    __builtin_cpu_init();  // may run before the runtime's own start-up code
    return __builtin_cpu_supports("avx2");
}

bool pri_rows16_wide = pri_rows16_wide_supported();

}  // namespace blitter

#endif
