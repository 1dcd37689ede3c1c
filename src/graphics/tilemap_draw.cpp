// Tilemap drawing: the pixmap wrapped around the clip area with one global,
// per-row or per-column scroll, each tile row copied in runs of tiles that
// are skipped, copied whole or tested pixel by pixel, into the screen bitmap
// and the priority bitmap (or the priority bitmap alone).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "graphics/drawgfx.h"
#include "graphics/tilemap.h"
#include "graphics/tilemap_private.h"
#include "osd/osdepend.h"

int priority_bitmap_pitch_row;

namespace {

using opaque_span = void (*)(void *dest, const uint16_t *src, int count, uint8_t *pri, uint8_t pcode);
using masked_span = void (*)(void *dest, const uint16_t *src, const uint8_t *codes, int mask, int value, int count,
                             uint8_t *pri, uint8_t pcode);

// State of the draw in progress, shared by the copy functions and the spans.
struct TilemapBlit {
    masked_span draw_masked;
    opaque_span draw_opaque;
    int clip_left, clip_top, clip_right, clip_bottom;  // screen coordinates, right and bottom exclusive
    uint8_t tile_priority;
    osd_bitmap *screen;                                // null: the priority bitmap alone
    int screen_bitmap_pitch_line;
    int screen_bitmap_pitch_row;
    const pen_t *pens;                                 // the remapped colour table, for the remap spans
};
TilemapBlit tilemap_blit;

// What one drawn pixel writes to the destination.
enum class Out { pri, copy16, remap15, alpha15, remap32, alpha32 };

template <Out O>
inline void put(void *dest, int i, uint16_t v, const pen_t *pens)
{
    if constexpr (O == Out::copy16) {
        static_cast<uint16_t *>(dest)[i] = v;
    } else if constexpr (O == Out::remap15) {
        static_cast<uint16_t *>(dest)[i] = uint16_t(pens[v]);
    } else if constexpr (O == Out::remap32) {
        static_cast<uint32_t *>(dest)[i] = pens[v];
    } else if constexpr (O == Out::alpha15) {
        uint16_t &d = static_cast<uint16_t *>(dest)[i];
        const uint32_t n = pens[v] & 0xffff, old = d;
        const uint8_t *as = alpha_cache.alphas, *ad = alpha_cache.alphad;
        const uint32_t a = as[n & 31] | (as[(n >> 5) & 31] << 5) | (as[(n >> 10) & 31] << 10);
        const uint32_t b = ad[old & 31] | (ad[(old >> 5) & 31] << 5) | (ad[(old >> 10) & 31] << 10);
        d = uint16_t(a + b);
    } else if constexpr (O == Out::alpha32) {
        uint32_t &d = static_cast<uint32_t *>(dest)[i];
        const uint32_t n = pens[v], old = d;
        const uint8_t *as = alpha_cache.alphas, *ad = alpha_cache.alphad;
        const uint32_t a = as[n & 255] | (as[(n >> 8) & 255] << 8) | (as[(n >> 16) & 255] << 16);
        const uint32_t b = ad[old & 255] | (ad[(old >> 8) & 255] << 8) | (ad[(old >> 16) & 255] << 16);
        d = a + b;
    }
}

template <Out O>
void span_opaque(void *dest, const uint16_t *src, int count, uint8_t *pri, uint8_t pcode)
{
    const pen_t *pens = tilemap_blit.pens;
    if constexpr (O == Out::copy16) {
        std::memcpy(dest, src, size_t(count) * sizeof(uint16_t));
    } else if constexpr (O != Out::pri) {
        for (int i = 0; i < count; i++)
            put<O>(dest, i, src[i], pens);
    }
    for (int i = 0; i < count; i++)
        pri[i] |= pcode;
}

template <Out O>
void span_masked(void *dest, const uint16_t *src, const uint8_t *codes, int mask, int value, int count, uint8_t *pri,
                 uint8_t pcode)
{
    const pen_t *pens = tilemap_blit.pens;
    if constexpr (O == Out::pri || O == Out::copy16) {
        // Masks instead of a branch per pixel: the pixels of a mixed tile
        // defeat branch prediction, and the loop vectorises.
        uint16_t *__restrict d = static_cast<uint16_t *>(dest);
        uint8_t *__restrict p = pri;
        const uint8_t *__restrict c = codes;
        const uint16_t *__restrict s = src;
        for (int i = 0; i < count; i++) {
            const uint16_t drawn = uint16_t(-uint16_t((c[i] & mask) == value));
            if constexpr (O == Out::copy16)
                d[i] = uint16_t((s[i] & drawn) | (d[i] & ~drawn));
            p[i] = uint8_t(p[i] | (pcode & drawn));
        }
    } else if constexpr (O == Out::remap15 || O == Out::remap32) {
        using Pixel = std::conditional_t<O == Out::remap15, uint16_t, uint32_t>;
        Pixel *__restrict d = static_cast<Pixel *>(dest);
        uint8_t *__restrict p = pri;
        for (int i = 0; i < count; i++) {
            const Pixel drawn = Pixel(-Pixel((codes[i] & mask) == value));
            d[i] = Pixel((Pixel(pens[src[i]]) & drawn) | (d[i] & ~drawn));
            p[i] = uint8_t(p[i] | (pcode & drawn));
        }
    } else {
        for (int i = 0; i < count; i++)
            if ((codes[i] & mask) == value) {
                put<O>(dest, i, src[i], pens);
                pri[i] |= pcode;
            }
    }
}

constexpr opaque_span span_pri_opaque = span_opaque<Out::pri>;
constexpr masked_span span_pri_masked = span_masked<Out::pri>;
constexpr opaque_span span_copy16_opaque = span_opaque<Out::copy16>;
constexpr masked_span span_copy16_masked = span_masked<Out::copy16>;
constexpr opaque_span span_remap15_opaque = span_opaque<Out::remap15>;
constexpr masked_span span_remap15_masked = span_masked<Out::remap15>;
constexpr opaque_span span_alpha15_opaque = span_opaque<Out::alpha15>;
constexpr masked_span span_alpha15_masked = span_masked<Out::alpha15>;
constexpr opaque_span span_remap32_opaque = span_opaque<Out::remap32>;
constexpr masked_span span_remap32_masked = span_masked<Out::remap32>;
constexpr opaque_span span_alpha32_opaque = span_opaque<Out::alpha32>;
constexpr masked_span span_alpha32_masked = span_masked<Out::alpha32>;

enum class RunKind { skip, opaque, masked };

// One copy of the pixmap with its corner at screen (xpos, ypos).
template <class Pixel>
void draw_copy(tilemap *tm, int xpos, int ypos, int mask, int value)
{
    const TilemapBlit &b = tilemap_blit;
    const int64_t w = tm->cached_width, h = tm->cached_height;
    const int64_t left = std::max<int64_t>(xpos, b.clip_left), right = std::min<int64_t>(xpos + w, b.clip_right);
    const int64_t top = std::max<int64_t>(ypos, b.clip_top), bottom = std::min<int64_t>(ypos + h, b.clip_bottom);
    if (left >= right || top >= bottom)
        return;
    const int x1 = int(left - xpos), x2 = int(right - xpos);
    const int y1 = int(top - ypos), y2 = int(bottom - ypos);

    const int tw = int(tm->tile_width), th = int(tm->tile_height);
    const int c1 = x1 / tw, c2 = (x2 + tw - 1) / tw;
    const osd_bitmap *pixmap = tm->pixmap, *codes = tm->transparency_bitmap;

    auto draw_run = [&](RunKind kind, int y, int yend, int xa, int xb) {
        for (int yy = y; yy < yend; yy++) {
            Pixel *dest = b.screen ? b.screen->row<Pixel>(ypos + yy) + xpos + xa : nullptr;
            const uint16_t *src = pixmap->row<uint16_t>(yy) + xa;
            uint8_t *pri = priority_bitmap->row<uint8_t>(ypos + yy) + xpos + xa;
            if (kind == RunKind::opaque)
                b.draw_opaque(dest, src, xb - xa, pri, b.tile_priority);
            else
                b.draw_masked(dest, src, codes->row<uint8_t>(yy) + xa, mask, value, xb - xa, pri, b.tile_priority);
        }
    };

    for (int y = y1; y < y2;) {
        const int row = y / th;
        const int yend = std::min((row + 1) * th, y2);
        const uint8_t *first_codes = codes->row<uint8_t>(y);
        RunKind prev = RunKind::skip;
        int xstart = x1;
        for (int t = c1; t <= c2; t++) {
            RunKind kind = RunKind::skip;
            if (t < c2) {
                const uint32_t index = uint32_t(row) * tm->num_cached_cols + uint32_t(t);
                if (tm->transparency_data[index] == TILE_FLAG_DIRTY)
                    tilemap_render_tile(tm, index, uint32_t(t), uint32_t(row));
                if (tm->transparency_data[index] & mask)
                    kind = RunKind::masked;
                else if ((first_codes[x1 + (t - c1) * tw] & mask) == value)
                    kind = RunKind::opaque;
            }
            if (kind != prev) {
                const int xend = std::clamp(t * tw, x1, x2);
                if (prev != RunKind::skip)
                    draw_run(prev, y, yend, xstart, xend);
                xstart = xend;
                prev = kind;
            }
        }
        y = yend;
    }
}

// A scroll value wrapped into a pixmap axis of size n: (0, n], or [0, n) for
// values not below zero.
int32_t wrap_scroll(int32_t s, uint32_t n)
{
    const int64_t v = s;
    return v >= 0 ? int32_t(v % n) : int32_t(int64_t(n) - (-v) % int64_t(n));
}

constexpr uint32_t SCROLL_SKIP = 0x80000000u;

using copy_fn = void (*)(tilemap *, int, int, int, int);

// Strips of one scroll value each across axis a (0: columns side by side, each
// with its own y scroll; 1: rows, each with its own x scroll), the pixmap
// shifted along a by the one global scroll. Neighbouring strips of equal value
// are drawn as one; a strip may wrap past the pixmap's end, so each is drawn
// from two copies a pixmap apart. The clip along a is narrowed to the strip.
void draw_strips(tilemap *tm, copy_fn draw, int a, int mask, int value)
{
    TilemapBlit &b = tilemap_blit;
    const int other = 1 - a;
    int *clip_lo[2] = {&b.clip_left, &b.clip_top}, *clip_hi[2] = {&b.clip_right, &b.clip_bottom};
    const int lo = *clip_lo[a], hi = *clip_hi[a], end_other = *clip_hi[other];
    const uint32_t size[2] = {tm->cached_width, tm->cached_height};
    const int32_t *global = a == 0 ? tm->rowscroll.data() : tm->colscroll.data();
    const int32_t *strip_scroll = a == 0 ? tm->colscroll.data() : tm->rowscroll.data();
    const int strips = a == 0 ? tm->scroll_cols : tm->scroll_rows;

    const int32_t piece = int32_t(size[a]) / strips;
    const int32_t s_a = wrap_scroll(global[0], size[a]);
    for (int strip = 0; strip < strips;) {
        const int32_t v = strip_scroll[strip];
        if (uint32_t(v) == SCROLL_SKIP) {
            strip++;
            continue;
        }
        int k = 1;
        while (strip + k < strips && strip_scroll[strip + k] == v)
            k++;
        const int32_t s_other = wrap_scroll(v, size[other]);
        for (int pass = 0; pass < 2; pass++) {
            const int32_t pos_a = s_a - (pass ? int32_t(size[a]) : 0);
            *clip_lo[a] = std::max(lo, strip * piece + pos_a);
            *clip_hi[a] = std::min(hi, (strip + k) * piece + pos_a);
            for (int32_t pos = s_other - int32_t(size[other]); pos < end_other; pos += int32_t(size[other])) {
                if (a == 0)
                    draw(tm, pos_a, pos, mask, value);
                else
                    draw(tm, pos, pos_a, mask, value);
            }
        }
        strip += k;
    }
}

}  // namespace

