// The drawing cores, one set per destination depth, all in stored (display)
// coordinates. The drawing interface (drawgfx.h) translates game coordinates
// and picks the set by the destination's depth.
#pragma once
#include <cstdint>

#include "core/driver.h"
#include "core/rectangle.h"

struct osd_bitmap;
struct GfxSet;

// ---- drawgfx8.cpp: 8-bit destinations ------------------------------------------
// Draws element code of gfx with its top-left corner at (sx, sy), clipped to
// the bitmap and the clip; code and colour are already reduced.
void drawgfx_core8(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx,
                   int sy, const rectangle *clip, int transparency, int transparent_color, osd_bitmap *pri_buffer,
                   uint32_t pri_mask);
// Copies all of src with its top-left corner at (sx, sy).
void copybitmap_core8(osd_bitmap *dest, osd_bitmap *src, int flipx, int flipy, int sx, int sy, const rectangle *clip,
                      int transparency, int transparent_color);
// Copies src through an affine map of 16.16 steps; clip and start in game
// coordinates, the machine's orientation applied here.
void copyrozbitmap_core8(osd_bitmap *dest, osd_bitmap *src, uint32_t startx, uint32_t starty, int incxx, int incxy,
                         int incyx, int incyy, int wraparound, const rectangle *clip, int transparency,
                         int transparent_color, int priority);
// Runs of one value per pixel, placed at a game point along the game's x
// axis, into or out of a bitmap of any depth (the low 8 or 16 bits stored at
// 8, 15 and 16 bits). The part of a run outside the bitmap is left out (read
// back as 0); the priority byte is written only where the priority bitmap has
// the pixel.
void draw_scanline8(osd_bitmap *bitmap, int x, int y, int length, const uint8_t *src, const pen_t *pens,
                    int transparent_pen);
void pdraw_scanline8(osd_bitmap *bitmap, int x, int y, int length, const uint8_t *src, const pen_t *pens,
                     int transparent_pen, int orientation, int pri);
void extract_scanline8(osd_bitmap *bitmap, int x, int y, int length, uint8_t *dst);

// ---- drawgfx16.cpp: 15- and 16-bit destinations ------------------------------------
void drawgfx_core16(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx,
                    int sy, const rectangle *clip, int transparency, int transparent_color, osd_bitmap *pri_buffer,
                    uint32_t pri_mask);
void copybitmap_core16(osd_bitmap *dest, osd_bitmap *src, int flipx, int flipy, int sx, int sy, const rectangle *clip,
                       int transparency, int transparent_color);
void copyrozbitmap_core16(osd_bitmap *dest, osd_bitmap *src, uint32_t startx, uint32_t starty, int incxx, int incxy,
                          int incyx, int incyy, int wraparound, const rectangle *clip, int transparency,
                          int transparent_color, int priority);
void draw_scanline16(osd_bitmap *bitmap, int x, int y, int length, const uint16_t *src, const pen_t *pens,
                     int transparent_pen);
void pdraw_scanline16(osd_bitmap *bitmap, int x, int y, int length, const uint16_t *src, const pen_t *pens,
                      int transparent_pen, int orientation, int priority);
void extract_scanline16(osd_bitmap *bitmap, int x, int y, int length, uint16_t *dst);

// ---- drawgfx32.cpp: 32-bit destinations ------------------------------------------
void drawgfx_core32(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx,
                    int sy, const rectangle *clip, int transparency, int transparent_color, osd_bitmap *pri_buffer,
                    uint32_t pri_mask);
void copybitmap_core32(osd_bitmap *dest, osd_bitmap *src, int flipx, int flipy, int sx, int sy, const rectangle *clip,
                       int transparency, int transparent_color);
void copyrozbitmap_core32(osd_bitmap *dest, osd_bitmap *src, uint32_t startx, uint32_t starty, int incxx, int incxy,
                          int incyx, int incyy, int wraparound, const rectangle *clip, int transparency,
                          int transparent_color, int priority);
void draw_scanline32(osd_bitmap *bitmap, int x, int y, int length, const uint32_t *src, const pen_t *pens,
                     int transparent_pen);
void pdraw_scanline32(osd_bitmap *bitmap, int x, int y, int length, const uint32_t *src, const pen_t *pens,
                      int transparent_pen, int orientation, int priority);
void extract_scanline32(osd_bitmap *bitmap, int x, int y, int length, uint32_t *dst);
