// The Neo-Geo video chip's registers and memories as the 68000 reaches them:
// the VRAM address, data and modulo ports, the two palette banks and the
// fix-layer select; the video start and stop, and the whole-frame and band
// updates of the plain and raster boards.
#include "video/neogeo.h"

#include <algorithm>
#include <cstring>

#include "core/driver.h"
#include "core/palette.h"
#include "core/state.h"
#include "graphics/gfxdecode.h"
#include "graphics/pixel.h"
#include "machine/neogeo.h"
#include "osd/osdepend.h"

NeoGeoVideoState neogeo_video;
uint16_t neogeo_vidram[NEOGEO_VRAM_WORDS];
uint16_t neogeo_palettebank[2][NEOGEO_PALETTE_WORDS];

namespace {

inline uint16_t combine(uint16_t old, uint16_t data, uint16_t mem_mask)
{
    return uint16_t((old & mem_mask) | (data & ~mem_mask));
}

// The palette bank and the fix-layer source are one bit of the chip each,
// and each picks an array: a state file may hold any number there.
void postload_video()
{
    neogeo_video.palette_bank = std::clamp(neogeo_video.palette_bank, 0, 1);
    neogeo_video.fix_source = std::clamp(neogeo_video.fix_source, 0, 1);
    neogeo_video.palette_dirty = 1;
}

}  // namespace

data16_t neo_vidram_data_16_r(offs_t, data16_t) { return neogeo_vidram[neogeo_video.vram_offset]; }
data16_t neo_vidram_modulo_16_r(offs_t, data16_t) { return neogeo_video.vram_modulo; }

void neo_vidram_offset_16_w(offs_t, data16_t data, data16_t mem_mask)
{
    neogeo_video.vram_offset = combine(neogeo_video.vram_offset, data, mem_mask);
}

void neo_vidram_data_16_w(offs_t, data16_t data, data16_t mem_mask)
{
    uint16_t &w = neogeo_vidram[neogeo_video.vram_offset];
    w = combine(w, data, mem_mask);
    // The address register is 16 bits wide: the step wraps within it.
    neogeo_video.vram_offset = uint16_t(neogeo_video.vram_offset + neogeo_video.vram_modulo);
}

void neo_vidram_modulo_16_w(offs_t, data16_t data, data16_t mem_mask)
{
    neogeo_video.vram_modulo = combine(neogeo_video.vram_modulo, data, mem_mask);
}

void neogeo_palette_word_rgb(uint16_t v, uint8_t *r, uint8_t *g, uint8_t *b)
{
    // Four bits a gun in bits 8-11, 4-7, 0-3, and a fifth, lowest bit each in
    // bits 14, 13 and 12; bit 15 takes no part.
    const int r5 = ((v >> 7) & 0x1e) | ((v >> 14) & 1);
    const int g5 = ((v >> 3) & 0x1e) | ((v >> 13) & 1);
    const int b5 = ((v << 1) & 0x1e) | ((v >> 12) & 1);
    *r = uint8_t((r5 << 3) | (r5 >> 2));
    *g = uint8_t((g5 << 3) | (g5 >> 2));
    *b = uint8_t((b5 << 3) | (b5 >> 2));
}

data16_t neo_paletteram_16_r(offs_t offset, data16_t)
{
    return neogeo_palettebank[neogeo_video.palette_bank][offset & (NEOGEO_PALETTE_WORDS - 1)];
}

void neo_paletteram_16_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    offset &= NEOGEO_PALETTE_WORDS - 1;
    uint16_t &w = neogeo_palettebank[neogeo_video.palette_bank][offset];
    const uint16_t v = combine(w, data, mem_mask);
    if (v == w)
        return;
    w = v;
    uint8_t r, g, b;
    neogeo_palette_word_rgb(v, &r, &g, &b);
    palette_set_color(int(offset), r, g, b);
}

void neo_palettebank0_16_w(offs_t, data16_t, data16_t)
{
    if (neogeo_video.palette_bank != 0) {
        neogeo_video.palette_bank = 0;
        neogeo_video.palette_dirty = 1;
    }
}

void neo_palettebank1_16_w(offs_t, data16_t, data16_t)
{
    if (neogeo_video.palette_bank != 1) {
        neogeo_video.palette_bank = 1;
        neogeo_video.palette_dirty = 1;
    }
}

void neo_board_fix_16_w(offs_t, data16_t, data16_t) { neogeo_video.fix_source = 1; }
void neo_game_fix_16_w(offs_t, data16_t, data16_t) { neogeo_video.fix_source = 0; }

int32_t neogeo_vh_start()
{
    if (neogeo_sprites_start())
        return 1;
    // Cleared at every start, so that pictures do not depend on a previous run.
    std::memset(neogeo_vidram, 0, sizeof neogeo_vidram);
    std::memset(neogeo_palettebank, 0, sizeof neogeo_palettebank);
    neogeo_video = NeoGeoVideoState{};
    neogeo_video.vram_modulo = 1;
    state_save_register_uint16("neogeo video", 0, "vram", neogeo_vidram, int(NEOGEO_VRAM_WORDS));
    state_save_register_uint16("neogeo video", 0, "palette bank 0", neogeo_palettebank[0], int(NEOGEO_PALETTE_WORDS));
    state_save_register_uint16("neogeo video", 0, "palette bank 1", neogeo_palettebank[1], int(NEOGEO_PALETTE_WORDS));
    state_save_register_uint16("neogeo video", 0, "vram offset", &neogeo_video.vram_offset, 1);
    state_save_register_uint16("neogeo video", 0, "vram modulo", &neogeo_video.vram_modulo, 1);
    state_save_register_int32("neogeo video", 0, "palette bank", &neogeo_video.palette_bank, 1);
    state_save_register_int32("neogeo video", 0, "fix source", &neogeo_video.fix_source, 1);
    state_save_register_func_postload(postload_video);
    return 0;
}

void neogeo_vh_stop() { neogeo_sprites_stop(); }

void neogeo_vh_update(osd_bitmap *bitmap, int32_t) { neogeo_render(bitmap, Machine->visible_area); }

// The raster boards draw band by band from their interrupt.
void neogeo_vh_update_raster(osd_bitmap *, int32_t) {}

void neogeo_vh_update_partial(osd_bitmap *bitmap, int line)
{
    if (line < neogeo_video.next_band_line)
        neogeo_video.next_band_line = 0;
    rectangle clip = Machine->visible_area;
    clip.min_y = std::max(neogeo_video.next_band_line, clip.min_y);
    clip.max_y = std::min(line, clip.max_y);
    if (clip.min_y <= clip.max_y) {
        neogeo_render(bitmap, clip);
        // Mode 2 marks each band's last line with a dashed line.
        if (neogeo_board.raster_enable == 2 && Machine->uifont && Machine->uifont->colortable) {
            const pen_t pen = Machine->uifont->colortable[1];
            for (int x = clip.min_x; x <= clip.max_x; x++)
                if (x & 8)
                    plot_pixel(bitmap, x, clip.max_y, pen);
        }
    }
    neogeo_video.next_band_line = line + 1;
}
