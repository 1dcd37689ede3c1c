// The drawing interface: its shared state and set-up, and the element and
// bitmap operations, which turn game coordinates into stored ones once per
// call and hand the work to the core of the destination's depth.
#include "graphics/drawgfx.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/ui_message.h"
#include "graphics/drawgfx_cores.h"
#include "graphics/gfxenv.h"
#include "osd/osdepend.h"

// Draws graphics elements and copies, scrolls or fills bitmaps, with positions, flips and clips
// given as the game sees them. Element calls meet in draw_element and plain copies in
// copybitmap_remap; both let place convert the geometry to the stored orientation and then choose
// a core by the destination's depth. Scrolled copies are cut into clipped plain ones while still
// in game coordinates. set_pixel_functions must run once Machine's orientation, depth and driver
// are known, because it fills is_raw and the pixel function pointers that later calls read.
uint8_t is_raw[TRANS_MODES];
// While this is zero, draw_element replaces the two alpha modes with pen transparency.
int alpha_active;
int afterdrawmask = 31;
int pdrawgfx_shadow_lowpri;
uint8_t gfx_drawmode_table[256];
AlphaCache alpha_cache;
// Shared by pdrawgfx and mdrawgfx, which read the pointer anew on each call.
osd_bitmap *priority_bitmap;

void set_pixel_functions()
{
    // The mask keeps the table index within 0 to 7.
    const int orientation = Machine->orientation & 7;
    const int depth = Machine->color_depth;
    // Without a driver the plain procedures are used. Reading changes no pixels, so read_pixel has
    // no dirty variant to choose.
    const bool dirty = Machine->drv && (Machine->drv->video_attributes & VIDEO_SUPPORTS_DIRTY);

    const PlotPixelTable *plot;
    const PlotBoxTable *box;
    const ReadPixelTable *read;
    if (depth == 8) {
        plot = dirty ? &plot_pixel_8_dirty_procs : &plot_pixel_8_procs;
        box = dirty ? &plot_box_8_dirty_procs : &plot_box_8_procs;
        read = &read_pixel_8_procs;
    } else if (depth == 15 || depth == 16) {
        plot = dirty ? &plot_pixel_16_dirty_procs : &plot_pixel_16_procs;
        box = dirty ? &plot_box_16_dirty_procs : &plot_box_16_procs;
        read = &read_pixel_16_procs;
    } else {
        plot = dirty ? &plot_pixel_32_dirty_procs : &plot_pixel_32_procs;
        box = dirty ? &plot_box_32_dirty_procs : &plot_box_32_procs;
        read = &read_pixel_32_procs;
    }
    // Orientation, depth and dirty support are settled here once, so callers of these pointers
    // never test them. A change to any of the three needs another call.
    plot_pixel = (*plot)[orientation];
    plot_box = (*box)[orientation];
    read_pixel = (*read)[orientation];
    mark_dirty = mark_dirty_procs[orientation];

    for (int mode = 0; mode < TRANS_MODES; mode++)
        is_raw[mode] = 0;
    // draw_element uses these flags to accept a set without a colour table and to leave the colour
    // number unreduced. A new raw mode must be added to this list.
    for (int mode : {TRANS_NONE_RAW, TRANS_PEN_RAW, TRANS_PENS_RAW, TRANS_PEN_TABLE_RAW, TRANS_BLEND_RAW})
        is_raw[mode] = 1;
}

void alpha_init()
{
    // Levels run to 256 inclusive so that the top row is an exact identity: 200 at level 256 gives
    // 200, at level 128 gives 100, while 255 as the top level would give 199.
    for (int level = 0; level <= 256; level++)
        for (int v = 0; v < 256; v++)
            alpha_cache.alpha[level][v] = uint8_t((v * level) >> 8);
    // One pointer starts at the identity row and the other at the all-zero row, so adding the two
    // lookups returns the first value unchanged.
    alpha_cache.alphas = alpha_cache.alpha[256];
    alpha_cache.alphad = alpha_cache.alpha[0];
}

void plot_pixel2(osd_bitmap *bitmap1, osd_bitmap *bitmap2, int x, int y, pen_t pen)
{
    plot_pixel(bitmap1, x, y, pen);
    plot_pixel(bitmap2, x, y, pen);
}

