// The tilemap manager: a board's background layers, each kept as a pixmap
// rendered in the screen's orientation from the board's video memory, with
// per-tile dirty tracking, scrolling, transparency categories and the
// priority bitmap that sprites test.
#pragma once
#include <cstdint>
#include <vector>

#include "core/driver.h"
#include "core/rectangle.h"

struct osd_bitmap;

// ---- tilemap types ------------------------------------------------------------------
inline constexpr int TILEMAP_OPAQUE = 0x00;
inline constexpr int TILEMAP_TRANSPARENT = 0x01;        // one pen is transparent
inline constexpr int TILEMAP_SPLIT = 0x02;              // front and back halves by pen masks
inline constexpr int TILEMAP_BITMASK = 0x04;            // one opacity bit per pixel
inline constexpr int TILEMAP_TRANSPARENT_COLOR = 0x08;  // one colour is transparent
inline constexpr int TILEMAP_SPLIT_PENBIT = 0x10;       // front and back halves by pen bits

// ---- tilemap attributes -----------------------------------------------------------------
inline constexpr int TILEMAP_FLIPX = 0x1;
inline constexpr int TILEMAP_FLIPY = 0x2;

// ---- draw flags ------------------------------------------------------------------------
// Bits 0-3 of the flags are the category to draw.
inline constexpr int TILEMAP_IGNORE_TRANSPARENCY = 0x10;
inline constexpr int TILEMAP_BACK = 0x20;
inline constexpr int TILEMAP_FRONT = 0x40;  // passed by boards, implied whenever TILEMAP_BACK is clear
inline constexpr int TILEMAP_ALPHA = 0x80;  // blend with the screen at 15 and 32 bits

// ---- tile_info.flags ---------------------------------------------------------------------
inline constexpr int TILE_FLIPX = 0x01;
inline constexpr int TILE_FLIPY = 0x02;
inline constexpr int TILE_SWAPXY = 0x04;  // element data stored transposed
inline constexpr int TILE_IGNORE_TRANSPARENCY = 0x08;
inline constexpr int TILE_4BPP = 0x10;    // two pens a byte, low nibble first
constexpr int TILE_SPLIT(int group) { return group << 5; }

// ---- transparency codes and tile summaries ---------------------------------------------------
inline constexpr uint8_t TILE_FLAG_FG_OPAQUE = 0x10;
inline constexpr uint8_t TILE_FLAG_BG_OPAQUE = 0x20;
inline constexpr uint8_t TILE_FLAG_DIRTY = 0x80;

struct tilemap;
// The null tilemap argument: every tilemap.
inline constexpr tilemap *ALL_TILEMAPS = nullptr;

// What a board's tile-info callback fills for one tile.
struct TileInfo {
    const uint8_t *pen_data;   // first byte of the tile's element pixels
    const pen_t *pal_data;     // the tile's colours, in Machine->remapped_colortable
    int32_t flags;             // TILE_*
    int32_t skip;              // pixels between the end of one element row and the next
    int32_t tile_number;       // the board's own
    uint32_t pen_usage;        // the board's own
    uint8_t priority;          // category 0-15
    const uint8_t *mask_data;  // TILEMAP_BITMASK: one opacity bit per pixel, MSB first
};
extern TileInfo tile_info;

using tilemap_offset_fn = uint32_t (*)(uint32_t col, uint32_t row, uint32_t num_cols, uint32_t num_rows);
using tilemap_info_fn = void (*)(uint32_t memory_offset);

struct tilemap {
    tilemap_offset_fn get_memory_offset;
    std::vector<int32_t> memory_offset_to_cached_indx;   // -1 where no tile maps
    std::vector<uint32_t> cached_indx_to_memory_offset;
    int32_t logical_flip_to_cached_flip[4];
    tilemap_info_fn tile_get_info;
    uint32_t max_memory_offset;
    uint32_t num_tiles;
    uint32_t num_pixels;
    uint32_t num_logical_rows;
    uint32_t num_logical_cols;
    uint32_t num_cached_rows;
    uint32_t num_cached_cols;
    uint32_t cached_tile_width;
    uint32_t cached_tile_height;
    uint32_t tile_width;
    uint32_t tile_height;
    uint32_t cached_width;
    uint32_t cached_height;
    int32_t dx;
    int32_t dx_if_flipped;
    int32_t dy;
    int32_t dy_if_flipped;
    int32_t scrollx_delta;
    int32_t scrolly_delta;
    int32_t enable;
    int32_t attributes;                // TILEMAP_FLIPX, TILEMAP_FLIPY
    int32_t type;                      // TILEMAP_*
    int32_t transparent_pen;
    uint32_t fgmask[4];                // per split group: pens transparent in the front half
    uint32_t bgmask[4];                // per split group: pens transparent in the back half
    std::vector<uint32_t> pen_to_pixel[8];  // by TILE_FLIPX | TILE_FLIPY | TILE_SWAPXY
    uint8_t (*draw_tile)(tilemap *tm, uint32_t x0, uint32_t y0, uint32_t flags);
    void (*draw)(tilemap *tm, int xpos, int ypos, int mask, int value);
    int32_t scroll_rows;
    int32_t scroll_cols;
    std::vector<int32_t> rowscroll;    // cached_height entries, screen pixels
    std::vector<int32_t> colscroll;    // cached_width entries
    int32_t orientation;               // game orientation with the tilemap's flips folded in
    int32_t clip_left;                 // screen coordinates, inclusive
    int32_t clip_right;                // exclusive
    int32_t clip_top;                  // inclusive
    int32_t clip_bottom;               // exclusive
    rectangle logical_clip;            // game coordinates, inclusive
    uint16_t tile_depth;
    uint16_t tile_granularity;
    std::vector<uint8_t> tile_dirty_map;  // colour dirty map of tilemap_set_depth
    osd_bitmap *pixmap;                // depth 16
    int32_t pixmap_pitch_line;         // pixels
    int32_t pixmap_pitch_row;
    osd_bitmap *transparency_bitmap;   // depth 8
    int32_t transparency_bitmap_pitch_line;  // bytes
    int32_t transparency_bitmap_pitch_row;
    std::vector<uint8_t> transparency_data;          // per cached tile: dirty or summary
    std::vector<uint8_t *> transparency_data_row;    // per cached tile row
    tilemap *next;
};

