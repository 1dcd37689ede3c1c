// The blitter template and the drawing cores built on it. Every element member
// is one instance of blockmove<> over (pixel, kind, source format, pens,
// priority, source orientation), so no pixel loop tests any of them; the cores
// clip, pick the member from the depth's table and fill in its arguments.
// Instantiated for each destination depth through blitter_instance.h, and
// included by the zoomed drawing, which shares the pixel arithmetic.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "base/ui_message.h"
#include "core/driver.h"
#include "core/palette.h"
#include "graphics/blitter_rows.h"
#include "graphics/blockmove.h"
#include "graphics/drawgfx.h"
#include "graphics/gfxdecode.h"
#include "graphics/gfxenv.h"
#include "graphics/roz_walk.h"
#include "osd/osdepend.h"

namespace blitter {

// The kinds with members for packed sources. At 8 and 16 bits the opaque,
// transpen and transcolor kinds; the others read a packed set a byte a pixel.
// At 32 bits every kind reads a packed set as nibbles, so no mode reads past
// the element or draws its bytes as pens.
template <class Pixel>
constexpr bool kind_has_packed_source(Kind k)
{
    return sizeof(Pixel) == 4 || k == Kind::opaque || k == Kind::transpen || k == Kind::transcolor;
}

template <class Pixel>
constexpr bool kind_at_depth(Kind k)
{
    return sizeof(Pixel) > 1 || (k != Kind::alphaone && k != Kind::alpha);
}

// The kinds whose test is "pen != transparent pen": they skip whole words of
// four transparent source pixels.
constexpr bool kind_skips_words(Kind k)
{
    return k == Kind::transpen || k == Kind::blend || k == Kind::alphaone || k == Kind::alpha;
}

// The shadow table has an entry for every 16-bit value.
inline constexpr uint32_t SHADOW_TABLE_ENTRIES = 0x10000;

// The darkened copy of a pen. The direct-colour modes have no shadow table;
// there a shadow leaves the value alone rather than read through null. So
// does a value the table has no entry for: a 32-bit pixel above 0xffff, or a
// wide pen.
inline uint32_t shadow_of(uint32_t value)
{
    return palette_shadow_table && value < SHADOW_TABLE_ENTRIES ? palette_shadow_table[value] : value;
}

// Blends new colour x into destination pixel d through the two alpha rows: the
// fields go through their row one by one, and the two results are added as
// whole numbers, so a field sum above its maximum carries into the next field.
// 15-bit colours at 16 bits, 8-bit fields at 32 bits.
template <class Pixel>
inline uint32_t alpha_blend(uint32_t x, uint32_t d)
{
    const uint8_t *S = alpha_cache.alphas;
    const uint8_t *D = alpha_cache.alphad;
    // Before alpha_init has chosen the rows: what its rows give, the new colour.
    if (!S || !D)
        return x & (sizeof(Pixel) == 2 ? 0x7fffu : 0xffffffu);
    if constexpr (sizeof(Pixel) == 2) {
        const uint32_t n = S[x & 0x1f] | uint32_t(S[(x >> 5) & 0x1f]) << 5 | uint32_t(S[(x >> 10) & 0x1f]) << 10;
        const uint32_t o = D[d & 0x1f] | uint32_t(D[(d >> 5) & 0x1f]) << 5 | uint32_t(D[(d >> 10) & 0x1f]) << 10;
        return n + o;
    } else {
        static_assert(sizeof(Pixel) == 4, "no alpha kinds at 8 bits");
        const uint32_t n = S[x & 0xff] | uint32_t(S[(x >> 8) & 0xff]) << 8 | uint32_t(S[(x >> 16) & 0xff]) << 16;
        const uint32_t o = D[d & 0xff] | uint32_t(D[(d >> 8) & 0xff]) << 8 | uint32_t(D[(d >> 16) & 0xff]) << 16;
        return n + o;
    }
}

// ---- element members -------------------------------------------------------------

template <class Pixel, Kind K, bool Raw, bool Pri>
struct PixelRule {
    const BlockmoveArgs<Pixel> &a;

    uint32_t value(unsigned pen) const
    {
        if constexpr (Raw)
            return uint32_t(a.colorbase) + pen;
        else
            return a.paldata[pen];
    }