// Decides from the element's stored pen mask whether it can be skipped or drawn without
// transparency tests. Where the mask cannot settle it, the answer is draw, which costs time but
// leaves the decision to the blitter.
PenUsage gfx_pen_usage(const GfxSet *gfx, uint32_t code, int transparency, int transparent_color)
{
    if (!gfx->pen_usage || code >= gfx->total_elements)
        return PenUsage::draw;
    uint32_t transparent;
    if (transparency == TRANS_PEN) {
        // A mask bit stands for pens n, n + 32, ...: a transparent pen of 32 or
        // more cannot be told apart from the pen its bit names, so the element
        // is drawn and the blitter decides per pixel.
        if (transparent_color < 0 || transparent_color >= 32)
            return PenUsage::draw;
        transparent = 1u << transparent_color;
    } else if (transparency == TRANS_PENS) {
        // Here the argument is already a mask with one bit per transparent pen.
        transparent = uint32_t(transparent_color);
    } else {
        return PenUsage::draw;
    }
    const uint32_t used = gfx->pen_usage[code];
    // With pen 0 transparent (mask 0x01), a used mask of 0x01 is skipped, 0x08 is opaque, and 0x09
    // has both sorts of pen and must be drawn with the test.
    if ((used & ~transparent) == 0)
        return PenUsage::skip;
    if ((used & transparent) == 0)
        return PenUsage::opaque;
    return PenUsage::draw;
}

// ---- game coordinates to stored ones ------------------------------------------------------

