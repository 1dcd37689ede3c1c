// State shared by the CPS video files: what the registers were latched to,
// the working buffers, and the drawing steps each file provides.
#pragma once
#include <cstdint>

#include "graphics/tilemap.h"
#include "video/cps1.h"

struct osd_bitmap;

struct CpsVideo {
    // Latched once per update and once per end of frame. Bases are byte
    // offsets into the graphics RAM, already kept inside it.
    uint32_t scroll_base[3];     // scroll1-3
    uint32_t obj_base;
    uint32_t palette_base;
    uint32_t other_base;         // row-scroll table
    int scroll1x, scroll1y, scroll2x, scroll2y, scroll3x, scroll3y;
    int stars1x, stars1y, stars2x, stars2y;
    int rowscroll_offs;
    int videocontrol;
    int layer_control;
    int stars_enabled[2];        // [0] layer A (star1 mask), [1] layer B (star2 mask)

    tilemap *tilemaps[3];
    uint16_t palette_copy[4096]; // the palette words last converted
    bool palette_stale;          // convert every word at the next update (start, state load)
    uint16_t sprite_buffer[0x400];  // CPS1: the list copied at the last end of frame
    uint8_t blank_tile[512];     // every pixel pen 15

    int last_sprite;             // CPS1: index of the last entry, -1 for none
    int cps2_last_sprite;
    int objram_bank;             // CPS2: as the game writes it
    int objram_latched_bank;     // as latched at the end of the frame
    int cps2_priority;           // CPS2: the layer-priority word latched at the end of the frame
};

extern CpsVideo cps_video;

// Colour-code bases of the sets' 256 codes of 16 colours.
inline constexpr int CPS_SPRITE_COLOR_BASE = 0;
inline constexpr int CPS_SCROLL1_COLOR_BASE = 32;
inline constexpr int CPS_SCROLL2_COLOR_BASE = 64;
inline constexpr int CPS_SCROLL3_COLOR_BASE = 96;

// cps1_sprites.cpp
void cps1_render_sprites(osd_bitmap *bitmap);
void cps2_render_sprites(osd_bitmap *bitmap, const int *primasks);
void cps1_render_stars(osd_bitmap *bitmap);
