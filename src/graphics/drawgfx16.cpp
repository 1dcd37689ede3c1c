// The blitter template instantiated for 15- and 16-bit destinations (one 16-bit unit per pixel; the
// depth only tells what the pens hold): the named members, the
// drawing cores and the scanline runs.
#include <cstdint>

#include "graphics/blitter.h"
#include "graphics/drawgfx_cores.h"

using namespace blitter;

#define KIZO_DEFINE_BLOCKMOVE(name, kind, packed, raw, pri, swapxy) \
    const BlockmoveProc<uint16_t> name = &blockmove<uint16_t, Kind::kind, packed, raw, pri, swapxy>;
#define KIZO_DEFINE_NTON(name, blend, remap, flipx) \
    const BlockmoveNtoNProc<uint16_t> name = &blockmove_NtoN<uint16_t, blend, remap, flipx>;
KIZO_BLOCKMOVE16_MEMBERS(KIZO_DEFINE_BLOCKMOVE)
KIZO_BLOCKMOVE16_NTON_MEMBERS(KIZO_DEFINE_NTON)
#undef KIZO_DEFINE_BLOCKMOVE
#undef KIZO_DEFINE_NTON

BlockmoveProc<uint16_t> blockmove_member16(Kind kind, bool packed, bool raw, bool pri, bool swapxy)
{
    return blockmove_table<uint16_t>.get(kind, packed, raw, pri, swapxy);
}

void drawgfx_core16(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx,
                    int sy, const rectangle *clip, int transparency, int transparent_color, osd_bitmap *pri_buffer,
                    uint32_t pri_mask)
{
    drawgfx_core<uint16_t>(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency, transparent_color, pri_buffer,
                           pri_mask);
}

void copybitmap_core16(osd_bitmap *dest, osd_bitmap *src, int flipx, int flipy, int sx, int sy, const rectangle *clip,
                       int transparency, int transparent_color)
{
    copybitmap_core<uint16_t>(dest, src, flipx, flipy, sx, sy, clip, transparency, transparent_color);
}

// The mode is always TRANS_PEN here: copyrozbitmap has reduced the others.
void copyrozbitmap_core16(osd_bitmap *dest, osd_bitmap *src, uint32_t startx, uint32_t starty, int incxx, int incxy,
                          int incyx, int incyy, int wraparound, const rectangle *clip, int /*transparency*/,
                          int transparent_color, int priority)
{
    copyrozbitmap_core<uint16_t>(dest, src, startx, starty, incxx, incxy, incyx, incyy, wraparound, clip, transparent_color,
                                 priority);
}

void draw_scanline16(osd_bitmap *bitmap, int x, int y, int length, const uint16_t *src, const pen_t *pens,
                     int transparent_pen)
{
    draw_run(bitmap, x, y, length, src, pens, transparent_pen, Machine->orientation, false, 0);
}

// The run is placed in the coordinates of the given orientation: only the
// flags in which it differs from the machine's are applied.
void pdraw_scanline16(osd_bitmap *bitmap, int x, int y, int length, const uint16_t *src, const pen_t *pens,
                      int transparent_pen, int orientation, int priority)
{
    draw_run(bitmap, x, y, length, src, pens, transparent_pen, orientation ^ Machine->orientation, true, priority);
}

void extract_scanline16(osd_bitmap *bitmap, int x, int y, int length, uint16_t *dst)
{
    extract_run(bitmap, x, y, length, dst);
}