namespace {

// Where an object of stored size w x h placed at game (sx, sy) lies in a
// bitmap stored in the machine's orientation. The clip becomes a local copy;
// a null clip stays null. invert_flips: an element's flips follow the mirror
// (its data are stored unmirrored), a bitmap's do not (it is stored mirrored).
struct Placement {
    int sx, sy, flipx, flipy;
    rectangle clip;
    const rectangle *clip_ptr;
};

// Sizes w and h are those of the stored data, after any axis swap. The swap therefore has to come
// first: the mirror steps subtract from the stored width and height and need x and y already on
// the stored axes.
Placement place(const osd_bitmap *dest, int w, int h, int flipx, int flipy, int sx, int sy, const rectangle *clip,
                bool invert_flips)
{
    Placement p{sx, sy, flipx, flipy, {}, nullptr};
    if (clip) {
        p.clip = *clip;
        p.clip_ptr = &p.clip;
    }
    const int orientation = Machine->orientation;
    if (orientation & ORIENTATION_SWAP_XY) {
        std::swap(p.sx, p.sy);
        std::swap(p.flipx, p.flipy);
        // When no clip was given this only reshuffles a zeroed rectangle that is not used, because
        // clip_ptr stays null.
        p.clip = {p.clip.min_y, p.clip.max_y, p.clip.min_x, p.clip.max_x};
    }
    if (orientation & ORIENTATION_FLIP_X) {
        // The far edge becomes the near one: at width 320, a 16 pixel object at x 10 covers 10 to
        // 25 and lands at 294, covering 294 to 309.
        p.sx = dest->width - w - p.sx;
        // Clip bounds are inclusive, hence the extra 1, and the mirror exchanges minimum and
        // maximum: 0 to 99 at width 320 becomes 220 to 319.
        p.clip = {dest->width - 1 - p.clip.max_x, dest->width - 1 - p.clip.min_x, p.clip.min_y, p.clip.max_y};
        if (invert_flips)
            p.flipx = !p.flipx;
    }
    if (orientation & ORIENTATION_FLIP_Y) {
        p.sy = dest->height - h - p.sy;
        p.clip = {p.clip.min_x, p.clip.max_x, dest->height - 1 - p.clip.max_y, dest->height - 1 - p.clip.min_y};
        if (invert_flips)
            p.flipy = !p.flipy;
    }
    return p;
}

bool mode_is_raw(int transparency)
{
    // The unsigned comparison also turns a negative mode into a huge number, so one test guards
    // both ends of the array.
    return unsigned(transparency) < unsigned(TRANS_MODES) && is_raw[transparency];
}

// The order of steps matters: code and colour are brought into range before they are used, the
// alpha modes are replaced before the pen usage is looked up, and the geometry is converted only
// for elements that will be drawn.
void draw_element(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx,
                  int sy, const rectangle *clip, int transparency, int transparent_color, osd_bitmap *pri_buffer,
                  uint32_t pri_mask)
{
    if (!gfx) {
        ui_show_message("drawgfx() gfx == 0");
        return;
    }
    const bool raw = mode_is_raw(transparency);
    // Raw modes add a colour base to the pens instead of looking them up, so only the others need
    // the table.
    if (!gfx->colortable && !raw) {
        ui_show_message("drawgfx() gfx->colortable == 0");
        return;
    }
    // This also protects the modulo below from a zero divisor.
    if (gfx->total_elements == 0)
        return;
    // Codes and colours are nearly always in range: divide only when not.
    if (code >= gfx->total_elements)
        code %= gfx->total_elements;
    // A raw colour is passed on as given. A set with no colours falls back to colour 0 rather than
    // dividing by zero.
    if (!raw && color >= gfx->total_colors)
        color = gfx->total_colors ? color % gfx->total_colors : 0;

    // Without blending the alpha modes draw their blended pens opaque, and mode
    // 11 flickers them out on odd frames.
    if (!alpha_active && (transparency == TRANS_ALPHAONE || transparency == TRANS_ALPHA)) {
        if (transparency == TRANS_ALPHAONE && (gfx_environment.current_frame() & 1)) {
            transparency = TRANS_PENS;
            // The argument packs two pens, one in the low byte and one in the next. For 0x0f00
            // these are pens 0 and 15, giving the mask 0x8001, so both vanish on odd frames.
            transparent_color = int((1u << (transparent_color & 31)) | (1u << ((transparent_color >> 8) & 31)));
        } else {
            transparency = TRANS_PEN;
            // Only the low byte remains as the transparent pen, so the blended pen from the byte
            // above is drawn solid.
            transparent_color &= 0xff;
        }
    }

    // An element with no visible pen ends here. One with no transparent pen is switched to the
    // opaque mode, sparing the test on each pixel.
    switch (gfx_pen_usage(gfx, code, transparency, transparent_color)) {
    case PenUsage::skip:   return;
    case PenUsage::opaque: transparency = TRANS_NONE; break;
    case PenUsage::draw:   break;
    }

    const Placement p = place(dest, gfx->width, gfx->height, flipx, flipy, sx, sy, clip, true);
    switch (dest->depth) {
    case 8:
        drawgfx_core8(dest, gfx, code, color, p.flipx, p.flipy, p.sx, p.sy, p.clip_ptr, transparency,
                      transparent_color, pri_buffer, pri_mask);
        break;
    // Both depths store a pixel in 16 bits and share one core.
    case 15:
    case 16:
        drawgfx_core16(dest, gfx, code, color, p.flipx, p.flipy, p.sx, p.sy, p.clip_ptr, transparency,
                       transparent_color, pri_buffer, pri_mask);
        break;
    default:
        drawgfx_core32(dest, gfx, code, color, p.flipx, p.flipy, p.sx, p.sy, p.clip_ptr, transparency,
                       transparent_color, pri_buffer, pri_mask);
        break;
    }
}

// A bitmap already holds pens: an opaque copy is a plain one, and a
// transparent pen or colour is compared with the stored pens.
void convert_copy_mode(int &transparency, int &transparent_color)
{
    // Raw modes pass through unchanged, so converting twice is harmless. That matters because
    // copyscrollbitmap converts first and copybitmap converts again for each piece; a colour must
    // not be looked up in the pens a second time.
    switch (transparency) {
    case TRANS_NONE: transparency = TRANS_NONE_RAW; break;
    case TRANS_PEN:  transparency = TRANS_PEN_RAW; break;
    case TRANS_COLOR:
        transparency = TRANS_PEN_RAW;
        // Without a pen table the colour number itself serves as the pen.
        transparent_color = Machine->pens ? int(Machine->pens[transparent_color]) : transparent_color;
        break;
    default: break;
    }
}

}  // namespace

