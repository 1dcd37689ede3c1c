// The CPS1 and CPS2 video hardware: the CPS register block, the graphics RAM
// with its three split tilemaps, the sprite lists of both boards, two star
// layers, the palette and the frame composition in the order the game sets.
// Per-game register positions and tile ranges come from the configuration table.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "graphics/gfxdecode.h"
#include "video/cps1_config.h"

struct osd_bitmap;

inline constexpr int CPS1_GFXRAM_BYTES = 0x30000;  // 192 KB at 0x900000
inline constexpr int CPS1_OUTPUT_WORDS = 0x80;     // the register block at 0x800100
inline constexpr int CPS2_OBJRAM_BYTES = 0x2000;   // each object-RAM buffer

// ---- the register block: byte offsets --------------------------------------------------
enum {
    CPS1_OBJ_BASE = 0x00,      // sprite-list base
    CPS1_SCROLL1_BASE = 0x02,
    CPS1_SCROLL2_BASE = 0x04,
    CPS1_SCROLL3_BASE = 0x06,
    CPS1_OTHER_BASE = 0x08,    // row-scroll table base
    CPS1_PALETTE_BASE = 0x0a,
    CPS1_SCROLL1_SCROLLX = 0x0c,
    CPS1_SCROLL1_SCROLLY = 0x0e,
    CPS1_SCROLL2_SCROLLX = 0x10,
    CPS1_SCROLL2_SCROLLY = 0x12,
    CPS1_SCROLL3_SCROLLX = 0x14,
    CPS1_SCROLL3_SCROLLY = 0x16,
    CPS1_STARS1_SCROLLX = 0x18,  // star layer B
    CPS1_STARS1_SCROLLY = 0x1a,
    CPS1_STARS2_SCROLLX = 0x1c,  // star layer A
    CPS1_STARS2_SCROLLY = 0x1e,
    CPS1_ROWSCROLL_OFFS = 0x20,  // first row of the row-scroll table
    CPS1_VIDEOCONTROL = 0x22,    // bit 0 row scroll on scroll2, bit 15 flip screen
};

// 1 for CPS1, 2 for CPS2; set by the video start.
extern int cps_version;
extern const CPS1Config *cps1_game_config;

// Memory the boards' maps point at the 68000's address space.
extern data16_t *cps1_gfxram;     // 0x900000-0x92ffff
extern int32_t cps1_gfxram_size;
extern data16_t *cps1_output;     // 0x800100-0x8001ff
extern int32_t cps1_output_size;
extern data16_t *cps2_objram1;    // 0x700000-0x701fff
extern data16_t *cps2_objram2;    // 0x708000-0x709fff
extern data16_t *cps2_output;     // 0x400000-0x40000b: layer priorities at word 2, sprite x offset at word 4
extern int32_t cps2_output_size;

// The decode lists of both boards: REGION_GFX1 three times, as 8 x 8, 16 x 16
// (the sprites too) and 32 x 32 packed tiles.
extern const GfxSetDecode cps1_gfxdecodeinfo[];
extern const GfxSetDecode cps2_gfxdecodeinfo[];

// ---- life and frames ---------------------------------------------------------------------
int32_t cps1_vh_start();
int32_t cps2_vh_start();
void cps1_vh_stop();
void cps1_vh_eof();
void cps1_vh_update(osd_bitmap *bitmap, int32_t full_refresh);

// ---- 68000 handlers ------------------------------------------------------------------------
data16_t cps1_output_r(offs_t offset, data16_t mem_mask);
void cps1_output_w(offs_t offset, data16_t data, data16_t mem_mask);
void cps1_gfxram_w(offs_t offset, data16_t data, data16_t mem_mask);
void cps2_objram_bank_w(offs_t offset, data16_t data, data16_t mem_mask);
data16_t cps2_objram1_r(offs_t offset, data16_t mem_mask);
data16_t cps2_objram2_r(offs_t offset, data16_t mem_mask);
void cps2_objram1_w(offs_t offset, data16_t data, data16_t mem_mask);
void cps2_objram2_w(offs_t offset, data16_t data, data16_t mem_mask);

// ---- graphics conversion (cps1_gfx.cpp) ---------------------------------------------------------
// REGION_GFX1 from four bit planes per 8 pixels to packed 4-bit pixels, in place.
void cps1_gfx_decode();
// CPS2: each 2 MB block of REGION_GFX1 reordered, then cps1_gfx_decode.
void cps2_gfx_decode();
// Reorders n 64-bit words (as bytes at words) in place; n a power of two.
void cps2_gfx_unshuffle(uint8_t *words, int n);
// The conversion of one region's bytes, for the driver code and the tests.
void cps1_gfx_convert(uint8_t *data, uint32_t length);

// ---- steps of the update, callable on their own ---------------------------------------------------
void cps_set_version(int version);
void cps1_find_last_sprite();
void cps2_find_last_sprite();
void cps1_render_layer(osd_bitmap *bitmap, int layer, int primask);
void cps1_render_high_layer(int layer);

// The CPS1 board's serial EEPROM port (register 0x7a under quirk 5), defined with the board.
data16_t cps1_eeprom_port_r(offs_t offset, data16_t mem_mask);
void cps1_eeprom_port_w(offs_t offset, data16_t data, data16_t mem_mask);
