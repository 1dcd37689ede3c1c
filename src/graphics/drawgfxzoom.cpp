// Zoomed element drawing: at a factor of 1 the unscaled operations; otherwise
// its own 16.16 stepping, clipping and per-pixel rules, one pixel loop per
// mode, priority form, source layout and destination depth.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/ui_message.h"
#include "graphics/blitter.h"
#include "graphics/drawgfx.h"

namespace {

using blitter::alpha_blend;
using blitter::shadow_of;

// How the scaled path reads a pen: one byte per pixel, two pixels a byte, or
// data kept untransposed (GFX_SWAPXY) read across its stored rows.
enum class Layout { bytes, packed, swapped };

// One scaled draw after orientation and clipping, in stored coordinates. draw_zoomed fills it so
// that each column and row in the ranges lies inside the bitmap and each index stepped to lies
// inside the element; the loops test neither again.
struct ZoomArgs {
    const uint8_t *element;
    int line_modulo;
    const pen_t *pal;
    int color;  // the raw modes' colour base
    int transparent_color;
    int alphapen;
    int sx, ex, sy, ey;          // destination columns [sx, ex), rows [sy, ey)
    int x_index_base, dx;        // 16.16 source column of column sx, and its step
    int y_index, dy;             // 16.16 source row of row sy, and its step
    osd_bitmap *pri_buffer;
    uint32_t pri_mask;
};

// The indexes are 16.16, so the shift drops the fraction and takes the source pixel the position
// falls in, with no filtering. In a packed set the even pixel is the low nibble: x = 5 reads byte
// 2 of the row and takes its high four bits. In a swapped set the source column selects the stored
// line and the source row the byte within it.
template <Layout L>
inline unsigned read_pen(const ZoomArgs &a, int x_index, int y_index)
{
    const int x = x_index >> 16, y = y_index >> 16;
    if constexpr (L == Layout::packed)
        return (a.element[y * a.line_modulo + (x >> 1)] >> ((x & 1) * 4)) & 0x0f;
    else if constexpr (L == Layout::swapped)
        return a.element[x * a.line_modulo + y];
    else
        return a.element[y * a.line_modulo + x];
}

// The pixel loop, compiled once per combination so that no mode, layout or priority test is made
// per pixel at run time. Each pixel goes through the same stages: read the pen, drop it if
// transparent, work out the value v, then store it directly or under the priority test.
template <class Pixel, int Mode, bool Pri, Layout L>
void zoom_loop(osd_bitmap *dest, const ZoomArgs &a)
{
    constexpr bool raw = Mode == TRANS_PEN_RAW || Mode == TRANS_PEN_TABLE_RAW || Mode == TRANS_BLEND_RAW;
    // Turns a pen into the value to store: colour base plus pen in the raw modes, otherwise a
    // look-up in the row of the colour table that a.pal points to.
    const auto P = [&](unsigned pen) -> uint32_t {
        if constexpr (raw)
            return uint32_t(a.color) + pen;
        else
            return a.pal[pen];
    };
    const int tc = a.transparent_color;
    int y_index = a.y_index;
    for (int y = a.sy; y < a.ey; y++, y_index += a.dy) {
        Pixel *d = dest->row<Pixel>(y);
        uint8_t *pri = Pri ? a.pri_buffer->line[y] : nullptr;
        int x_index = a.x_index_base;
        // The source position advances in the loop header, so a transparent pixel that leaves by
        // continue still moves on in the source.
        for (int x = a.sx; x < a.ex; x++, x_index += a.dx) {
            const unsigned pen = read_pen<L>(a, x_index, y_index);
            uint32_t v;
            bool shadow = false;
            if constexpr (Mode == TRANS_PENS) {
                // The mask has 32 bits, so only the low five bits of the pen count: pen 33 is
                // tested with bit 1.
                if ((uint32_t(tc) >> (pen & 31)) & 1)
                    continue;
                v = P(pen);
            } else if constexpr (Mode == TRANS_COLOR) {
                // The comparison is made on the looked-up colour, not on the pen, so several pens
                // that map to the same colour are all transparent. It relies on draw_zoomed having
                // put tc through Machine->pens.
                v = a.pal[pen];
                if (int(v) == tc)
                    continue;
            } else {
                if (int(pen) == tc)
                    continue;
                if constexpr (Mode == TRANS_PEN_TABLE || Mode == TRANS_PEN_TABLE_RAW) {
                    // A pen that is not the transparent one can still be dropped here: an entry
                    // that is neither source nor shadow leaves both the pixel and its priority
                    // byte alone.
                    const uint8_t mode = gfx_drawmode_table[pen & 0xff];
                    if (mode == DRAWMODE_SHADOW)
                        shadow = true;
                    else if (mode != DRAWMODE_SOURCE)
                        continue;
                }
                // The blending and shadow forms read the destination here, before the priority
                // test, but a hidden pixel's result is simply not stored.
                if constexpr (Mode == TRANS_BLEND_RAW)
                    v = d[x] | P(pen);
                else if constexpr (Mode == TRANS_ALPHA)
                    v = alpha_blend<Pixel>(P(pen), d[x]);
                else if constexpr (Mode == TRANS_ALPHAONE)
                    v = int(pen) == a.alphapen ? alpha_blend<Pixel>(P(pen), d[x]) : P(pen);
                else
                    v = shadow ? shadow_of(d[x]) : P(pen);
            }

            if constexpr (!Pri) {
                d[x] = Pixel(v);
            } else {
                const uint8_t b = pri[x];
                // The low five bits of the priority byte pick a bit of the mask, and a set bit
                // hides the pixel. With mask 0x80000004 a byte of 0x82 has level 2, so bit 2 hides
                // the sprite there; level 1 would show it.
                const bool visible = !((a.pri_mask >> (b & 31)) & 1);
                if constexpr (Mode == TRANS_PEN_TABLE || Mode == TRANS_PEN_TABLE_RAW) {
                    if (shadow) {
                        // Darkened once, whatever bit 7 says.
                        if (visible)
                            d[x] = Pixel(v);
                        // The level in bits 0-4 is kept, so a shadow does not claim the pixel: a
                        // later sprite is tested against the same level as before, and bit 7 makes
                        // a solid pixel of a table mode come out darkened.
                        if (!pdrawgfx_shadow_lowpri)
                            pri[x] = uint8_t(b | 0x80);
                    } else {
                        // Bit 7 left by an earlier shadow darkens this pixel as it is drawn.
                        if (visible)
                            d[x] = Pixel((b & 0x80) ? shadow_of(v) : v);
                        // The level becomes 31 and bit 7 is cleared, so the darkening is used up.
                        // This happens even when the pixel was hidden: a later sprite whose mask
                        // has bit 31 then cannot show through where this one lies behind the
                        // background.
                        pri[x] = uint8_t((b & 0x7f) | 31);
                    }
                } else {
                    if (visible)
                        d[x] = Pixel(v);
                    // Outside the table modes the whole byte is replaced, bit 7 included, and
                    // hidden pixels claim their place here too.
                    pri[x] = 31;
                }
            }
        }
    }
}

// Turns the run-time layout into a template argument, outside the pixel loop.
template <class Pixel, int Mode, bool Pri>
void zoom_layout(osd_bitmap *dest, const ZoomArgs &a, Layout layout)
{
    switch (layout) {
    case Layout::bytes:   zoom_loop<Pixel, Mode, Pri, Layout::bytes>(dest, a); break;
    case Layout::packed:  zoom_loop<Pixel, Mode, Pri, Layout::packed>(dest, a); break;
    case Layout::swapped: zoom_loop<Pixel, Mode, Pri, Layout::swapped>(dest, a); break;
    }
}

template <class Pixel, int Mode>
void zoom_mode(osd_bitmap *dest, const ZoomArgs &a, Layout layout)
{
    // The blending modes draw nothing at 8 bits, and because the test is made at compile time
    // alpha_blend is never instantiated for 8-bit pixels.
    if constexpr (sizeof(Pixel) == 1 && (Mode == TRANS_ALPHAONE || Mode == TRANS_ALPHA)) {
        return;  // no blending at 8 bits
    } else {
        if (a.pri_buffer)
            zoom_layout<Pixel, Mode, true>(dest, a, layout);
        else
            zoom_layout<Pixel, Mode, false>(dest, a, layout);
    }
}

// Its cases must match those of zoom_mode_supported: a mode accepted there but absent here would
// draw nothing, without a message.
template <class Pixel>
void zoom_depth(osd_bitmap *dest, const ZoomArgs &a, int mode, Layout layout)
{
    switch (mode) {
    case TRANS_PEN:           zoom_mode<Pixel, TRANS_PEN>(dest, a, layout); break;
    case TRANS_PEN_RAW:       zoom_mode<Pixel, TRANS_PEN_RAW>(dest, a, layout); break;
    case TRANS_PENS:          zoom_mode<Pixel, TRANS_PENS>(dest, a, layout); break;
    case TRANS_COLOR:         zoom_mode<Pixel, TRANS_COLOR>(dest, a, layout); break;
    case TRANS_PEN_TABLE:     zoom_mode<Pixel, TRANS_PEN_TABLE>(dest, a, layout); break;
    case TRANS_PEN_TABLE_RAW: zoom_mode<Pixel, TRANS_PEN_TABLE_RAW>(dest, a, layout); break;
    case TRANS_BLEND_RAW:     zoom_mode<Pixel, TRANS_BLEND_RAW>(dest, a, layout); break;
    case TRANS_ALPHAONE:      zoom_mode<Pixel, TRANS_ALPHAONE>(dest, a, layout); break;
    case TRANS_ALPHA:         zoom_mode<Pixel, TRANS_ALPHA>(dest, a, layout); break;
    default: break;
    }
}

bool zoom_mode_supported(int mode)
{
    switch (mode) {
    case TRANS_PEN: case TRANS_PEN_RAW: case TRANS_PENS: case TRANS_COLOR: case TRANS_PEN_TABLE:
    case TRANS_PEN_TABLE_RAW: case TRANS_BLEND_RAW: case TRANS_ALPHAONE: case TRANS_ALPHA:
        return true;
    default:
        return false;
    }
}

// Works in four stages: settle the mode, move position, flips, factors and clip into stored
// coordinates, derive the source steps, then clip and run the loop. Clipping comes last because it
// must skip source steps in the final direction.
void draw_zoomed(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx,
                 int sy, const rectangle *clip, int transparency, int transparent_color, uint32_t scalex,
                 uint32_t scaley, osd_bitmap *pri_buffer, uint32_t pri_mask)
{
    if (!zoom_mode_supported(transparency)) {
        ui_show_message("drawgfxzoom unsupported trans %02x", transparency);
        return;
    }
    int alphapen = -1;
    // Without blending both alpha modes become a plain transparent-pen draw. The mask removes the
    // alpha pen that TRANS_ALPHAONE carries above bit 7, which would otherwise keep the comparison
    // with the pen from matching.
    if (!alpha_active && (transparency == TRANS_ALPHAONE || transparency == TRANS_ALPHA)) {
        transparency = TRANS_PEN;
        transparent_color &= 0xff;
    }
    // Two pens are packed in one argument: 0x1f0f means alpha pen 0x1f and transparent pen 0x0f.
    if (transparency == TRANS_ALPHAONE) {
        alphapen = transparent_color >> 8;
        transparent_color &= 0xff;
    }
    if (transparency == TRANS_COLOR)
        transparent_color = Machine->pens ? int(Machine->pens[transparent_color]) : transparent_color;

    // The counts are divisors further down, so an empty set has to leave before the element and
    // the colour are reduced.
    if (!gfx || !gfx->colortable || gfx->total_elements == 0 || gfx->total_colors == 0)
        return;

    // Orientation. The mirrored position rounds the scaled size down at the
    // half-way point where the drawn size rounds it up.
    const int orientation = Machine->orientation;
    // 64-bit sizes keep the products with a 16.16 factor from overflowing.
    const int64_t w = gfx->width, h = gfx->height;
    // Without a clip the rectangle already is the whole stored bitmap, so only a caller's clip is
    // turned and mirrored below.
    rectangle c = clip ? *clip : rectangle{0, dest->width - 1, 0, dest->height - 1};
    // The swap comes before the flips, which then work on stored axes and use the factor that
    // belongs to each.
    if (orientation & ORIENTATION_SWAP_XY) {
        std::swap(sx, sy);
        std::swap(flipx, flipy);
        std::swap(scalex, scaley);
        if (clip)
            c = {c.min_y, c.max_y, c.min_x, c.max_x};
    }
    if (orientation & ORIENTATION_FLIP_X) {
        // At factor 0x18000 a 16-pixel element is 24 wide; on a 320-pixel bitmap sx = 10 becomes
        // 320 - 24 - 10 = 286, so columns 10-33 land on 286-309.
        sx = dest->width - int((int64_t(scalex) * w + 0x7fff) >> 16) - sx;
        // Mirroring exchanges the ends: on 320 columns a clip of 0-99 becomes 220-319.
        if (clip)
            c = {dest->width - 1 - c.max_x, dest->width - 1 - c.min_x, c.min_y, c.max_y};
        flipx = !flipx;
    }
    if (orientation & ORIENTATION_FLIP_Y) {
        sy = dest->height - int((int64_t(scaley) * h + 0x7fff) >> 16) - sy;
        if (clip)
            c = {c.min_x, c.max_x, dest->height - 1 - c.max_y, dest->height - 1 - c.min_y};
        flipy = !flipy;
    }
    // The loop writes without bounds checks, so a clip larger than the bitmap must be cut here.
    c.min_x = std::max(c.min_x, 0);
    c.max_x = std::min(c.max_x, dest->width - 1);
    c.min_y = std::max(c.min_y, 0);
    c.max_y = std::min(c.max_y, dest->height - 1);

    const bool raw = transparency == TRANS_PEN_RAW || transparency == TRANS_PEN_TABLE_RAW ||
                     transparency == TRANS_BLEND_RAW;
    ZoomArgs a{};
    // Codes past the end wrap round: code 260 in a set of 256 draws element 4. The colour is
    // reduced the same way for the table, but the raw modes take it unreduced as their base.
    a.element = gfx->gfxdata + size_t(code % gfx->total_elements) * size_t(gfx->char_modulo);
    a.line_modulo = gfx->line_modulo;
    a.pal = gfx->colortable + size_t(color % gfx->total_colors) * gfx->color_granularity;
    a.color = raw ? int(color) : 0;
    a.transparent_color = transparent_color;
    a.alphapen = alphapen;
    // A null result selects the loop without priority, and pri_mask is then not looked at.
    a.pri_buffer = blitter::usable_priority(pri_buffer, dest);
    a.pri_mask = pri_mask;

    // Drawn sizes are rounded to the nearest pixel: factor 0x18800 on 16 pixels gives 24.5 and
    // draws 25, where the mirrored position above counts 24.
    const int64_t sw = (int64_t(scalex) * w + 0x8000) >> 16, sh = (int64_t(scaley) * h + 0x8000) >> 16;
    // A tiny factor can round to no pixels at all; leaving here also keeps the divisions below
    // from dividing by zero.
    if (sw <= 0 || sh <= 0)
        return;
    // The step comes from the rounded size, not from the factor, so the whole element is spread
    // over the drawn pixels. 16 pixels drawn as 24 step by 43690, and the last index, 23 * 43690,
    // lies in column 15. Rounding the step down is what keeps it inside the element.
    int64_t dx = (w << 16) / sw, dy = (h << 16) / sh;
    int64_t x_index = 0, y_index = 0;
    // A flipped draw starts at the last sample and walks back to 0, so it shows the same source
    // columns as the unflipped one in reverse.
    if (flipx) {
        x_index = (sw - 1) * dx;
        dx = -dx;
    }
    if (flipy) {
        y_index = (sh - 1) * dy;
        dy = -dy;
    }
    int64_t first_x = sx, first_y = sy, end_x = int64_t(sx) + sw, end_y = int64_t(sy) + sh;
    // Each column cut off on the left still uses up one source step: sx = -3 with the clip at 0
    // starts three steps in. With a negative dx the same sum moves backwards.
    if (first_x < c.min_x) {
        x_index += (c.min_x - first_x) * dx;
        first_x = c.min_x;
    }
    if (first_y < c.min_y) {
        y_index += (c.min_y - first_y) * dy;
        first_y = c.min_y;
    }
    // The clip's maximum is inclusive while the loop's end is exclusive, hence the 1.
    end_x = std::min<int64_t>(end_x, int64_t(c.max_x) + 1);
    end_y = std::min<int64_t>(end_y, int64_t(c.max_y) + 1);
    if (end_x <= first_x || end_y <= first_y)
        return;
    // With a non-empty range inside the bitmap, the 64-bit positions fit an int again.
    a.sx = int(first_x);
    a.ex = int(end_x);
    a.sy = int(first_y);
    a.ey = int(end_y);
    a.x_index_base = int(x_index);
    a.dx = int(dx);
    a.y_index = int(y_index);
    a.dy = int(dy);

    // Packed sets are read as nibbles in every mode, and sets kept
    // untransposed across their stored rows, so no read leaves the element.
    const Layout layout = (gfx->flags & GFX_PACKED) ? Layout::packed
                          : (gfx->flags & GFX_SWAPXY) ? Layout::swapped
                                                      : Layout::bytes;
    switch (dest->depth) {
    case 8:  zoom_depth<uint8_t>(dest, a, transparency, layout); break;
    case 15:
    case 16: zoom_depth<uint16_t>(dest, a, transparency, layout); break;
    default: zoom_depth<uint32_t>(dest, a, transparency, layout); break;
    }
}

// The three entry points: a zero factor draws nothing, a factor of 1 on both
// axes takes the unscaled operation, anything else the scaled path with the
// given priority bitmap and mask.
template <class Unscaled>
void zoom_entry(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx, int sy,
                const rectangle *clip, int transparency, int transparent_color, uint32_t scalex, uint32_t scaley,
                osd_bitmap *pri_buffer, uint32_t pri_mask, Unscaled unscaled)
{
    if (scalex == 0 || scaley == 0)
        return;
    // Only an exact 1 on both axes goes this way. The mode check is in draw_zoomed, so modes it
    // refuses, such as TRANS_NONE, are still handed to the unscaled operation.
    if (scalex == 0x10000 && scaley == 0x10000) {
        unscaled();
        return;
    }
    draw_zoomed(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency, transparent_color, scalex, scaley,
                pri_buffer, pri_mask);
}

}  // namespace