void tilemap_selection(const tilemap *tm, int flags, int &mask, int &value)
{
    const int category = flags & 0x0f;
    if (tm->type == TILEMAP_OPAQUE || (flags & TILEMAP_IGNORE_TRANSPARENCY)) {
        mask = 0x0f;
        value = category;
    } else if (flags & TILEMAP_BACK) {
        mask = 0x2f;
        value = category | TILE_FLAG_BG_OPAQUE;
    } else {
        mask = 0x1f;
        value = category | TILE_FLAG_FG_OPAQUE;
    }
}

void tilemap_draw16(tilemap *tm, int xpos, int ypos, int mask, int value)
{
    draw_copy<uint16_t>(tm, xpos, ypos, mask, value);
}

void tilemap_draw32(tilemap *tm, int xpos, int ypos, int mask, int value)
{
    draw_copy<uint32_t>(tm, xpos, ypos, mask, value);
}

void tilemap_draw(osd_bitmap *dest, tilemap *tm, int flags, int priority)
{
    if (!tm || !tm->enable)
        return;
    // Nothing can be drawn before the manager has made the priority bitmap.
    if (!priority_bitmap)
        return;

    int mask, value;
    tilemap_selection(tm, flags, mask, value);
    tile_info = TileInfo{};
    priority_bitmap_pitch_row = priority_bitmap_pitch_line * int(tm->tile_height);

    TilemapBlit &b = tilemap_blit;
    void (*draw)(tilemap *, int, int, int, int) = tm->draw;
    // The alpha spans blend only once the alpha tables exist.
    const bool alpha = (flags & TILEMAP_ALPHA) && alpha_cache.alphas && alpha_cache.alphad;
    b.pens = Machine->remapped_colortable;
    if (!dest) {
        b.draw_opaque = span_pri_opaque;
        b.draw_masked = span_pri_masked;
    } else {
        switch (dest->depth) {
        case 16:
            b.draw_opaque = span_copy16_opaque;
            b.draw_masked = span_copy16_masked;
            break;
        case 15:
            b.draw_opaque = alpha ? span_alpha15_opaque : span_remap15_opaque;
            b.draw_masked = alpha ? span_alpha15_masked : span_remap15_masked;
            break;
        case 32:
            b.draw_opaque = alpha ? span_alpha32_opaque : span_remap32_opaque;
            b.draw_masked = alpha ? span_alpha32_masked : span_remap32_masked;
            break;
        default: tilemap_unsupported_depth();
        }
        // Direct-colour screens look every pixel up in the remapped colour table.
        if (dest->depth != 16 && !b.pens)
            return;
        // The copy must step in the destination's own pixel width, whatever
        // the screen the slot was chosen for.
        if (dest->depth == 32 && draw == tilemap_draw16)
            draw = tilemap_draw32;
        else if (dest->depth != 32 && draw == tilemap_draw32)
            draw = tilemap_draw16;
    }
    b.tile_priority = uint8_t(priority);
    b.screen = dest;
    b.screen_bitmap_pitch_line = dest ? int((dest->line[1] - dest->line[0]) / (dest->depth == 32 ? 4 : 2)) : 0;
    b.screen_bitmap_pitch_row = b.screen_bitmap_pitch_line * int(tm->tile_height);

    // The tilemap's clip, kept inside the bitmaps that are written.
    int left = std::max(tm->clip_left, 0), top = std::max(tm->clip_top, 0);
    int right = std::min(tm->clip_right, priority_bitmap->width);
    int bottom = std::min(tm->clip_bottom, priority_bitmap->height);
    if (dest) {
        right = std::min(right, dest->width);
        bottom = std::min(bottom, dest->height);
    }
    if (left >= right || top >= bottom)
        return;

    const int32_t w = int32_t(tm->cached_width), h = int32_t(tm->cached_height);
    const int rows = tm->scroll_rows, cols = tm->scroll_cols;
    const int32_t *rowscroll = tm->rowscroll.data(), *colscroll = tm->colscroll.data();

    b.clip_left = left;
    b.clip_right = right;
    b.clip_top = top;
    b.clip_bottom = bottom;
    if (rows == 1 && cols == 1) {
        const int32_t sx = wrap_scroll(rowscroll[0], tm->cached_width);
        const int32_t sy = wrap_scroll(colscroll[0], tm->cached_height);
        for (int ypos = sy - h; ypos < bottom; ypos += h)
            for (int xpos = sx - w; xpos < right; xpos += w)
                draw(tm, xpos, ypos, mask, value);
    } else if (rows == 1) {
        draw_strips(tm, draw, 0, mask, value);
    } else if (cols == 1) {
        draw_strips(tm, draw, 1, mask, value);
    }
    // Several scroll rows and several scroll columns at once draw nothing.
}