    // One source pen onto one destination pixel and its priority byte.
    void operator()(unsigned pen, Pixel *d, [[maybe_unused]] uint8_t *pri) const
    {
        [[maybe_unused]] bool shadow = false;
        if constexpr (K == Kind::transpen || K == Kind::blend || K == Kind::alphaone || K == Kind::alpha) {
            if (int(pen) == a.transparent_color)
                return;
        } else if constexpr (K == Kind::transmask) {
            if ((uint32_t(a.transparent_color) >> (pen & 31)) & 1)
                return;
        } else if constexpr (K == Kind::transcolor) {
            if (int(a.colortable16[pen]) == a.transparent_color)
                return;
        } else if constexpr (K == Kind::pentable) {
            if (int(pen) == a.transparent_color)
                return;
            const uint8_t mode = gfx_drawmode_table[pen & 0xff];
            if (mode == DRAWMODE_SHADOW)
                shadow = true;
            else if (mode != DRAWMODE_SOURCE)
                return;
        }

        // The kind's value at full width, taken only where it is written.
        const auto drawn = [&]() -> uint32_t {
            if constexpr (K == Kind::blend)
                return *d | value(pen);
            else if constexpr (K == Kind::alpha)
                return alpha_blend<Pixel>(value(pen), *d);
            else if constexpr (K == Kind::alphaone)
                return int(pen) == a.alphapen ? alpha_blend<Pixel>(value(pen), *d) : value(pen);
            else if constexpr (K == Kind::pentable)
                return shadow ? shadow_of(*d) : value(pen);
            else
                return value(pen);
        };

        if constexpr (!Pri) {
            *d = Pixel(drawn());
        } else {
            if (shadow)
                afterdrawmask = pdrawgfx_shadow_lowpri ? 0 : 0x80;
            const uint8_t b = *pri;
            if (!((a.pri_mask >> (b & 0x1f)) & 1)) {
                const uint32_t v = drawn();
                *d = Pixel((b & 0x80) ? shadow_of(v) : v);
            }
            *pri = uint8_t((b & 0x7f) | afterdrawmask);
            if (shadow)
                afterdrawmask = 31;
        }
    }
};

// One line of the walk: len consecutive source pixels from position pos of
// the stored line, each onto the next destination pixel step pixels on.
template <class Pixel, Kind K, bool Packed, bool Raw, bool Pri>
inline void blockmove_line(const PixelRule<Pixel, K, Raw, Pri> &rule, const uint8_t *sline, int pos, int len,
                           Pixel *d, uint8_t *pri, ptrdiff_t step)
{
    const auto at = [&](int i) {
        if constexpr (Pri)
            return pri + i * step;
        else
            return pri;
    };
    if constexpr (Packed) {
        // A leading odd position takes its byte's high nibble, then every
        // byte gives two pixels, low nibble first; a last pixel its low nibble.
        const uint8_t *s = sline + (pos >> 1);
        int i = 0;
        if ((pos & 1) && len > 0) {
            rule(*s++ >> 4, d, at(0));
            i = 1;
        }
        for (; i + 2 <= len; i += 2, s++) {
            const unsigned b = *s;
            rule(b & 0x0f, d + i * step, at(i));
            rule(b >> 4, d + (i + 1) * step, at(i + 1));
        }
        if (i < len)
            rule(*s & 0x0f, d + i * step, at(i));
    } else {
        const uint8_t *s = sline + pos;
        int i = 0;
        if constexpr (kind_skips_words(K)) {
            const int tc = rule.a.transparent_color;
            // A pen outside 0-255 never matches a source byte: nothing to skip.
            if (tc >= 0 && tc <= 0xff) {
                const uint32_t transparent_word = uint32_t(tc) * 0x01010101u;
                for (; i < len && (reinterpret_cast<uintptr_t>(s + i) & 3); i++)
                    rule(s[i], d + i * step, at(i));
                for (; i + 4 <= len; i += 4) {
                    uint32_t word;
                    std::memcpy(&word, s + i, 4);
                    if (word == transparent_word)
                        continue;
                    for (int j = i; j < i + 4; j++)
                        rule(s[j], d + j * step, at(j));
                }
            }
        }
#pragma GCC unroll 8
        for (; i < len; i++)
            rule(s[i], d + i * step, at(i));
    }
}

#if defined(KIZO_BLITTER_ROWS)
// Whether the 16-wide row form draws an element of kind k: its transparent
// pen must be a 4-bit one.
constexpr bool rows16_take(Kind k, int transparent_color)
{
    return k == Kind::opaque || (transparent_color >= 0 && transparent_color <= 0x0f);
}

// The lines of pri_rows16 a row of 16 at a time in 128-bit registers, the
// per-pixel rule for a line that form cannot take; lines below 32 whose bit
// is set in drawn are left alone (the 256-bit form has drawn them).
template <Kind K>
[[gnu::noinline]] void pri_rows16_narrow(const BlockmoveArgs<uint16_t> &a, const uint8_t *sline, uint16_t *dline,
                                         uint8_t *pline, ptrdiff_t line_step, int lines, uint32_t drawn)
{
    constexpr bool transparent = K == Kind::transpen;
    const PixelRule<uint16_t, K, true, true> rule{a};
    const PriRow16 row(transparent ? a.transparent_color : 0, a.colorbase, afterdrawmask, a.pri_mask);
    const bool mirrored = a.flipx;
    const ptrdiff_t left = mirrored ? -15 : 0;
    for (int l = 0; l < lines; l++) {
        if (l < 32 && ((drawn >> l) & 1))
            continue;
        const uint8_t *s = sline + ptrdiff_t(l) * a.srcmodulo;
        uint16_t *d = dline + l * line_step;
        uint8_t *p = pline + l * line_step;
        if (!pri_row16<transparent>(row, s, d + left, p + left, mirrored))
            blockmove_line<uint16_t, K, true, true, true>(rule, s, 0, 16, d, p, mirrored ? -1 : 1);
    }
}

// The lines of a packed raw priority element 16 pixels wide at 16 bits, a
// row of 16 at a time: sline is the first stored line read, dline and pline
// the destination pixel and priority byte it starts at (the rightmost when
// mirrored), the lines line_step pixels apart.
template <Kind K>
void pri_rows16(const BlockmoveArgs<uint16_t> &a, const uint8_t *sline, uint16_t *dline, uint8_t *pline,
                ptrdiff_t line_step, int lines)
{
#if defined(KIZO_BLITTER_ROWS_WIDE)
    if (pri_rows16_wide && lines <= 32) {
        constexpr bool transparent = K == Kind::transpen;
        const ptrdiff_t left = a.flipx ? -15 : 0;
        const PriRows16 job{sline, a.srcmodulo, dline + left, pline + left, line_step, lines, bool(a.flipx),
                            transparent, transparent ? a.transparent_color : 0, a.colorbase, afterdrawmask,
                            a.pri_mask};
        if (const uint32_t rest = pri_rows16_avx2(job))
            pri_rows16_narrow<K>(a, sline, dline, pline, line_step, lines, ~rest);
        return;
    }
#endif
    pri_rows16_narrow<K>(a, sline, dline, pline, line_step, lines, 0);
}
#endif

// The element member. The source is always read forwards; the flips only
// choose the destination corner and directions. A swapped source holds stored
// row r as destination column r, so its lines run down the destination.
template <class Pixel, Kind K, bool Packed, bool Raw, bool Pri, bool Swap>
[[gnu::aligned(64)]] void blockmove(const BlockmoveArgs<Pixel> &a)
{
    static_assert(!Packed || kind_has_packed_source<Pixel>(K), "kind has no packed-source member");
    static_assert(kind_at_depth<Pixel>(K), "kind does not exist at this depth");

    const PixelRule<Pixel, K, Raw, Pri> rule{a};
    const int xfirst = a.flipx ? a.srcwidth - a.dstwidth - a.leftskip : a.leftskip;
    const int yfirst = a.flipy ? a.srcheight - a.dstheight - a.topskip : a.topskip;
    const ptrdiff_t xstep = a.flipx ? -1 : 1;
    const ptrdiff_t ystep = a.flipy ? -ptrdiff_t(a.dstmodulo) : ptrdiff_t(a.dstmodulo);
    const ptrdiff_t corner = (a.flipx ? a.dstwidth - 1 : 0) + (a.flipy ? ptrdiff_t(a.dstheight - 1) * a.dstmodulo : 0);

    const int lines = Swap ? a.dstwidth : a.dstheight;
    const int len = Swap ? a.dstheight : a.dstwidth;
    const int first_line = Swap ? xfirst : yfirst;
    const int first_pos = Swap ? yfirst : xfirst;
    const ptrdiff_t pixel_step = Swap ? ystep : xstep;
    const ptrdiff_t line_step = Swap ? xstep : ystep;

    const uint8_t *sline = a.srcdata + ptrdiff_t(first_line) * a.srcmodulo;
    Pixel *dline = a.dstdata + corner;
    uint8_t *pline = nullptr;
    if constexpr (Pri)
        pline = a.pridata + corner;
#if defined(KIZO_BLITTER_ROWS)
    // Sprites: whole rows of 16 at 16 bits.
    if constexpr (std::is_same_v<Pixel, uint16_t> && (K == Kind::transpen || K == Kind::opaque) && Packed && Raw &&
                  Pri && !Swap) {
        if (a.srcwidth == 16 && len == 16 && rows16_take(K, a.transparent_color)) {
            pri_rows16<K>(a, sline, dline, pline, line_step, lines);
            return;
        }
    }
#endif
    for (int l = 0; l < lines; l++) {
        blockmove_line<Pixel, K, Packed, Raw, Pri>(rule, sline, first_pos, len, dline + l * line_step,
                                                   Pri ? pline + l * line_step : nullptr, pixel_step);
        sline += a.srcmodulo;
    }
}

// ---- the member table of a depth ------------------------------------------------------

template <class Pixel>
struct BlockmoveTable {
    // Index: ((((kind * 2 + packed) * 2 + raw) * 2 + pri) * 2 + swapxy).
    BlockmoveProc<Pixel> proc[BLOCKMOVE_KINDS * 16];

