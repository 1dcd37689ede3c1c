// STAND-IN for the screen blitters and the 15.75 kHz drivers, until their
// part replaces this file: every table cell and every VGA blitter is one
// plain scaled copy of the displayed area into the adapter's memory, no
// 15.75 kHz driver is found, and there is no interlace to wait for.
#include "osd/msdos/msdos.h"
#include "osd/pc/display_vga.h"

int unchained_page = -1;

namespace {

// The display pixel of a bitmap pixel for the display depth.
uint32_t display_pixel(const osd_bitmap *b, int x, int y)
{
    uint32_t v;
    switch (b->depth) {
    case 8: v = b->row<uint8_t>(y)[x]; break;
    case 32: return b->row<uint32_t>(y)[x];
    default: v = b->row<uint16_t>(y)[x]; break;
    }
    if (display_depth == 16 && pal16_lookup)
        return pal16_lookup[v] & 0xffff;
    return v;
}

void plain_copy(osd_bitmap *bitmap)
{
    VgaAdapter &a = vga_adapter;
    for (int y = 0; y < gfx_display_lines && y + skiplines < bitmap->height; y++)
        for (int x = 0; x < gfx_display_columns && x + skipcolumns < bitmap->width; x++) {
            const uint32_t pixel = display_pixel(bitmap, x + skipcolumns, y + skiplines);
            for (int j = 0; j < ymultiply; j++)
                for (int i = 0; i < xmultiply; i++) {
                    const int sx = gfx_xoffset + x * xmultiply + i, sy = gfx_yoffset + y * ymultiply + j;
                    if (sx >= gfx_width || sy >= gfx_height)
                        continue;
                    if (a.vesa_mode) {
                        const int bytes = a.vesa_depth == 8 ? 1 : a.vesa_depth == 32 ? 4 : 2;
                        const size_t at = size_t(sy) * a.vesa_pitch + size_t(sx) * bytes;
                        if (at + bytes <= a.lfb_size)
                            for (int k = 0; k < bytes; k++)
                                a.lfb[at + k] = uint8_t(pixel >> (8 * k));
                    } else if (unchained) {
                        // Planar: four neighbouring pixels share an address, one per plane.
                        a.planes[sx & 3][(sy * gfx_width + sx) / 4 & 0xffff] = uint8_t(pixel);
                    } else {
                        vga_window_write(uint32_t(sy * gfx_width + sx), uint8_t(pixel));
                    }
                }
        }
}


}  // namespace

ScreenBlitter update_screen_tables[BLIT_TABLE_COUNT][UPDATE_SCREEN_CELLS];

namespace {
const bool tables_filled = [] {
    for (auto &table : update_screen_tables)
        for (auto &cell : table)
            cell = plain_copy;
    return true;
}();
}  // namespace

void blitscreen_dirty1_unchained_vga(osd_bitmap *bitmap) { plain_copy(bitmap); }
void blitscreen_dirty1_vga(osd_bitmap *bitmap) { plain_copy(bitmap); }
void blitscreen_dirty0_unchained_vga(osd_bitmap *bitmap) { plain_copy(bitmap); }
void blitscreen_dirty0_vga(osd_bitmap *bitmap) { plain_copy(bitmap); }

Svga15KHzDriver *find_15khz_driver() { return nullptr; }
void wait_interlace() {}
