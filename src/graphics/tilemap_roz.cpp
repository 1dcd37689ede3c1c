// Rotated and zoomed tilemap drawing: every destination pixel inside the
// tilemap's clip is mapped back to a pixmap position by a 16.16 affine step,
// with or without wraparound, and drawn through the same selection test and
// priority bitmap as the plain draw.
#include <algorithm>
#include <cstdint>

#include "graphics/drawgfx.h"
#include "graphics/roz_walk.h"
#include "graphics/tilemap.h"
#include "graphics/tilemap_private.h"
#include "osd/osdepend.h"

namespace {

// Draws pixmap pixel (px, py) at stored destination (u, v) when it passes the
// selection test.
template <class Pixel>
struct RozPlot {
    const tilemap *tm;
    osd_bitmap *dest;
    // The table is indexed by the value stored in the pixmap.
    const pen_t *pens;  // null: the pixmap value is copied
    int mask, value;
    uint8_t priority;

    void operator()(int u, int v, uint32_t px, uint32_t py) const
    {
        // A rejected pixel leaves both the destination and the priority bitmap untouched.
        if ((tm->transparency_bitmap->row<uint8_t>(int(py))[px] & mask) != value)
            return;
        const uint16_t pen = tm->pixmap->row<uint16_t>(int(py))[px];
        dest->row<Pixel>(v)[u] = pens ? Pixel(pens[pen]) : Pixel(pen);
        // Priority bits are added to what earlier layers left there, not written over it.
        priority_bitmap->row<uint8_t>(v)[u] |= priority;
    }
};

template <class Pixel>
void draw_roz(osd_bitmap *dest, tilemap *tm, uint32_t startx, uint32_t starty, int incxx, int incxy, int incyx,
              int incyy, int wraparound, const rectangle *clip, int mask, int value, int priority)
{
    if (!dest || !priority_bitmap)
        return;
    const int orientation = Machine->orientation;
    const bool swap = orientation & ORIENTATION_SWAP_XY;
    // Only depth 16 copies pixmap values directly. Depth 15 also has 16-bit pixels but goes
    // through the colour table, as depth 32 does.
    const pen_t *pens = dest->depth == 16 ? nullptr : Machine->remapped_colortable;
    if (dest->depth != 16 && !pens)
        return;
    const RozPlot<Pixel> plot{tm, dest, pens, mask, value, uint8_t(priority)};

    const uint32_t w = tm->cached_width, h = tm->cached_height;
    // Kept in 64 bits because a size of 65536 shifted by 16 would not fit in 32. Negative
    // positions wrap to large unsigned values, so one comparison rejects both sides: with width
    // 512 the limit is 0x2000000, and -1.0 is 0xffff0000.
    const uint64_t w16 = uint64_t(w) << 16, h16 = uint64_t(h) << 16;

    // The destination rectangle in game coordinates, kept inside both the
    // destination and the priority bitmap.
    const int dw = dest->width, dh = dest->height;
    // With the axes swapped, a stored bitmap 224 wide and 320 high gives a game width of 320.
    const int game_w = std::min(swap ? dh : dw, swap ? priority_bitmap->height : priority_bitmap->width);
    const int game_h = std::min(swap ? dw : dh, swap ? priority_bitmap->width : priority_bitmap->height);
    // Both ends are inclusive, hence the minus one here and the strict comparison in the empty
    // test below.
    int sx = 0, sy = 0, ex = game_w - 1, ey = game_h - 1;
    if (clip) {
        sx = std::max(clip->min_x, 0);
        sy = std::max(clip->min_y, 0);
        ex = std::min(clip->max_x, game_w - 1);
        ey = std::min(clip->max_y, game_h - 1);
    }
    if (sx > ex || sy > ey)
        return;
    // The first step pair is the source movement per destination column, the second per
    // destination row.
    RozWalk walk{{startx, starty}, {{uint32_t(incxx), uint32_t(incxy)}, {uint32_t(incyx), uint32_t(incyy)}},
                 {sx, sy}, {ex, ey}};
    const uint32_t source_size[2] = {w, h};
    const int dest_size[2] = {dw, dh};
    roz_orient(walk, orientation, source_size, dest_size);
    // Everything is read back because the loops run in stored coordinates and take this start as
    // the source position of the pixel at the low corner.
    startx = walk.start[0];
    starty = walk.start[1];
    incxx = int(walk.inc[0][0]);
    incxy = int(walk.inc[0][1]);
    incyx = int(walk.inc[1][0]);
    incyy = int(walk.inc[1][1]);
    sx = walk.lo[0];
    sy = walk.lo[1];
    ex = walk.hi[0];
    ey = walk.hi[1];

    // Without rotation or wrap the source row is constant along a destination row, so a row
    // outside the pixmap can be skipped whole.
    if (incxy == 0 && incyx == 0 && !wraparound) {
        // At a step of exactly 1.0 the fraction never carries, so whole columns suffice: a start
        // of 0x28000 gives columns 2, 3, 4.
        if (incxx == 0x10000) {
            int32_t column = int32_t(startx) >> 16;
            if (column < 0) {
                // A start of -3.0 gives column -3, so the first three destination pixels are
                // passed over and drawing begins at column 0.
                sx -= column;
                column = 0;
            }
            if (uint32_t(column) >= w)
                return;
            for (int v = sy; v <= ey; v++, starty += uint32_t(incyy)) {
                // Skips the row instead of ending the loop, since a start above the pixmap may
                // still move into it; the loop header advances the source row either way.
                if (starty >= h16)
                    continue;
                uint32_t px = uint32_t(column);
                for (int u = sx; u <= ex && px < w; u++, px++)
                    plot(u, v, px, starty >> 16);
            }
        } else {
            // Moves the left edge on until the source is inside: from -0.5 with a step of 0.5, one
            // pixel is dropped. The bound on sx ends the search even when the step is 0.
            while (startx >= w16 && sx <= ex) {
                startx += uint32_t(incxx);
                sx++;
            }
            if (sx > ex)
                return;
            for (int v = sy; v <= ey; v++, starty += uint32_t(incyy)) {
                if (starty >= h16)
                    continue;
                uint32_t x = startx;
                for (int u = sx; u <= ex && x < w16; u++, x += uint32_t(incxx))
                    plot(u, v, x >> 16, starty >> 16);
            }
        }
        return;
    }

    // The row start advances separately from the running position, so the steps made along one row
    // do not leak into the next.
    for (int v = sy; v <= ey; v++, startx += uint32_t(incyx), starty += uint32_t(incyy)) {
        uint32_t x = startx, y = starty;
        for (int u = sx; u <= ex; u++, x += uint32_t(incxx), y += uint32_t(incxy)) {
            // Masking with size minus one wraps correctly only for power-of-two sizes: at width
            // 512, column 515 becomes 3 and -1 becomes 511. Without wrap an outside point is
            // merely skipped, as a slanted line may enter the pixmap later.
            if (wraparound)
                plot(u, v, (x >> 16) & (w - 1), (y >> 16) & (h - 1));
            else if (x < w16 && y < h16)
                plot(u, v, x >> 16, y >> 16);
        }
    }
}

}  // namespace

