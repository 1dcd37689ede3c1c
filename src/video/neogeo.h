// The Neo-Geo video chip: the VRAM ports, the two palette banks, the fix-layer
// select, the sprite tiles decoded on first use, the zoomed tile drawer and
// the renderer of a whole frame or of one band of lines.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "core/rectangle.h"

struct osd_bitmap;

inline constexpr uint32_t NEOGEO_VRAM_WORDS = 0x10000;
inline constexpr uint32_t NEOGEO_PALETTE_WORDS = 0x1000;  // one bank
inline constexpr int NEOGEO_SPRITES = 384;

struct NeoGeoVideoState {
    uint16_t vram_offset;
    uint16_t vram_modulo;
    int32_t palette_bank;      // 0 or 1
    int32_t palette_dirty;     // the current bank is converted at the next render
    int32_t fix_source;        // 0 the game's fix set (graphics set 0), 1 the board's (set 1)
    int32_t next_band_line;    // the first line not drawn yet this frame
};
extern NeoGeoVideoState neogeo_video;
extern uint16_t neogeo_vidram[NEOGEO_VRAM_WORDS];
extern uint16_t neogeo_palettebank[2][NEOGEO_PALETTE_WORDS];

// Row z holds the z + 1 source columns a tile of horizontal shrink z draws.
extern const uint8_t neogeo_zoomx_table[16][16];

// ---- ports (neogeo_video.cpp) ----------------------------------------------------------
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
// A palette word as red, green and blue of 8 bits.
void neogeo_palette_word_rgb(uint16_t word, uint8_t *r, uint8_t *g, uint8_t *b);

int32_t neogeo_vh_start();
void neogeo_vh_stop();
void neogeo_vh_update(osd_bitmap *bitmap, int32_t full_refresh);
void neogeo_vh_update_raster(osd_bitmap *bitmap, int32_t full_refresh);
// Draws the band of lines since the last band up to the given scan line.
void neogeo_vh_update_partial(osd_bitmap *bitmap, int scanline);

// ---- sprites (neogeo_sprites.cpp) ---------------------------------------------------------
// Whether the processor has the byte shuffles the faster path draws with.
bool neogeo_sprites_shuffle_supported();
// Whether the sprites are drawn through byte shuffles, from the front strip
// back: the processor's answer at start, which a test turns off to reach the
// plain path (strips drawn back to front, as the chip orders them).
extern bool neogeo_sprites_shuffle;
// Sets up the sprite tiles of REGION_GFX2 (count, extension bits, pen usage);
// 1 when the pen-usage masks cannot be allocated.
int neogeo_sprites_start();
void neogeo_sprites_stop();
// Tiles of the sprite region, and the pen-usage mask of one (0: not decoded yet).
uint32_t neogeo_tile_count();
uint32_t neogeo_tile_pen_usage(uint32_t tile);
// Decodes a 128-byte tile in place into 16 rows of two 32-bit words (left
// half, right half; pixel n of a half in bits 28 - 4n to 31 - 4n).
void neogeo_decode_tile(uint32_t tile);
// Draws a sprite tile shrunk to width x height: width 16 all its columns,
// else those of the current zoom row; height 16 all its rows, else those of
// the current shrunk-tile table, at most 16 (the current row and table are
// the ones the last render left). x is not clipped.
void neogeo_drawgfx(osd_bitmap *bitmap, uint32_t code, uint32_t color, int flipx, int flipy, int x, int y,
                    int width, int height, const rectangle &clip);
void neogeo_render(osd_bitmap *bitmap, const rectangle &clip);
