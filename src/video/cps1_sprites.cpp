// The sprite lists of CPS1 (the copy made at the previous end of frame, drawn
// first to last behind the layer order) and CPS2 (object RAM, drawn last to
// first with per-sprite priorities), and the two star layers.
#include <algorithm>

#include "core/scheduling/cpuexec.h"
#include "core/common.h"
#include "core/driver.h"
#include "core/memory/memregion.h"
#include "graphics/drawgfx.h"
#include "graphics/pixel.h"
#include "video/cps1_private.h"

namespace {

CpsVideo &V = cps_video;

// The list every sprite tile of a frame is drawn through: pen 15 transparent,
// clipped to the visible area.
inline PdrawgfxList sprite_list(osd_bitmap *bitmap, const GfxSet *gfx)
{
    return pdrawgfx_list(bitmap, gfx, &Machine->visible_area, TRANS_PEN, 15);
}

// One 16 x 16 sprite tile; under flip screen mirrored about the screen.
inline void draw_sprite_tile(const PdrawgfxList &list, uint32_t code, int colour, bool fx, bool fy, int x, int y,
                             uint32_t primask)
{
    if (flip_screen_x) {
        x = 495 - x;
        y = 239 - y;
        fx = !fx;
        fy = !fy;
    }
    pdrawgfx_listed(list, code, unsigned(colour), fx, fy, x, y, primask);
}

// Asks for the pixels of the element the next entry draws while this one is
// drawn: the list's elements lie scattered over the graphics ROM.
inline void prefetch_element(const GfxSet *gfx, uint32_t code)
{
    if (code < gfx->total_elements) {
        const uint8_t *p = gfx->gfxdata + size_t(code) * size_t(gfx->char_modulo);
        __builtin_prefetch(p);
        __builtin_prefetch(p + 64);
    }
}

// A CPS1 entry's code after the game's bank quirk.
inline uint32_t cps1_sprite_code(uint32_t code, int quirk)
{
    if (quirk == CPS_QUIRK_SPRITE_BANK_ALL)
        code += 0x4000;
    else if (quirk == CPS_QUIRK_SPRITE_BANK_ABOVE_FFF && code > 0xfff)
        code += 0x4000;
    else if (quirk == CPS_QUIRK_3WONDERS && code > 0x29ff)
        code += 0x4000;
    return code;
}

// The code of tile (row r, column k) of a w x h block.
inline uint32_t block_code(uint32_t code, int r, int k, int w, int h, bool fx, bool fy)
{
    return code + 16u * uint32_t(fy ? h - 1 - r : r) + uint32_t(fx ? w - 1 - k : k);
}

}  // namespace

void cps1_render_sprites(osd_bitmap *bitmap)
{
    const GfxSet *gfx = Machine->gfx[1];
    const PdrawgfxList list = sprite_list(bitmap, gfx);
    const int quirk = cps1_game_config->quirk;
    for (int i = 0; i <= V.last_sprite; i++) {
        const uint16_t *e = &V.sprite_buffer[4 * i];
        const int x = e[0] & 0x1ff, y = e[1] & 0x1ff, attr = e[3];
        const uint32_t code = cps1_sprite_code(e[2], quirk);
        if (i < V.last_sprite)
            prefetch_element(gfx, cps1_sprite_code(e[6], quirk));
        if (code >= gfx->total_elements)
            continue;
        const int colour = CPS_SPRITE_COLOR_BASE + (attr & 0x1f);
        const bool fx = attr & 0x20, fy = attr & 0x40;
        if ((attr & 0xff00) == 0) {
            draw_sprite_tile(list, code, colour, fx, fy, x, y, 2);
            continue;
        }
        const int w = ((attr >> 8) & 15) + 1, h = ((attr >> 12) & 15) + 1;
        for (int r = 0; r < h; r++)
            for (int k = 0; k < w; k++)
                draw_sprite_tile(list, block_code(code, r, k, w, h, fx, fy), colour, fx, fy,
                                 (x + 16 * k) & 0x1ff, (y + 16 * r) & 0x1ff, 2);
    }
}

void cps2_render_sprites(osd_bitmap *bitmap, const int *primasks)
{
    const uint16_t *ram = V.objram_latched_bank == 1 ? cps2_objram2 : cps2_objram1;
    if (!ram)
        return;
    const GfxSet *gfx = Machine->gfx[1];
    const PdrawgfxList list = sprite_list(bitmap, gfx);
    const int xoffs = 0x40 - (cps2_output ? cps2_output[4] : 0);
    for (int i = V.cps2_last_sprite; i >= 0; i--) {
        const uint16_t *e = &ram[4 * i];
        const int attr = e[3];
        const uint32_t code = e[2] | (uint32_t(e[1] & 0x6000) << 3);
        if (i > 0)
            prefetch_element(gfx, e[-2] | (uint32_t(e[-3] & 0x6000) << 3));
        if (code >= gfx->total_elements)
            continue;
        const uint32_t primask = uint32_t(primasks[(e[0] >> 13) & 7]);
        const int x = ((e[0] & 0x3ff) + xoffs) & 0x3ff, y = e[1] & 0x3ff;
        const int colour = CPS_SPRITE_COLOR_BASE + (attr & 0x1f);
        const bool fx = attr & 0x20, fy = attr & 0x40;
        if ((attr & 0xff00) == 0) {
            draw_sprite_tile(list, code, colour, fx, fy, x, y, primask);
            continue;
        }
        const int w = ((attr >> 8) & 15) + 1, h = ((attr >> 12) & 15) + 1;
        for (int r = 0; r < h; r++)
            for (int k = 0; k < w; k++) {
                // Unflipped, a block's column wraps inside its row of 16 codes.
                const uint32_t c = fx || fy ? block_code(code, r, k, w, h, fx, fy)
                                            : ((code + 16u * uint32_t(r)) & ~0xfu) | ((code + uint32_t(k)) & 0xfu);
                draw_sprite_tile(list, c, colour, fx, fy, (x + 16 * k) & 0x3ff, (y + 16 * r) & 0x3ff,
                                 primask);
            }
    }
}

void cps1_render_stars(osd_bitmap *bitmap)
{
    const uint8_t *stars = memory_region(REGION_GFX2);
    if (!stars)
        return;
    // 4096 records of 8 bytes; a short region holds fewer stars.
    const int records = int(std::min<uint32_t>(4096, memory_region_length(REGION_GFX2) / 8));
    const int cycle = (cpu_getcurrentframe() / 16) & 15;
    const rectangle &vis = Machine->visible_area;
    struct Layer {
        int on, byte, scrollx, scrolly, pen_base;
    };
    const Layer layers[2] = {
        {V.stars_enabled[0], 4, V.stars2x, V.stars2y, 0xa00},  // layer A
        {V.stars_enabled[1], 0, V.stars1x, V.stars1y, 0x800},  // layer B
    };
    for (const Layer &L : layers) {
        if (!L.on)
            continue;
        for (int i = 0; i < records; i++) {
            const int s = stars[8 * i + L.byte];
            if (s == 0x0f)
                continue;
            int y = ((i & 0xff) - L.scrolly) & 0xff;
            int x = ((i >> 8) * 32 + (s & 0x1f) - L.scrollx) & 0x1ff;
            if (flip_screen_x) {
                x = 511 - x;
                y = 255 - y;
            }
            if (x <= vis.max_x && y <= vis.max_y)
                plot_pixel(bitmap, x, y, Machine->pens[L.pen_base + (s >> 5) * 16 + cycle]);
        }
    }
}