void drawgfx(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx, int sy,
             const rectangle *clip, int transparency, int transparent_color)
{
    draw_element(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency, transparent_color, nullptr, 0);
}

void pdrawgfx(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx, int sy,
              const rectangle *clip, int transparency, int transparent_color, uint32_t priority_mask)
{
    // Bit 31 is added whatever mask the caller gives, which is the only difference from mdrawgfx.
    draw_element(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency, transparent_color,
                 priority_bitmap, priority_mask | 0x80000000u);
}

void mdrawgfx(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx, int sy,
              const rectangle *clip, int transparency, int transparent_color, uint32_t priority_mask)
{
    draw_element(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency, transparent_color,
                 priority_bitmap, priority_mask);
}

// ---- bitmap copies ------------------------------------------------------------------------

void copybitmap(osd_bitmap *dest, osd_bitmap *src, int flipx, int flipy, int sx, int sy, const rectangle *clip,
                int transparency, int transparent_color)
{
    convert_copy_mode(transparency, transparent_color);
    copybitmap_remap(dest, src, flipx, flipy, sx, sy, clip, transparency, transparent_color);
}

void copybitmap_remap(osd_bitmap *dest, osd_bitmap *src, int flipx, int flipy, int sx, int sy, const rectangle *clip,
                      int transparency, int transparent_color)
{
    const Placement p = place(dest, src->width, src->height, flipx, flipy, sx, sy, clip, false);
    switch (dest->depth) {
    case 8:
        copybitmap_core8(dest, src, p.flipx, p.flipy, p.sx, p.sy, p.clip_ptr, transparency, transparent_color);
        break;
    case 15:
    case 16:
        copybitmap_core16(dest, src, p.flipx, p.flipy, p.sx, p.sy, p.clip_ptr, transparency, transparent_color);
        break;
    default:
        copybitmap_core32(dest, src, p.flipx, p.flipy, p.sx, p.sy, p.clip_ptr, transparency, transparent_color);
        break;
    }
}

void copyscrollbitmap(osd_bitmap *dest, osd_bitmap *src, int rows, const int *rowscroll, int cols,
                      const int *colscroll, const rectangle *clip, int transparency, int transparent_color)
{
    convert_copy_mode(transparency, transparent_color);
    copyscrollbitmap_remap(dest, src, rows, rowscroll, cols, colscroll, clip, transparency, transparent_color);
}

namespace {

// A scroll value wrapped into [0, size], a negative multiple of the size giving
// the size itself (the second copy of each pair covers it).
int wrap_scroll(int s, int size)
{
    // The wider type lets the most negative int be negated without overflow. With size 256, 300
    // gives 44 and -10 gives 246.
    const long long v = s, n = size;
    return int(v >= 0 ? v % n : n - ((-v) % n));
}

// The runs of equal neighbouring values of a scroll array, each with the span
// [first, last] of the pieces it covers.
template <class F>
void for_each_run(const int *scroll, int count, int piece, F f)
{
    // Merging equal neighbours saves copies: values 5, 5, 7 with pieces of 8 give one call for 0
    // to 15 and one for 16 to 23. A count of zero makes no call.
    for (int i = 0; i < count;) {
        int n = 1;
        while (i + n < count && scroll[i + n] == scroll[i])
            n++;
        f(scroll[i], i * piece, (i + n) * piece - 1);
        i += n;
    }
}

}  // namespace