    constexpr BlockmoveProc<Pixel> get(Kind kind, bool packed, bool raw, bool pri, bool swapxy) const
    {
        return proc[(((int(kind) * 2 + packed) * 2 + raw) * 2 + pri) * 2 + swapxy];
    }
};

template <class Pixel, size_t I>
constexpr BlockmoveProc<Pixel> table_entry()
{
    constexpr Kind kind = Kind(I >> 4);
    constexpr bool packed = (I >> 3) & 1, raw = (I >> 2) & 1, pri = (I >> 1) & 1, swapxy = I & 1;
    if constexpr (kind_at_depth<Pixel>(kind) && (!packed || kind_has_packed_source<Pixel>(kind)))
        return &blockmove<Pixel, kind, packed, raw, pri, swapxy>;
    else
        return nullptr;
}

template <class Pixel, size_t... I>
constexpr BlockmoveTable<Pixel> build_table(std::index_sequence<I...>)
{
    return {{table_entry<Pixel, I>()...}};
}

template <class Pixel>
inline constexpr BlockmoveTable<Pixel> blockmove_table =
    build_table<Pixel>(std::make_index_sequence<BLOCKMOVE_KINDS * 16>{});

}  // namespace blitter

template <class Pixel>
BlockmoveProc<Pixel> blockmove_member(Kind kind, bool packed, bool raw, bool pri, bool swapxy)
{
    return blitter::blockmove_table<Pixel>.get(kind, packed, raw, pri, swapxy);
}

