// The Neo-Geo video chip as the board sees it: the VRAM ports, the two
// palette banks, the fix-layer select and the video start, stop and updates.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"

struct osd_bitmap;

inline constexpr uint32_t NEOGEO_VRAM_WORDS = 0x10000;
inline constexpr uint32_t NEOGEO_PALETTE_WORDS = 0x1000;  // one bank

struct NeoGeoVideoState {
    uint16_t vram_offset;
    uint16_t vram_modulo;
    int32_t palette_bank;      // 0 or 1
    int32_t fix_bank;          // 0 the board's fix set, 1 the game's
};
extern NeoGeoVideoState neogeo_video;
extern uint16_t neogeo_vidram[NEOGEO_VRAM_WORDS];
extern uint16_t neogeo_palettebank[2][NEOGEO_PALETTE_WORDS];

data16_t neo_vidram_data_16_r(offs_t offset, data16_t mem_mask);
data16_t neo_vidram_modulo_16_r(offs_t offset, data16_t mem_mask);
void neo_vidram_offset_16_w(offs_t offset, data16_t data, data16_t mem_mask);
void neo_vidram_data_16_w(offs_t offset, data16_t data, data16_t mem_mask);
void neo_vidram_modulo_16_w(offs_t offset, data16_t data, data16_t mem_mask);
data16_t neo_paletteram_16_r(offs_t offset, data16_t mem_mask);
void neo_paletteram_16_w(offs_t offset, data16_t data, data16_t mem_mask);
void neo_palettebank0_16_w(offs_t offset, data16_t data, data16_t mem_mask);
void neo_palettebank1_16_w(offs_t offset, data16_t data, data16_t mem_mask);
void neo_board_fix_16_w(offs_t offset, data16_t data, data16_t mem_mask);
void neo_game_fix_16_w(offs_t offset, data16_t data, data16_t mem_mask);

int32_t neogeo_vh_start();
void neogeo_vh_stop();
void neogeo_vh_update(osd_bitmap *bitmap, int32_t full_refresh);
void neogeo_vh_update_raster(osd_bitmap *bitmap, int32_t full_refresh);
// Draws the band of lines since the last band up to the given scan line.
void neogeo_vh_update_partial(osd_bitmap *bitmap, int scanline);