void copyscrollbitmap_remap(osd_bitmap *dest, osd_bitmap *src, int rows, const int *rowscroll, int cols,
                            const int *colscroll, const rectangle *clip, int transparency, int transparent_color)
{
    // Everything below works in game coordinates, so the stored sizes are swapped back here;
    // copybitmap converts each piece when it is drawn.
    const bool swap = Machine->orientation & ORIENTATION_SWAP_XY;
    const int srcw = swap ? src->height : src->width, srch = swap ? src->width : src->height;
    const int dstw = swap ? dest->height : dest->width, dsth = swap ? dest->width : dest->height;
    // Without a clip, the whole destination as the game sees it.
    const rectangle whole{0, dstw - 1, 0, dsth - 1};
    const rectangle area = clip ? *clip : whole;

    const auto copy = [&](int x, int y, const rectangle &c) {
        copybitmap(dest, src, 0, 0, x, y, &c, transparency, transparent_color);
    };
    // A piece of the clip: columns (or rows) first .. last, cut to the clip.
    const auto columns = [&](int first, int last, rectangle &c) {
        // A false result means the piece lies wholly outside the clip and its copies are left out.
        c = {std::max(first, area.min_x), std::min(last, area.max_x), area.min_y, area.max_y};
        return c.min_x <= c.max_x;
    };
    const auto rows_of = [&](int first, int last, rectangle &c) {
        c = {area.min_x, area.max_x, std::max(first, area.min_y), std::min(last, area.max_y)};
        return c.min_y <= c.max_y;
    };

    if (rows == 0 && cols == 0) {
        copy(0, 0, area);
        return;
    }
    // An empty source would give a zero divisor in wrap_scroll and a tiling loop that never
    // advances.
    if (srcw <= 0 || srch <= 0)
        return;

    rectangle c;
    if (rows == 0) {
        // Each value scrolls one vertical strip of srcw / cols columns, so cols should divide the
        // width evenly.
        for_each_run(colscroll, cols, srcw / cols, [&](int value, int first, int last) {
            const int sy = wrap_scroll(value, srch);
            if (columns(first, last, c)) {
                // Two copies one source height apart close the wrap: with height 256 and scroll
                // 246 they cover rows 246 to 501 and -10 to 245.
                copy(0, sy, c);
                copy(0, sy - srch, c);
            }
        });
    } else if (cols == 0) {
        for_each_run(rowscroll, rows, srch / rows, [&](int value, int first, int last) {
            const int sx = wrap_scroll(value, srcw);
            if (rows_of(first, last, c)) {
                copy(sx, 0, c);
                copy(sx - srcw, 0, c);
            }
        });
    } else if (rows == 1 && cols == 1) {
        const int sx = wrap_scroll(rowscroll[0], srcw), sy = wrap_scroll(colscroll[0], srch);
        // The whole picture moves as one, so it can be tiled over a destination larger than the
        // source. With source width 256, destination width 320 and sx 10, copies start at -246, 10
        // and 266.
        for (int x = sx - srcw; x < dstw; x += srcw)
            for (int y = sy - srch; y < dsth; y += srch)
                copy(x, y, area);
    } else if (rows == 1) {
        const int sx = wrap_scroll(rowscroll[0], srcw);
        for_each_run(colscroll, cols, srcw / cols, [&](int value, int first, int last) {
            const int sy = wrap_scroll(value, srch);
            // Strips are cut in source columns, so the clip must move with the horizontal scroll.
            // With width 256 and sx 250, the strip 0 to 7 shows at 250 to 257.
            if (columns(first + sx, last + sx, c)) {
                copy(sx, sy, c);
                copy(sx, sy - srch, c);
            }
            // The same strip seen in the copy one width to the left, here at -6 to 1; the clip
            // keeps the part that wrapped round.
            if (columns(first + sx - srcw, last + sx - srcw, c)) {
                copy(sx - srcw, sy, c);
                copy(sx - srcw, sy - srch, c);
            }
        });
    } else if (cols == 1) {
        const int sy = wrap_scroll(colscroll[0], srch);
        for_each_run(rowscroll, rows, srch / rows, [&](int value, int first, int last) {
            const int sx = wrap_scroll(value, srcw);
            // The same scheme with the axes exchanged: the bands of rows move with the vertical
            // scroll, and each band may need up to four copies.
            if (rows_of(first + sy, last + sy, c)) {
                copy(sx, sy, c);
                copy(sx - srcw, sy, c);
            }
            if (rows_of(first + sy - srch, last + sy - srch, c)) {
                copy(sx, sy - srch, c);
                copy(sx - srcw, sy - srch, c);
            }
        });
    }
    // Several row scrolls and several column scrolls at once: nothing is drawn.
}

