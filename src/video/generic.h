// Ready-made video pieces for simple tile-and-sprite boards: video, colour
// and sprite RAMs with their handlers and a dirty flag per video RAM byte,
// an off-screen bitmap with video start, stop and update functions for the
// board's video slots, and the copies of sprite RAM into the sprite buffers
// that the display open makes.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"

struct osd_bitmap;

// Set by a board's memory map (base pointers and sizes).
extern uint8_t *videoram;
extern int32_t videoram_size;
extern uint8_t *colorram;
extern uint8_t *spriteram;
extern uint16_t *spriteram16;
extern uint32_t *spriteram32;
extern uint8_t *spriteram_2;
extern uint16_t *spriteram16_2;
extern uint32_t *spriteram32_2;

// One byte per video RAM byte, 1 = redraw needed; made by generic_vh_start.
extern uint8_t *videoram_dirty;
// The off-screen bitmap of the board's screen size.
extern osd_bitmap *generic_bitmap;

// ---- video slots ------------------------------------------------------------------
int32_t generic_vh_start();            // 0, or 1 on failure
void generic_vh_stop();
int32_t generic_bitmapped_vh_start();  // the bitmap alone
void generic_bitmapped_vh_stop();
void generic_bitmapped_vh_update(osd_bitmap *bitmap, int32_t full_refresh);

// ---- handlers ---------------------------------------------------------------------
data8_t videoram_r(offs_t offset);
data8_t colorram_r(offs_t offset);
void videoram_w(offs_t offset, data8_t data);   // marks the byte dirty when it changes
void colorram_w(offs_t offset, data8_t data);   // shares the video RAM's dirty flags
data8_t spriteram_r(offs_t offset);
void spriteram_w(offs_t offset, data8_t data);
data8_t spriteram_2_r(offs_t offset);
void spriteram_2_w(offs_t offset, data8_t data);
data16_t spriteram16_r(offs_t offset);
void spriteram16_w(offs_t offset, data16_t data, data16_t mem_mask);

// ---- sprite-buffer copies (arguments ignored) ----------------------------------------
void buffer_spriteram_w(offs_t offset, data8_t data);
void buffer_spriteram16_w(offs_t offset, data16_t data, data16_t mem_mask);
void buffer_spriteram32_w(offs_t offset, uint32_t data, uint32_t mem_mask);
void buffer_spriteram_2_w(offs_t offset, data8_t data);
void buffer_spriteram16_2_w(offs_t offset, data16_t data, data16_t mem_mask);
void buffer_spriteram32_2_w(offs_t offset, uint32_t data, uint32_t mem_mask);
void buffer_spriteram(const uint8_t *source, int length);
void buffer_spriteram_2(const uint8_t *source, int length);
