// The drawing interface: transparency modes, the globals the blitters share,
// the choice of pixel functions and the alpha tables, and the element and
// bitmap operations, all in game coordinates.
#pragma once
#include <cstdint>

#include "core/driver.h"
#include "core/rectangle.h"
#include "graphics/gfxdecode.h"
#include "graphics/pixel.h"

struct osd_bitmap;

// ---- transparency modes --------------------------------------------------------
// A raw mode draws colour + pen as the pen, with no colour table.
inline constexpr int TRANS_NONE = 0;            // every pixel
inline constexpr int TRANS_NONE_RAW = 1;
inline constexpr int TRANS_PEN = 2;             // all but one pen
inline constexpr int TRANS_PEN_RAW = 3;
inline constexpr int TRANS_PENS = 4;            // all but the pens of a 32-bit mask
inline constexpr int TRANS_PENS_RAW = 5;
inline constexpr int TRANS_COLOR = 6;           // all but one colour
inline constexpr int TRANS_PEN_TABLE = 7;       // all but one pen, then gfx_drawmode_table decides
inline constexpr int TRANS_PEN_TABLE_RAW = 8;
inline constexpr int TRANS_BLEND = 9;           // bitmap copies: pens[dest | (source << shift)]
inline constexpr int TRANS_BLEND_RAW = 10;      // OR-ed into the destination
inline constexpr int TRANS_ALPHAONE = 11;       // one pen blended with the destination
inline constexpr int TRANS_ALPHA = 12;          // every pixel blended
inline constexpr int TRANS_MODES = 13;

// ---- gfx_drawmode_table entries ---------------------------------------------------
inline constexpr uint8_t DRAWMODE_NONE = 0;     // not drawn
inline constexpr uint8_t DRAWMODE_SOURCE = 1;   // drawn
inline constexpr uint8_t DRAWMODE_SHADOW = 2;   // darkens the destination

// ---- globals of the drawing interface (one flow, not reentrant) --------------------

// 1 for the raw modes 1, 3, 5, 8 and 10; filled by set_pixel_functions.
extern uint8_t is_raw[TRANS_MODES];
// 1 when the alpha modes can really blend (15- and 32-bit direct-colour screens).
extern int alpha_active;
// OR-ed into the priority byte where a priority draw handles a pixel.
extern int afterdrawmask;
// Non-zero: a DRAWMODE_SHADOW pixel clears bit 7 of its priority byte instead of setting it.
extern int pdrawgfx_shadow_lowpri;
// Draw mode per pen for TRANS_PEN_TABLE and TRANS_PEN_TABLE_RAW.
extern uint8_t gfx_drawmode_table[256];

// Row l of alpha holds (v * l) >> 8 for v = 0 .. 255; alphas is applied to the
// new colour, alphad to the destination.
struct AlphaCache {
    const uint8_t *alphas;
    const uint8_t *alphad;
    uint8_t alpha[257][256];
};
extern AlphaCache alpha_cache;

// One byte per screen pixel: bits 0-4 a priority level, bit 7 "darken what is
// drawn here". Made by the tilemap manager; null until then.
extern osd_bitmap *priority_bitmap;

// Chooses plot_pixel, read_pixel, plot_box and mark_dirty for the orientation
// and colour depth in force and the board's dirty support, and fills is_raw.
void set_pixel_functions();

// Builds alpha_cache: the blended pixel becomes the new colour alone.
void alpha_init();

// Plots the pen at game point (x, y) of both bitmaps through plot_pixel.
void plot_pixel2(osd_bitmap *bitmap1, osd_bitmap *bitmap2, int x, int y, pen_t pen);

// What an element's pen-usage mask says about drawing it in TRANS_PEN or
// TRANS_PENS: nothing would show, no pen is transparent, or it must be drawn.
enum class PenUsage { draw, skip, opaque };
PenUsage gfx_pen_usage(const GfxSet *gfx, uint32_t code, int transparency, int transparent_color);

// ---- element drawing (game coordinates; a null clip is the whole bitmap) ----------------

// Draws element code of gfx in colour color with its top-left corner at (sx, sy).
void drawgfx(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx, int sy,
             const rectangle *clip, int transparency, int transparent_color);
// The same with priority_bitmap, the mask getting bit 31 so that what earlier
// priority draws left stays in front.
void pdrawgfx(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx, int sy,
              const rectangle *clip, int transparency, int transparent_color, uint32_t priority_mask);
// The same with the caller's mask unchanged.
void mdrawgfx(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx, int sy,
              const rectangle *clip, int transparency, int transparent_color, uint32_t priority_mask);

// ---- sprite lists (drawgfx_list.cpp) ----------------------------------------------------