// ---- manager state -------------------------------------------------------------------------
extern tilemap *first_tilemap;
extern int tilemap_screen_width;
extern int tilemap_screen_height;
extern int priority_bitmap_pitch_line;
extern int priority_bitmap_pitch_row;

// ---- records and maintenance (tilemap.cpp) -------------------------------------------------------

// At video start: records the screen size, registers the post-load function and
// makes the priority bitmap. 0, or -1 when the priority bitmap cannot be made.
int tilemap_init();
// At video stop: disposes every tilemap and frees the priority bitmap.
void tilemap_close();

// A new tilemap of logical sizes, or null when memory runs out or the geometry
// cannot be kept (a tile wider than 32 pixels in the pixmap, an empty map).
tilemap *tilemap_create(tilemap_info_fn tile_get_info, tilemap_offset_fn get_memory_offset, int type,
                        int tile_width, int tile_height, int num_cols, int num_rows);
void tilemap_dispose(tilemap *tm);

void tilemap_set_flip(tilemap *tm, int attributes);
void tilemap_set_scroll_rows(tilemap *tm, int n);
void tilemap_set_scroll_cols(tilemap *tm, int n);
void tilemap_set_scrollx(tilemap *tm, int which, int value);
void tilemap_set_scrolly(tilemap *tm, int which, int value);
void tilemap_set_scrolldx(tilemap *tm, int dx, int dx_if_flipped);
void tilemap_set_scrolldy(tilemap *tm, int dy, int dy_if_flipped);
void tilemap_set_clip(tilemap *tm, const rectangle *clip);
void tilemap_set_enable(tilemap *tm, int enable);
void tilemap_set_transparent_pen(tilemap *tm, int pen);
void tilemap_set_transmask(tilemap *tm, int which, uint32_t fgmask, uint32_t bgmask);
void tilemap_set_depth(tilemap *tm, int tile_depth, int tile_granularity);

void tilemap_mark_tile_dirty(tilemap *tm, uint32_t memory_offset);
void tilemap_mark_all_tiles_dirty(tilemap *tm);

// Renders every dirty tile, then returns the pixmap.
osd_bitmap *tilemap_get_pixmap(tilemap *tm);
osd_bitmap *tilemap_get_transparency_bitmap(tilemap *tm);

// The ready-made memory-offset callbacks: row by row and column by column.
uint32_t tilemap_scan_rows(uint32_t col, uint32_t row, uint32_t num_cols, uint32_t num_rows);
uint32_t tilemap_scan_cols(uint32_t col, uint32_t row, uint32_t num_cols, uint32_t num_rows);

// After a state load: every tile of every tilemap is dirty.
void tilemap_postload();

// ---- tile rendering (tilemap_render.cpp) -----------------------------------------------------------

// Renders the cached tile at pixmap column col and row row (index
// col + row * num_cached_cols) and stores its summary byte.
void tilemap_render_tile(tilemap *tm, uint32_t cached_indx, uint32_t col, uint32_t row);

// ---- drawing (tilemap_draw.cpp) -----------------------------------------------------------------

// Draws the tilemap's category and half selected by flags into dest (null: the
// priority bitmap alone), OR-ing priority into the priority bitmap.
void tilemap_draw(osd_bitmap *dest, tilemap *tm, int flags, int priority);
// One copy of the pixmap with its corner at screen (xpos, ypos), inside the
// current clip of the draw in progress.
void tilemap_draw16(tilemap *tm, int xpos, int ypos, int mask, int value);
void tilemap_draw32(tilemap *tm, int xpos, int ypos, int mask, int value);

// ---- rotated drawing (tilemap_roz.cpp) -----------------------------------------------------------

// Draws the whole tilemap rotated and zoomed inside its clip: destination pixel
// (x, y) shows pixmap point (startx + x * incxx + y * incyx, starty + x * incxy +
// y * incyy), all 16.16; wraparound repeats a power-of-two pixmap endlessly.
void tilemap_draw_roz(osd_bitmap *dest, tilemap *tm, uint32_t startx, uint32_t starty, int incxx, int incxy,
                      int incyx, int incyy, int wraparound, int flags, int priority);
// The drawing itself, for 15- and 16-bit and for 32-bit destinations; the
// clip is in game coordinates.
void tilemap_draw_roz16(osd_bitmap *dest, tilemap *tm, uint32_t startx, uint32_t starty, int incxx, int incxy,
                        int incyx, int incyy, int wraparound, const rectangle *clip, int mask, int value,
                        int priority);
void tilemap_draw_roz32(osd_bitmap *dest, tilemap *tm, uint32_t startx, uint32_t starty, int incxx, int incxy,
                        int incyx, int incyy, int wraparound, const rectangle *clip, int mask, int value,
                        int priority);
