// The drawing interface's shared state and set-up: the pixel-function choice,
// the alpha tables, two-bitmap plotting and the pen-usage shortcut.
#include "graphics/drawgfx.h"

uint8_t is_raw[TRANS_MODES];
int alpha_active;
int afterdrawmask = 31;
int pdrawgfx_shadow_lowpri;
uint8_t gfx_drawmode_table[256];
AlphaCache alpha_cache;

void set_pixel_functions()
{
    const int orientation = Machine->orientation & 7;
    const int depth = Machine->color_depth;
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
    plot_pixel = (*plot)[orientation];
    plot_box = (*box)[orientation];
    read_pixel = (*read)[orientation];
    mark_dirty = mark_dirty_procs[orientation];

    for (int mode = 0; mode < TRANS_MODES; mode++)
        is_raw[mode] = 0;
    for (int mode : {TRANS_NONE_RAW, TRANS_PEN_RAW, TRANS_PENS_RAW, TRANS_PEN_TABLE_RAW, TRANS_BLEND_RAW})
        is_raw[mode] = 1;
}

void alpha_init()
{
    for (int level = 0; level <= 256; level++)
        for (int v = 0; v < 256; v++)
            alpha_cache.alpha[level][v] = uint8_t((v * level) >> 8);
    alpha_cache.alphas = alpha_cache.alpha[256];
    alpha_cache.alphad = alpha_cache.alpha[0];
}

void plot_pixel2(osd_bitmap *bitmap1, osd_bitmap *bitmap2, int x, int y, pen_t pen)
{
    plot_pixel(bitmap1, x, y, pen);
    plot_pixel(bitmap2, x, y, pen);
}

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
        transparent = uint32_t(transparent_color);
    } else {
        return PenUsage::draw;
    }
    const uint32_t used = gfx->pen_usage[code];
    if ((used & ~transparent) == 0)
        return PenUsage::skip;
    if ((used & transparent) == 0)
        return PenUsage::opaque;
    return PenUsage::draw;
}