void fillbitmap(osd_bitmap *dest, pen_t pen, const rectangle *clip)
{
    // Only the clip conversion is wanted here, so size and position are zero and the resulting
    // position is ignored.
    const Placement p = place(dest, 0, 0, 0, 0, 0, 0, clip, false);
    rectangle r = p.clip_ptr ? p.clip : rectangle{0, dest->width - 1, 0, dest->height - 1};
    // The fill writes straight into the rows, so the rectangle has to be cut to the bitmap first,
    // even when the caller supplied a clip.
    r.min_x = std::max(r.min_x, 0);
    r.max_x = std::min(r.max_x, dest->width - 1);
    r.min_y = std::max(r.min_y, 0);
    r.max_y = std::min(r.max_y, dest->height - 1);
    if (r.min_x > r.max_x || r.min_y > r.max_y)
        return;
    // The area is reported in stored coordinates, after trimming, so an empty fill marks nothing.
    // The argument order differs from the member order of rectangle.
    if (Machine->drv && (Machine->drv->video_attributes & VIDEO_SUPPORTS_DIRTY))
        gfx_environment.mark_dirty(r.min_x, r.min_y, r.max_x, r.max_y);

    // The type of the argument selects the pixel width, so one body serves three depths; the casts
    // below keep just the low bits of the pen.
    const auto fill = [&](auto value) {
        using Pixel = decltype(value);
        for (int y = r.min_y; y <= r.max_y; y++) {
            Pixel *row = dest->row<Pixel>(y);
            // max_x is inclusive while std::fill stops before its end, hence the extra 1.
            std::fill(row + r.min_x, row + r.max_x + 1, value);
        }
    };
    switch (dest->depth) {
    case 8:  fill(uint8_t(pen)); break;
    case 15:
    case 16: fill(uint16_t(pen)); break;
    default: fill(uint32_t(pen)); break;
    }
}

void copyrozbitmap(osd_bitmap *dest, osd_bitmap *src, uint32_t startx, uint32_t starty, int incxx, int incxy,
                   int incyx, int incyy, int wraparound, const rectangle *clip, int transparency,
                   int transparent_color, int priority)
{
    // The source already holds pens: no pen is ever -1, and a colour turns
    // into its pen.
    if (transparency == TRANS_NONE) {
        transparency = TRANS_PEN;
        transparent_color = -1;
    } else if (transparency == TRANS_COLOR) {
        transparency = TRANS_PEN;
        transparent_color = Machine->pens ? int(Machine->pens[transparent_color]) : transparent_color;
    }
    // Only pen transparency gets past this point; the raw modes are refused as well.
    if (transparency != TRANS_PEN) {
        ui_show_message("copyrozbitmap unsupported trans %02x", transparency);
        return;
    }
    // Start, steps and clip go to the core as received, without the conversion by place that the
    // other copies use.
    switch (dest->depth) {
    case 8:
        copyrozbitmap_core8(dest, src, startx, starty, incxx, incxy, incyx, incyy, wraparound, clip, transparency,
                            transparent_color, priority);
        break;
    case 15:
    case 16:
        copyrozbitmap_core16(dest, src, startx, starty, incxx, incxy, incyx, incyy, wraparound, clip, transparency,
                             transparent_color, priority);
        break;
    default:
        copyrozbitmap_core32(dest, src, startx, starty, incxx, incxy, incyx, incyy, wraparound, clip, transparency,
                             transparent_color, priority);
        break;
    }
}

void draw_crosshair(osd_bitmap *bitmap, int x, int y, const rectangle *clip)
{
    // A null clip draws nothing here, whereas fillbitmap takes it as the whole bitmap.
    if (!Machine->uifont || !Machine->uifont->colortable || !clip)
        return;
    const pen_t pen = Machine->uifont->colortable[1];
    const auto inside = [clip](int px, int py) {
        // The test is made in game coordinates, as plot_pixel was chosen for the orientation and
        // does the conversion itself.
        return px >= clip->min_x && px <= clip->max_x && py >= clip->min_y && py <= clip->max_y;
    };
    // Starting at 1 leaves the centre pixel untouched. Each arm is five pixels long: for x 100
    // they cover 95 to 99 and 101 to 105.
    for (int i = 1; i < 6; i++) {
        const int points[4][2] = {{x + i, y}, {x - i, y}, {x, y + i}, {x, y - i}};
        for (const auto &pt : points)
            if (inside(pt[0], pt[1]))
                plot_pixel(bitmap, pt[0], pt[1], pen);
    }
}