// The null priority bitmap makes the scaled path store its pixels with no priority test and leave
// priority_bitmap untouched.
void drawgfxzoom(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx,
                 int sy, const rectangle *clip, int transparency, int transparent_color, uint32_t scalex,
                 uint32_t scaley)
{
    zoom_entry(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency, transparent_color, scalex, scaley,
               nullptr, 0, [&] {
                   drawgfx(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency, transparent_color);
               });
}

void pdrawgfxzoom(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx,
                  int sy, const rectangle *clip, int transparency, int transparent_color, uint32_t scalex,
                  uint32_t scaley, uint32_t priority_mask)
{
    // Drawn pixels leave level 31, so bit 31 keeps this sprite behind those drawn earlier. The
    // unscaled call gets the caller's mask as it is, since pdrawgfx adds the bit itself.
    zoom_entry(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency, transparent_color, scalex, scaley,
               priority_bitmap, priority_mask | 0x80000000u, [&] {
                   pdrawgfx(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency, transparent_color,
                            priority_mask);
               });
}

void mdrawgfxzoom(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx,
                  int sy, const rectangle *clip, int transparency, int transparent_color, uint32_t scalex,
                  uint32_t scaley, uint32_t priority_mask)
{
    // Bit 31 is left to the caller: without it, a later sprite covers pixels that earlier priority
    // draws marked with level 31.
    zoom_entry(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency, transparent_color, scalex, scaley,
               priority_bitmap, priority_mask, [&] {
                   mdrawgfx(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency, transparent_color,
                            priority_mask);
               });
}