namespace blitter {

// ---- bitmap-to-bitmap members --------------------------------------------------------------

// The rows of a bitmap-to-bitmap copy. With Bounded, a remapped value at or
// past limit (the pens table's length) has no pen: its pixel is left as it is.
template <class Pixel, bool Blend, bool Remap, bool FlipX, bool Bounded>
void nton_rows(const Pixel *src, int width, int height, int srcmodulo, Pixel *dst, int dstmodulo,
               [[maybe_unused]] const pen_t *paldata, int shift, [[maybe_unused]] uint32_t limit)
{
    shift &= 31;
    for (int row = 0; row < height; row++, src += srcmodulo, dst += dstmodulo) {
        if constexpr (!Blend && !Remap && !FlipX) {
            std::memmove(dst, src, size_t(width) * sizeof(Pixel));
        } else {
#pragma GCC unroll 8
            for (int i = 0; i < width; i++) {
                const uint32_t s = FlipX ? src[-i] : src[i];
                uint32_t v = s;
                if constexpr (Blend)
                    v = dst[i] | (s << shift);
                if constexpr (Remap) {
                    if constexpr (Bounded)
                        if (v >= limit)
                            continue;
                    v = paldata[v];
                }
                dst[i] = Pixel(v);
            }
        }
    }
}

// The bitmap-to-bitmap member: it trusts paldata to cover every value.
template <class Pixel, bool Blend, bool Remap, bool FlipX>
void blockmove_NtoN(const Pixel *src, int width, int height, int srcmodulo, Pixel *dst, int dstmodulo,
                    const pen_t *paldata, int shift)
{
    nton_rows<Pixel, Blend, Remap, FlipX, false>(src, width, height, srcmodulo, dst, dstmodulo, paldata, shift, 0);
}

// ---- shared helpers of the cores ---------------------------------------------------------

inline bool board_has(uint32_t video_attribute)
{
    return Machine->drv && (Machine->drv->video_attributes & video_attribute);
}

template <class Pixel>
int stride_of(const osd_bitmap *bitmap)
{
    return int(bitmap->row<Pixel>(1) - bitmap->row<Pixel>(0));
}

// A priority bitmap steps with the destination's row distance, so it must be
// at least as large as the destination and as wide: bitmaps of equal width have
// equal pitch. One that is not is left out rather than written out of bounds.
inline osd_bitmap *usable_priority(osd_bitmap *priority, const osd_bitmap *dest)
{
    if (priority && priority->width == dest->width && priority->height >= dest->height)
        return priority;
    return nullptr;
}

// Cuts [start, start + size) to the bitmap's extent and an optional clip.
// False when nothing is left.
struct ClipSpan {
    int first, last;
};

inline bool clip_span(int start, int size, int extent, bool clipped, int clip_min, int clip_max, ClipSpan &out)
{
    long long first = start, last = (long long)start + size - 1;
    first = std::max(first, 0LL);
    if (clipped)
        first = std::max(first, (long long)clip_min);
    last = std::min(last, (long long)extent - 1);
    if (clipped)
        last = std::min(last, (long long)clip_max);
    if (first > last)
        return false;
    out = {int(first), int(last)};
    return true;
}

// Whether the colour row at paldata, of the set's granularity, lies inside the
// board's colour lookup table (the remapped table holds one pen per entry of
// it). Without a board, or a board that declares no table, the tables are
// the caller's and are taken as they are.
inline bool colour_row_in_table(const pen_t *paldata, const GfxSet *gfx, const pen_t *remapped_table)
{
    const BoardSpec *drv = Machine->drv;
    if (!drv || drv->color_table_len == 0)
        return true;
    return paldata >= remapped_table && paldata + gfx->color_granularity <= remapped_table + drv->color_table_len;
}

// ---- the element core ---------------------------------------------------------------

template <class Pixel>
void drawgfx_core(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx,
                  int sy, const rectangle *clip, int transparency, int transparent_color, osd_bitmap *pri_buffer,
                  uint32_t pri_mask)
{
    ClipSpan cx, cy;
    if (!clip_span(sx, gfx->width, dest->width, clip, clip ? clip->min_x : 0, clip ? clip->max_x : 0, cx))
        return;
    if (!clip_span(sy, gfx->height, dest->height, clip, clip ? clip->min_y : 0, clip ? clip->max_y : 0, cy))
        return;

    // Reported before the mode is looked at: a refused mode still marks its area.
    if (board_has(VIDEO_SUPPORTS_DIRTY))
        gfx_environment.mark_dirty(cx.first, cy.first, cx.last, cy.last);

    BlockmoveArgs<Pixel> a{};
    a.srcdata = gfx->gfxdata + size_t(code) * size_t(gfx->char_modulo);
    a.srcwidth = gfx->width;
    a.srcheight = gfx->height;
    a.srcmodulo = gfx->line_modulo;
    a.leftskip = cx.first - sx;
    a.topskip = cy.first - sy;
    a.flipx = flipx;
    a.flipy = flipy;
    a.dstdata = dest->row<Pixel>(cy.first) + cx.first;
    a.dstwidth = cx.last - cx.first + 1;
    a.dstheight = cy.last - cy.first + 1;
    a.dstmodulo = stride_of<Pixel>(dest);
    a.colorbase = int(color);
    if (osd_bitmap *pri = usable_priority(pri_buffer, dest)) {
        a.pridata = pri->line[cy.first] + cx.first;
        a.pri_mask = pri_mask;
    }

    // The remapped modes read the colour's pens; the raw ones add the colour.
    const bool remapped = transparency == TRANS_NONE || transparency == TRANS_PEN || transparency == TRANS_PENS ||
                          transparency == TRANS_COLOR || transparency == TRANS_PEN_TABLE ||
                          transparency == TRANS_ALPHAONE || transparency == TRANS_ALPHA;
    if (remapped) {
        if (!gfx->colortable)
            return;
        a.paldata = gfx->colortable + size_t(color) * gfx->color_granularity;
    }

    // Identity shortcut: a board without colour lookup table whose pens are the
    // palette indexes themselves draws the remapped modes as raw ones.
    const BoardSpec *drv = Machine->drv;
    const pen_t *remapped_table = Machine->remapped_colortable;
    if (drv && drv->color_table_len == 0 && !(drv->video_attributes & VIDEO_RGB_DIRECT) && remapped_table && a.paldata &&
        a.paldata >= remapped_table && a.paldata < remapped_table + drv->total_colors) {
        int raw_mode = -1;
        switch (transparency) {
        case TRANS_NONE:      raw_mode = TRANS_NONE_RAW; break;
        case TRANS_PEN:       raw_mode = TRANS_PEN_RAW; break;
        case TRANS_PENS:      raw_mode = TRANS_PENS_RAW; break;
        case TRANS_PEN_TABLE: raw_mode = TRANS_PEN_TABLE_RAW; break;
        default: break;
        }
        if (raw_mode >= 0) {
            transparency = raw_mode;
            a.colorbase = int(a.paldata - remapped_table);
        }
    }

    Kind kind;
    bool raw = false;
    a.transparent_color = transparent_color;
    switch (unsigned(transparency)) {
    case TRANS_NONE:          kind = Kind::opaque; break;
    case TRANS_NONE_RAW:      kind = Kind::opaque; raw = true; break;
    case TRANS_PEN:           kind = Kind::transpen; break;
    case TRANS_PEN_RAW:       kind = Kind::transpen; raw = true; break;
    case TRANS_PENS:          kind = Kind::transmask; break;
    case TRANS_PENS_RAW:      kind = Kind::transmask; raw = true; break;
    case TRANS_COLOR:
        // Needs the board's colour lookup table; without one, or for a colour
        // row that does not lie in it, nothing is drawn.
        if (!Machine->game_colortable || !remapped_table || !colour_row_in_table(a.paldata, gfx, remapped_table))
            return;
        kind = Kind::transcolor;
        a.colortable16 = Machine->game_colortable + (a.paldata - remapped_table);
        break;
    case TRANS_PEN_TABLE:     kind = Kind::pentable; break;
    case TRANS_PEN_TABLE_RAW: kind = Kind::pentable; raw = true; break;
    case TRANS_BLEND_RAW:     kind = Kind::blend; raw = true; break;
    case TRANS_ALPHAONE:
        if constexpr (sizeof(Pixel) == 1)
            return;  // no blending at 8 bits: nothing drawn, nothing shown
        kind = Kind::alphaone;
        a.transparent_color = transparent_color & 0xff;
        a.alphapen = (transparent_color >> 8) & 0xff;
        break;
    case TRANS_ALPHA:
        if constexpr (sizeof(Pixel) == 1)
            return;
        kind = Kind::alpha;
        break;
    default:  // TRANS_BLEND and everything above TRANS_ALPHA
        ui_show_message(pri_buffer ? "pdrawgfx pen mode not supported" : "drawgfx pen mode not supported");
        return;
    }

    const bool packed = kind_has_packed_source<Pixel>(kind) && (gfx->flags & GFX_PACKED);
    blockmove_table<Pixel>.get(kind, packed, raw, a.pridata != nullptr, gfx->flags & GFX_SWAPXY)(a);
}

// ---- the bitmap copy core -------------------------------------------------------------

template <class Pixel>
void copybitmap_core(osd_bitmap *dest, osd_bitmap *src, int flipx, int flipy, int sx, int sy, const rectangle *clip,
                     int transparency, int transparent_color)
{
    ClipSpan cx, cy;
    if (!clip_span(sx, src->width, dest->width, clip, clip ? clip->min_x : 0, clip ? clip->max_x : 0, cx))
        return;
    if (!clip_span(sy, src->height, dest->height, clip, clip ? clip->min_y : 0, clip ? clip->max_y : 0, cy))
        return;

    const int leftskip = cx.first - sx, topskip = cy.first - sy;
    const int column = flipx ? src->width - 1 - leftskip : leftskip;
    const int row = flipy ? src->height - 1 - topskip : topskip;
    const int srcmodulo = flipy ? -stride_of<Pixel>(src) : stride_of<Pixel>(src);
    const Pixel *s = src->row<Pixel>(row) + column;
    Pixel *d = dest->row<Pixel>(cy.first) + cx.first;
    const int dstmodulo = stride_of<Pixel>(dest);
    const int width = cx.last - cx.first + 1, height = cy.last - cy.first + 1;
    const pen_t *pens = Machine->pens;

    // The palette's own pens table has a known length: values past it are
    // not looked up. A table the caller put in place is trusted.
    const bool bounded = pens && pens == palette_state.pens.data();
    const uint32_t limit = bounded ? uint32_t(palette_state.pens.size()) : 0;
    const auto copy = [&]<bool Blend, bool Remap>() {
        if (Remap && bounded) {
            if (flipx)
                nton_rows<Pixel, Blend, Remap, true, true>(s, width, height, srcmodulo, d, dstmodulo, pens,
                                                           transparent_color, limit);
            else
                nton_rows<Pixel, Blend, Remap, false, true>(s, width, height, srcmodulo, d, dstmodulo, pens,
                                                            transparent_color, limit);
        } else {
            const BlockmoveNtoNProc<Pixel> proc = flipx ? &blockmove_NtoN<Pixel, Blend, Remap, true>
                                                        : &blockmove_NtoN<Pixel, Blend, Remap, false>;
            proc(s, width, height, srcmodulo, d, dstmodulo, pens, transparent_color);
        }
    };
    switch (unsigned(transparency)) {
    case TRANS_NONE:
        if (!pens)
            return;
        copy.template operator()<false, true>();
        return;
    case TRANS_NONE_RAW:
        copy.template operator()<false, false>();
        return;
    case TRANS_BLEND:
        if (!pens)
            return;
        copy.template operator()<true, true>();
        return;
    case TRANS_BLEND_RAW:
        copy.template operator()<true, false>();
        return;
    case TRANS_PEN_RAW: {
        const ptrdiff_t step = flipx ? -1 : 1;
        for (int r = 0; r < height; r++, s += srcmodulo, d += dstmodulo)
            for (int i = 0; i < width; i++) {
                const Pixel p = s[i * step];
                if (int(p) != transparent_color)
                    d[i] = p;
            }
        return;
    }
    default:
        ui_show_message("copybitmap pen mode not supported");
        return;
    }
}

// ---- the rotated copy core ------------------------------------------------------------

template <class Pixel>
void copyrozbitmap_core(osd_bitmap *dest, osd_bitmap *src, uint32_t startx, uint32_t starty, int incxx, int incxy,
                        int incyx, int incyy, int wraparound, const rectangle *clip, int transparent_color,
                        int priority)
{
    const int orientation = Machine->orientation;
    if (src->width <= 0 || src->height <= 0)
        return;

    // The area in game coordinates, cut to the destination as the game sees it.
    const bool swap = orientation & ORIENTATION_SWAP_XY;
    const int game_w = swap ? dest->height : dest->width;
    const int game_h = swap ? dest->width : dest->height;
    int sx = 0, sy = 0, ex = game_w - 1, ey = game_h - 1;
    if (clip) {
        sx = std::max(sx, clip->min_x);
        sy = std::max(sy, clip->min_y);
        ex = std::min(ex, clip->max_x);
        ey = std::min(ey, clip->max_y);
    }
    if (sx > ex || sy > ey)
        return;

    RozWalk walk{{startx, starty}, {{uint32_t(incxx), uint32_t(incxy)}, {uint32_t(incyx), uint32_t(incyy)}},
                 {sx, sy}, {ex, ey}};
    const uint32_t source_size[2] = {uint32_t(src->width), uint32_t(src->height)};
    const int dest_size[2] = {dest->width, dest->height};
    roz_orient(walk, orientation, source_size, dest_size);
    startx = walk.start[0];
    starty = walk.start[1];
    const uint32_t ixx = walk.inc[0][0], ixy = walk.inc[0][1], iyx = walk.inc[1][0], iyy = walk.inc[1][1];
    sx = walk.lo[0];
    sy = walk.lo[1];
    ex = walk.hi[0];
    ey = walk.hi[1];

    const uint32_t W = uint32_t(src->width) << 16, H = uint32_t(src->height) << 16;
    const uint32_t wmask = uint32_t(src->width - 1), hmask = uint32_t(src->height - 1);
    // Nothing is OR-ed into a priority bitmap that does not exist or does not fit.
    osd_bitmap *const prio = usable_priority(priority_bitmap, dest);
    const uint8_t pri = prio ? uint8_t(priority) : 0;

    for (int y = sy; y <= ey; y++, startx += iyx, starty += iyy) {
        Pixel *d = dest->row<Pixel>(y);
        uint8_t *p = pri ? prio->line[y] : nullptr;
        uint32_t cx = startx, cy = starty;
        if (wraparound) {
            for (int x = sx; x <= ex; x++, cx += ixx, cy += ixy) {
                const Pixel v = src->row<Pixel>(int((cy >> 16) & hmask))[(cx >> 16) & wmask];
                if (int(v) != transparent_color) {
                    d[x] = v;
                    if (pri)
                        p[x] |= pri;
                }
            }
        } else if (ixy == 0 && iyx == 0) {
            // One source row per destination row: the row is tested once.
            if (cy >= H)
                continue;
            const Pixel *s = src->row<Pixel>(int(cy >> 16));
            for (int x = sx; x <= ex; x++, cx += ixx) {
                if (cx >= W)
                    continue;
                const Pixel v = s[cx >> 16];
                if (int(v) != transparent_color) {
                    d[x] = v;
                    if (pri)
                        p[x] |= pri;
                }
            }
        } else {
            for (int x = sx; x <= ex; x++, cx += ixx, cy += ixy) {
                if (cx >= W || cy >= H)
                    continue;
                const Pixel v = src->row<Pixel>(int(cy >> 16))[cx >> 16];
                if (int(v) != transparent_color) {
                    d[x] = v;
                    if (pri)
                        p[x] |= pri;
                }
            }
        }
    }
}

// ---- scanline runs ----------------------------------------------------------------------

// Where a run at game point (x, y) starts in a bitmap stored in the given
// orientation, and which way one step of the run moves in it.
struct RunPlace {
    int column, row;
    int dcolumn, drow;  // -1, 0 or 1
};

inline RunPlace place_run(const osd_bitmap *bitmap, int x, int y, int orientation)
{
    RunPlace r{x, y, 1, 0};
    if (orientation & ORIENTATION_SWAP_XY) {
        std::swap(r.column, r.row);
        std::swap(r.dcolumn, r.drow);
    }
    if (orientation & ORIENTATION_FLIP_X) {
        r.column = bitmap->width - 1 - r.column;
        r.dcolumn = -r.dcolumn;
    }
    if (orientation & ORIENTATION_FLIP_Y) {
        r.row = bitmap->height - 1 - r.row;
        r.drow = -r.drow;
    }
    return r;
}

// The steps [first, last) of a run of length steps that lie inside the
// bitmap; the rest of a run that leaves the bitmap is not touched.
struct RunSpan {
    int first, last;
};

inline RunSpan clip_run(const osd_bitmap *bitmap, const RunPlace &r, int length)
{
    long long first = 0, last = length;
    const auto along = [&](int pos, int d, int extent) {
        if (d == 0) {
            if (pos < 0 || pos >= extent)
                last = 0;
        } else if (d > 0) {
            first = std::max(first, -(long long)pos);
            last = std::min(last, (long long)extent - pos);
        } else {
            first = std::max(first, (long long)pos - extent + 1);
            last = std::min(last, (long long)pos + 1);
        }
    };
    along(r.column, r.dcolumn, bitmap->width);
    along(r.row, r.drow, bitmap->height);
    if (first >= last)
        return {0, 0};
    return {int(first), int(last)};
}

inline int bytes_per_pixel(const osd_bitmap *bitmap)
{
    return bitmap->depth == 8 ? 1 : (bitmap->depth == 15 || bitmap->depth == 16) ? 2 : 4;
}

// The address of step i of a run in a bitmap of Pixel units.
template <class Pixel>
Pixel *run_pixel(osd_bitmap *bitmap, const RunPlace &r, int i)
{
    return bitmap->row<Pixel>(r.row + i * r.drow) + r.column + i * r.dcolumn;
}

// Stores a run of source values into a bitmap of any depth, through the pens
// when given, skipping the transparent pen (-1: none). With a priority place
// every stored pixel also stores the priority's low byte in the priority
// bitmap where that bitmap has the pixel.
template <class Out, class Src>
void store_run(osd_bitmap *bitmap, const RunPlace &place, int length, const Src *src, const pen_t *pens,
               int transparent_pen, const RunPlace *pri_place, int priority)
{
    const RunSpan span = clip_run(bitmap, place, length);
    if (span.first >= span.last)
        return;
    const RunSpan pri_span = pri_place ? clip_run(priority_bitmap, *pri_place, length) : RunSpan{0, 0};
    const ptrdiff_t step = place.drow ? ptrdiff_t(place.drow) * (bitmap->row<Out>(1) - bitmap->row<Out>(0))
                                      : ptrdiff_t(place.dcolumn);
    Out *d = run_pixel<Out>(bitmap, place, span.first);
    for (int i = span.first; i < span.last; i++, d += step) {
        const uint32_t v = src[i];
        if (transparent_pen != -1 && int(v) == transparent_pen)
            continue;
        *d = Out(pens ? pens[v] : v);
        if (i >= pri_span.first && i < pri_span.last)
            *run_pixel<uint8_t>(priority_bitmap, *pri_place, i) = uint8_t(priority);
    }
}

template <class Src>
void draw_run(osd_bitmap *bitmap, int x, int y, int length, const Src *src, const pen_t *pens, int transparent_pen,
              int orientation, bool with_priority, int priority)
{
    const RunPlace place = place_run(bitmap, x, y, orientation);
    RunPlace pri_place{};
    const RunPlace *pp = nullptr;
    if (with_priority && priority_bitmap) {
        pri_place = place_run(priority_bitmap, x, y, orientation);
        pp = &pri_place;
    }
    switch (bytes_per_pixel(bitmap)) {
    case 1:  store_run<uint8_t>(bitmap, place, length, src, pens, transparent_pen, pp, priority); break;
    case 2:  store_run<uint16_t>(bitmap, place, length, src, pens, transparent_pen, pp, priority); break;
    default: store_run<uint32_t>(bitmap, place, length, src, pens, transparent_pen, pp, priority); break;
    }
}

// Reads a run back; a step outside the bitmap reads as 0.
template <class Dst>
void extract_run(osd_bitmap *bitmap, int x, int y, int length, Dst *dst)
{
    const RunPlace place = place_run(bitmap, x, y, Machine->orientation);
    const RunSpan span = clip_run(bitmap, place, length);
    const auto copy = [&]<class In>(In *) {
        for (int i = 0; i < length; i++)
            dst[i] = i >= span.first && i < span.last ? Dst(*run_pixel<In>(bitmap, place, i)) : Dst(0);
    };
    switch (bytes_per_pixel(bitmap)) {
    case 1:  copy(static_cast<uint8_t *>(nullptr)); break;
    case 2:  copy(static_cast<uint16_t *>(nullptr)); break;
    default: copy(static_cast<uint32_t *>(nullptr)); break;
    }
}

}  // namespace blitter
