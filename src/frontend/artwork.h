// Artwork: a backdrop behind the game, to which the game's light is added, or
// an overlay of coloured film in front of it that tints the game's picture.
// Pictures come from PNG files; overlays can also be built from rectangles
// and circles.
#pragma once
#include <cstdint>
#include <vector>

struct osd_bitmap;

// One backdrop or overlay: bitmaps of the screen's size and depth.
struct artwork_info {
    osd_bitmap *artwork;       // what is drawn: the colour dimmed by its alpha (pens from start_pen at 16 bits)
    osd_bitmap *artwork1;      // overlays: the colour at full value
    osd_bitmap *alpha;         // one value 0-255 per pixel
    osd_bitmap *orig_artwork;  // the picture as loaded: RGB555, or RGB888 on a 32-bit screen
    int start_pen;             // the first of the 32,768 pens at 16 bits, else 0
    // Overlays: per pixel the colour's largest component (bits 24-31), the
    // alpha-dimmed brightness floor (bits 16-23) and the RGB555 colour.
    std::vector<uint32_t> pTable;
};

// A row of an overlay table: a rectangle x0..x1, y0..y1, or with y1 = -1 a
// blended and with y1 = -2 a plain circle around (x0, y0) of radius x1. The
// table ends at a row with x0 below 0. An alpha of 0xffff stands for 24.
struct OverlayElement {
    int32_t x0, x1, y0, y1;
    uint8_t red, green, blue;
    uint16_t alpha;
};
inline constexpr int32_t OVERLAY_BLENDED_CIRCLE = -1;
inline constexpr int32_t OVERLAY_PLAIN_CIRCLE = -2;
inline constexpr uint16_t OVERLAY_DEFAULT_ALPHA = 0xffff;

extern artwork_info *artwork_backdrop;
extern artwork_info *artwork_overlay;
// The bitmap the game picture and its artwork are composed into, made when
// artwork is loaded.
extern osd_bitmap *artwork_real_scrbitmap;

// ---- loading ---------------------------------------------------------------------------------
// With the "artwork" option on: a backdrop or an overlay from a PNG file of
// the game's artwork, at the screen's size.
void backdrop_load(const char *filename, int start_pen);
void overlay_load(const char *filename, int start_pen);
// An overlay from a table of elements, at the screen's size.
void overlay_create(const OverlayElement *elements, int start_pen);
// Scales the table from the size its first row gives (x1 + 1 by y1 + 1) to
// width by height.
void overlay_scale_elements(OverlayElement *elements, int width, int height);
// The size of an artwork picture and the screen location of its "Screen"
// text: 1 when the text was found.
int artwork_png_info(const char *filename, int *width, int *height, int screen[4]);

// The pieces: allocation at a size in game coordinates, loading a picture
// scaled to a size, and the loads at the screen's size.
int artwork_info_alloc(int width, int height, artwork_info **info);
void artwork_free(artwork_info **info);
int artwork_load_picture(const char *filename, int start_pen, int width, int height, artwork_info **info);
void artwork_load(artwork_info **info, const char *filename, int start_pen);
void artwork_load_size(artwork_info **info, const char *filename, int start_pen, int width, int height);

// ---- each frame ----------------------------------------------------------------------------------
// Composes the game bitmap with the loaded backdrop and overlay into dest.
void artwork_draw(osd_bitmap *dest, osd_bitmap *game);
void backdrop_draw(osd_bitmap *dest, osd_bitmap *game);
void overlay_draw(osd_bitmap *dest, osd_bitmap *game);
// Frees every piece of artwork.
void artwork_kill();

// ---- building overlays ----------------------------------------------------------------------------
// Mixes a shape and its alpha into the picture at (x, y) as two filters one
// behind the other: the complements of the colours add up.
void overlay_blend(artwork_info *info, const osd_bitmap *shape, const osd_bitmap *shape_alpha, int x, int y);
// A bitmap of 2 x radius + 1 square holding a filled circle of the colour on
// the background.
osd_bitmap *artwork_create_circle(int radius, uint16_t color, uint16_t background);
// The pixel table and the two drawn pictures of an overlay from its picture and alpha.
void overlay_make_tables(artwork_info *info);
