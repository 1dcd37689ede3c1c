// The blitter template instantiated for 8-bit destinations: the named members, the
// drawing cores and the scanline runs.
#include <cstdint>

#include "graphics/blitter.h"
#include "graphics/drawgfx_cores.h"

using namespace blitter;

#define KIZO_DEFINE_BLOCKMOVE(name, kind, packed, raw, pri, swapxy) \
    const BlockmoveProc<uint8_t> name = &blockmove<uint8_t, Kind::kind, packed, raw, pri, swapxy>;
#define KIZO_DEFINE_NTON(name, blend, remap, flipx) \
    const BlockmoveNtoNProc<uint8_t> name = &blockmove_NtoN<uint8_t, blend, remap, flipx>;
KIZO_BLOCKMOVE8_MEMBERS(KIZO_DEFINE_BLOCKMOVE)
KIZO_BLOCKMOVE8_NTON_MEMBERS(KIZO_DEFINE_NTON)
#undef KIZO_DEFINE_BLOCKMOVE
#undef KIZO_DEFINE_NTON

BlockmoveProc<uint8_t> blockmove_member8(Kind kind, bool packed, bool raw, bool pri, bool swapxy)
{
    return blockmove_table<uint8_t>.get(kind, packed, raw, pri, swapxy);
}

void drawgfx_core8(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx,
                   int sy, const rectangle *clip, int transparency, int transparent_color, osd_bitmap *pri_buffer,
                   uint32_t pri_mask)
{
    drawgfx_core<uint8_t>(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency, transparent_color, pri_buffer,
                          pri_mask);
}

void copybitmap_core8(osd_bitmap *dest, osd_bitmap *src, int flipx, int flipy, int sx, int sy, const rectangle *clip,
                      int transparency, int transparent_color)
{
    copybitmap_core<uint8_t>(dest, src, flipx, flipy, sx, sy, clip, transparency, transparent_color);
}

// The mode is always TRANS_PEN here: copyrozbitmap has reduced the others.
void copyrozbitmap_core8(osd_bitmap *dest, osd_bitmap *src, uint32_t startx, uint32_t starty, int incxx, int incxy,
                         int incyx, int incyy, int wraparound, const rectangle *clip, int /*transparency*/,
                         int transparent_color, int priority)
{
    copyrozbitmap_core<uint8_t>(dest, src, startx, starty, incxx, incxy, incyx, incyy, wraparound, clip, transparent_color,
                                priority);
}

void draw_scanline8(osd_bitmap *bitmap, int x, int y, int length, const uint8_t *src, const pen_t *pens,
                    int transparent_pen)
{
    draw_run(bitmap, x, y, length, src, pens, transparent_pen, Machine->orientation, false, 0);
}

// The run is placed in the coordinates of the given orientation: only the
// flags in which it differs from the machine's are applied.
void pdraw_scanline8(osd_bitmap *bitmap, int x, int y, int length, const uint8_t *src, const pen_t *pens,
                     int transparent_pen, int orientation, int pri)
{
    draw_run(bitmap, x, y, length, src, pens, transparent_pen, orientation ^ Machine->orientation, true, pri);
}

void extract_scanline8(osd_bitmap *bitmap, int x, int y, int length, uint8_t *dst)
{
    extract_run(bitmap, x, y, length, dst);
}
