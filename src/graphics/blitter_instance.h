// One destination depth's instance of the blitter template: its named members,
// its member lookup, its drawing cores and its scanline runs. Each depth's .cpp
// file is the one line KIZO_BLITTER_INSTANCE(bits); the entry points keep the
// depth in their names because the drawing interface picks them by depth.
#pragma once
#include <cstdint>

#include "graphics/blitter.h"
#include "graphics/drawgfx_cores.h"

// Handed by name to KIZO_BLOCKMOVE_MEMBERS##N, which applies it to the members of one depth. Each
// use defines a constant function pointer and, by taking its address, instantiates the matching
// blockmove core with every choice fixed at compile time: a member called name, with D = 16,
// becomes name16 and works on depth_pixel<16>. D must arrive as plain digits, because ## pastes
// the argument without expanding it first. The flags go to the template by position, so keep the
// order packed, raw, pri, swapxy. A const at namespace scope is local to its file unless an extern
// declaration comes before it.
#define KIZO_DEFINE_BLOCKMOVE(D, name, kind, packed, raw, pri, swapxy) \
    const BlockmoveProc<depth_pixel<D>> name##D = &blitter::blockmove<depth_pixel<D>, Kind::kind, packed, raw, pri, swapxy>;
// The same pattern for blockmove_NtoN, whose variants differ in blend, remap and flipx and have no
// Kind. Here one member list serves every depth and receives the depth as an argument, while the
// blockmove list is picked by pasting the depth onto its name; an entry added to this list
// therefore appears in each depth's instance. With D = 8, a member called name becomes name8, a
// pointer to the depth_pixel<8> core. Since flipx is a template argument, the two directions are
// separate functions and need separate entries. The closing semicolon is part of the body, so list
// entries need none.
#define KIZO_DEFINE_NTON(D, name, blend, remap, flipx) \
    const BlockmoveNtoNProc<depth_pixel<D>> name##D = &blitter::blockmove_NtoN<depth_pixel<D>, blend, remap, flipx>;

// copyrozbitmap_core takes no mode: copyrozbitmap has reduced every mode to
// TRANS_PEN before it calls a depth's core. pdraw_scanline places its run in
// the coordinates of the given orientation: only the flags in which it
// differs from the machine's are applied.
#define KIZO_BLITTER_INSTANCE(N)                                                                                     \
    KIZO_BLOCKMOVE_MEMBERS##N(KIZO_DEFINE_BLOCKMOVE)                                                                 \
    KIZO_BLOCKMOVE_NTON_MEMBERS(KIZO_DEFINE_NTON, N)                                                                 \
                                                                                                                     \
    template BlockmoveProc<depth_pixel<N>> blockmove_member<depth_pixel<N>>(Kind, bool, bool, bool, bool);       \
                                                                                                                     \
    void drawgfx_core##N(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy,   \
                         int sx, int sy, const rectangle *clip, int transparency, int transparent_color,            \
                         osd_bitmap *pri_buffer, uint32_t pri_mask)                                                  \
    {                                                                                                                \
        blitter::drawgfx_core<depth_pixel<N>>(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency,      \
                                              transparent_color, pri_buffer, pri_mask);                              \
    }                                                                                                                \
                                                                                                                     \
    void copybitmap_core##N(osd_bitmap *dest, osd_bitmap *src, int flipx, int flipy, int sx, int sy,                 \
                            const rectangle *clip, int transparency, int transparent_color)                          \
    {                                                                                                                \
        blitter::copybitmap_core<depth_pixel<N>>(dest, src, flipx, flipy, sx, sy, clip, transparency,                \
                                                 transparent_color);                                                 \
    }                                                                                                                \
                                                                                                                     \
    void copyrozbitmap_core##N(osd_bitmap *dest, osd_bitmap *src, uint32_t startx, uint32_t starty, int incxx,       \
                               int incxy, int incyx, int incyy, int wraparound, const rectangle *clip,              \
                               int /*transparency*/, int transparent_color, int priority)                            \
    {                                                                                                                \
        blitter::copyrozbitmap_core<depth_pixel<N>>(dest, src, startx, starty, incxx, incxy, incyx, incyy,           \
                                                    wraparound, clip, transparent_color, priority);                 \
    }                                                                                                                \
                                                                                                                     \
    void draw_scanline##N(osd_bitmap *bitmap, int x, int y, int length, const depth_pixel<N> *src, const pen_t *pens, \
                          int transparent_pen)                                                                       \
    {                                                                                                                \
        blitter::draw_run(bitmap, x, y, length, src, pens, transparent_pen, Machine->orientation, false, 0);          \
    }                                                                                                                \
                                                                                                                     \
    void pdraw_scanline##N(osd_bitmap *bitmap, int x, int y, int length, const depth_pixel<N> *src,                  \
                           const pen_t *pens, int transparent_pen, int orientation, int priority)                    \
    {                                                                                                                \
        blitter::draw_run(bitmap, x, y, length, src, pens, transparent_pen, orientation ^ Machine->orientation,      \
                          true, priority);                                                                           \
    }                                                                                                                \
                                                                                                                     \
    void extract_scanline##N(osd_bitmap *bitmap, int x, int y, int length, depth_pixel<N> *dst)                      \
    {                                                                                                                \
        blitter::extract_run(bitmap, x, y, length, dst);                                                             \
    }
