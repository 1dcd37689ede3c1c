// The Neo-Geo video chip's registers and memories as the 68000 reaches them:
// the VRAM address, data and modulo ports, the two palette banks and the
// fix-layer select, with their save-state registration.
//
// Stand-in: the sprite and fix-layer renderer is not built yet; the video
// start keeps the memories and the updates draw nothing.
#include "video/neogeo.h"

#include <cstring>

#include "core/state.h"

NeoGeoVideoState neogeo_video;
uint16_t neogeo_vidram[NEOGEO_VRAM_WORDS];
uint16_t neogeo_palettebank[2][NEOGEO_PALETTE_WORDS];

data16_t neo_vidram_data_16_r(offs_t, data16_t) { return neogeo_vidram[neogeo_video.vram_offset]; }
data16_t neo_vidram_modulo_16_r(offs_t, data16_t) { return neogeo_video.vram_modulo; }

void neo_vidram_offset_16_w(offs_t, data16_t data, data16_t) { neogeo_video.vram_offset = data; }

void neo_vidram_data_16_w(offs_t, data16_t data, data16_t mem_mask)
{
    uint16_t &w = neogeo_vidram[neogeo_video.vram_offset];
    w = uint16_t((w & mem_mask) | (data & ~mem_mask));
    // The address register is 16 bits wide: the step wraps within it.
    neogeo_video.vram_offset = uint16_t(neogeo_video.vram_offset + neogeo_video.vram_modulo);
}

void neo_vidram_modulo_16_w(offs_t, data16_t data, data16_t) { neogeo_video.vram_modulo = data; }

data16_t neo_paletteram_16_r(offs_t offset, data16_t)
{
    return neogeo_palettebank[neogeo_video.palette_bank][offset & (NEOGEO_PALETTE_WORDS - 1)];
}

void neo_paletteram_16_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    uint16_t &w = neogeo_palettebank[neogeo_video.palette_bank][offset & (NEOGEO_PALETTE_WORDS - 1)];
    w = uint16_t((w & mem_mask) | (data & ~mem_mask));
}

void neo_palettebank0_16_w(offs_t, data16_t, data16_t) { neogeo_video.palette_bank = 0; }
void neo_palettebank1_16_w(offs_t, data16_t, data16_t) { neogeo_video.palette_bank = 1; }
void neo_board_fix_16_w(offs_t, data16_t, data16_t) { neogeo_video.fix_bank = 0; }
void neo_game_fix_16_w(offs_t, data16_t, data16_t) { neogeo_video.fix_bank = 1; }

int32_t neogeo_vh_start()
{
    // Cleared at every start, so that pictures do not depend on a previous run.
    std::memset(neogeo_vidram, 0, sizeof neogeo_vidram);
    std::memset(neogeo_palettebank, 0, sizeof neogeo_palettebank);
    neogeo_video = NeoGeoVideoState{};
    state_save_register_uint16("neogeo video", 0, "vram", neogeo_vidram, int(NEOGEO_VRAM_WORDS));
    state_save_register_uint16("neogeo video", 0, "palette bank 0", neogeo_palettebank[0], int(NEOGEO_PALETTE_WORDS));
    state_save_register_uint16("neogeo video", 0, "palette bank 1", neogeo_palettebank[1], int(NEOGEO_PALETTE_WORDS));
    state_save_register_uint16("neogeo video", 0, "vram offset", &neogeo_video.vram_offset, 1);
    state_save_register_uint16("neogeo video", 0, "vram modulo", &neogeo_video.vram_modulo, 1);
    state_save_register_int32("neogeo video", 0, "palette bank", &neogeo_video.palette_bank, 1);
    state_save_register_int32("neogeo video", 0, "fix bank", &neogeo_video.fix_bank, 1);
    return 0;
}

void neogeo_vh_stop() {}

// Stand-ins until the renderer exists: nothing is drawn.
void neogeo_vh_update(osd_bitmap *, int32_t) {}
void neogeo_vh_update_raster(osd_bitmap *, int32_t) {}
void neogeo_vh_update_partial(osd_bitmap *, int) {}