// Expects a valid tilemap whose dirty tiles are already rendered; nothing from here on renders
// them.
void tilemap_draw_roz16(osd_bitmap *dest, tilemap *tm, uint32_t startx, uint32_t starty, int incxx, int incxy,
                        int incyx, int incyy, int wraparound, const rectangle *clip, int mask, int value,
                        int priority)
{
    draw_roz<uint16_t>(dest, tm, startx, starty, incxx, incxy, incyx, incyy, wraparound, clip, mask, value, priority);
}

void tilemap_draw_roz32(osd_bitmap *dest, tilemap *tm, uint32_t startx, uint32_t starty, int incxx, int incxy,
                        int incyx, int incyy, int wraparound, const rectangle *clip, int mask, int value,
                        int priority)
{
    draw_roz<uint32_t>(dest, tm, startx, starty, incxx, incxy, incyx, incyy, wraparound, clip, mask, value, priority);
}

void tilemap_draw_roz(osd_bitmap *dest, tilemap *tm, uint32_t startx, uint32_t starty, int incxx, int incxy,
                      int incyx, int incyy, int wraparound, int flags, int priority)
{
    // A disabled tilemap returns before rendering, so its dirty tiles stay marked.
    if (!tm || !tm->enable)
        return;
    int mask, value;
    tilemap_selection(tm, flags, mask, value);
    // Clears fields left by an earlier tilemap's callback, which this one's callback might not
    // set.
    tile_info = TileInfo{};
    // Must come before the draw, which reads the pixmap and transparency codes. It also runs when
    // there is no destination, so the cache is refreshed regardless.
    tilemap_render_dirty_tiles(tm);
    if (!dest)
        return;
    switch (dest->depth) {
    case 15:
    case 16:
        tilemap_draw_roz16(dest, tm, startx, starty, incxx, incxy, incyx, incyy, wraparound, &tm->logical_clip, mask,
                           value, priority);
        break;
    case 32:
        tilemap_draw_roz32(dest, tm, startx, starty, incxx, incxy, incyx, incyy, wraparound, &tm->logical_clip, mask,
                           value, priority);
        break;
    default: tilemap_unsupported_depth();
    }
}