// pdrawgfx for a list of elements of one set drawn with one clip and one mode
// into one bitmap, as a sprite list is: what stays the same from one element
// to the next is worked out once, when the list starts. A 16 x 16 packed
// element in TRANS_PEN whose pixels all lie inside the clip of an unrotated
// 15- or 16-bit bitmap, in a colour whose pens are palette indexes, goes
// straight to the priority row member; every other one goes through pdrawgfx,
// and both draw the same pixels. A list holds only while the machine's
// settings, the priority bitmap and the set stay as they were when it started.
struct PdrawgfxList {
    osd_bitmap *dest = nullptr;
    const GfxSet *gfx = nullptr;
    rectangle clip{};
    bool clipped = false;  // false: no clip, the whole bitmap
    int transparency = TRANS_NONE;
    int transparent_color = 0;

    bool direct = false;        // some elements can take the straight path
    rectangle corners{};        // top-left corners of the elements that lie whole inside
    int colour_index = 0;       // palette index of the set's colour 0
    int colours = 0;            // palette indexes the board has
    osd_bitmap *pri = nullptr;  // the usable priority bitmap
};

PdrawgfxList pdrawgfx_list(osd_bitmap *dest, const GfxSet *gfx, const rectangle *clip, int transparency,
                           int transparent_color);
// Whether element code in colour color at (sx, sy) takes the straight path.
bool pdrawgfx_list_direct(const PdrawgfxList &list, unsigned code, unsigned color, int sx, int sy);
// pdrawgfx(list.dest, list.gfx, code, color, flipx, flipy, sx, sy, clip,
// transparency, transparent_color, priority_mask) by the list.
void pdrawgfx_listed(const PdrawgfxList &list, unsigned code, unsigned color, int flipx, int flipy, int sx, int sy,
                     uint32_t priority_mask);

// ---- zoomed element drawing (drawgfxzoom.cpp) ----------------------------------------------

// drawgfx, pdrawgfx and mdrawgfx with the element scaled by scalex and scaley
// (16.16; 0x10000 is the unscaled draw itself).
void drawgfxzoom(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx,
                 int sy, const rectangle *clip, int transparency, int transparent_color, uint32_t scalex,
                 uint32_t scaley);
void pdrawgfxzoom(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx,
                  int sy, const rectangle *clip, int transparency, int transparent_color, uint32_t scalex,
                  uint32_t scaley, uint32_t priority_mask);
void mdrawgfxzoom(osd_bitmap *dest, const GfxSet *gfx, unsigned code, unsigned color, int flipx, int flipy, int sx,
                  int sy, const rectangle *clip, int transparency, int transparent_color, uint32_t scalex,
                  uint32_t scaley, uint32_t priority_mask);

// ---- bitmap operations -------------------------------------------------------------------

// Copies all of source (same depth) with its top-left corner at (sx, sy). The
// source already holds pens: opaque and colour modes become raw ones first.
void copybitmap(osd_bitmap *dest, osd_bitmap *src, int flipx, int flipy, int sx, int sy, const rectangle *clip,
                int transparency, int transparent_color);
// The same copy with the mode passed to the core unchanged.
void copybitmap_remap(osd_bitmap *dest, osd_bitmap *src, int flipx, int flipy, int sx, int sy, const rectangle *clip,
                      int transparency, int transparent_color);
// Copies the source with wraparound scrolling by rows or by columns.
void copyscrollbitmap(osd_bitmap *dest, osd_bitmap *src, int rows, const int *rowscroll, int cols,
                      const int *colscroll, const rectangle *clip, int transparency, int transparent_color);
void copyscrollbitmap_remap(osd_bitmap *dest, osd_bitmap *src, int rows, const int *rowscroll, int cols,
                            const int *colscroll, const rectangle *clip, int transparency, int transparent_color);
// Fills the clip (or the whole bitmap) with one pen.
void fillbitmap(osd_bitmap *dest, pen_t pen, const rectangle *clip);
// Copies source into dest through an affine map: destination pixel (x, y) shows
// source point (startx + x * incxx + y * incyx, starty + x * incxy + y * incyy),
// all 16.16; wraparound repeats a power-of-two source endlessly. Priority
// (low byte, 0 for none) is OR-ed into priority_bitmap where a pixel is written.
void copyrozbitmap(osd_bitmap *dest, osd_bitmap *src, uint32_t startx, uint32_t starty, int incxx, int incxy,
                   int incyx, int incyy, int wraparound, const rectangle *clip, int transparency,
                   int transparent_color, int priority);

// A light-gun crosshair around game point (x, y), inside the clip.
void draw_crosshair(osd_bitmap *bitmap, int x, int y, const rectangle *clip);
