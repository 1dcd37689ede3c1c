// The palette manager: the game's colours with their shadow and highlight
// copies, the pens the drawing code writes into bitmaps, the colour lookup
// tables, and the palette-RAM handlers that board memory maps may name.
#pragma once
#include <cstdint>
#include <vector>

#include "core/driver.h"
#include "core/memory/memory.h"

// ---- colour modes ------------------------------------------------------------------
enum {
    PALETTIZED_16BIT = 0,  // a pen is the palette index; colours reach the display's palette
    DIRECT_15BIT     = 1,  // a pen is a packed 5-5-5 pixel value
    DIRECT_32BIT     = 2,  // a pen is a packed 8-8-8 pixel value
};

// Everything the palette manager owns. Read by the drawing code and tests;
// changed only through the palette_ functions.
struct PaletteState {
    int colormode;
    uint32_t total_colors;            // the board's driver colours
    uint32_t palette_total_colors;    // driver colours and their shadow and highlight blocks
    int palette_initialized;          // 1 between palette_init and palette_stop
    double shadow_factor;
    double highlight_factor;
    std::vector<uint8_t> game_palette;     // R, G, B per colour as last set
    std::vector<uint8_t> actual_palette;   // R, G, B per colour as the pens show it
    std::vector<double> color_brightness;  // per driver colour
    std::vector<pen_t> pens;
    std::vector<uint16_t> game_colortable;
    std::vector<pen_t> remapped_colortable;
    std::vector<uint16_t> shadow_table;
};
extern PaletteState palette_state;

// Per pen, the pen that draws its shadow; null in the direct modes. It has an
// entry for every 16-bit pixel value, so any pixel of a 16-bit bitmap may
// index it.
extern uint16_t *palette_shadow_table;

// The display's pixel values of pure red, green and blue in the direct modes.
extern pen_t direct_rgb_components[3];

// Palette RAM of the boards that map the handlers below.
extern uint8_t *paletteram;
extern uint8_t *paletteram_2;
extern data16_t *paletteram16;
extern data16_t *paletteram16_2;
extern data32_t *paletteram32;

// ---- life ----------------------------------------------------------------------------
// Before the display opens: sizes and allocates the tables. 0 success, 1 failure.
int palette_start();
// After the display opens: default colours, the board's palette set-up, the
// display's pens, the remapped colour table. 0 success, 1 failure.
int palette_init();
// Frees every table and nulls the machine's pointers to them.
void palette_stop();

// ---- colours -------------------------------------------------------------------------
void palette_set_color(int color, uint8_t r, uint8_t g, uint8_t b);
// The colour as last set (before brightness); black for a colour out of range.
void palette_get_color(int color, uint8_t *r, uint8_t *g, uint8_t *b);
void palette_set_brightness(int color, double factor);
void palette_set_shadow_factor(double factor);
void palette_set_highlight_factor(double factor);

// A ready-made palette set-up for boards with three 4-bit colour PROMs (red,
// green, blue one after the other, a byte per colour each).
void palette_RRRR_GGGG_BBBB_convert_prom(uint8_t *palette, uint16_t *colortable, const uint8_t *color_prom);

// ---- palette RAM: read handlers -------------------------------------------------------
data8_t paletteram_r(offs_t offset);
data8_t paletteram_2_r(offs_t offset);
data16_t paletteram16_word_r(offs_t offset, data16_t mem_mask);
data16_t paletteram16_2_word_r(offs_t offset, data16_t mem_mask);
data32_t paletteram32_word_r(offs_t offset, data32_t mem_mask);

// ---- palette RAM: write handlers (palette_ram.cpp) -------------------------------------
// Named from bit 15 down to bit 0 (x: unused, I: intensity). 8-bit layouts hold
// a colour per byte; plain 16-bit layouts a byte pair per colour, even byte low;
// _swap pairs have the even byte high; _split1/_split2 keep the low byte in
// paletteram and the high byte in paletteram_2; paletteram16_ ... _word a
// 16-bit word per colour.
void paletteram_BBGGGRRR_w(offs_t offset, data8_t data);
void paletteram_RRRGGGBB_w(offs_t offset, data8_t data);
void paletteram_BBBGGGRR_w(offs_t offset, data8_t data);
void paletteram_IIBBGGRR_w(offs_t offset, data8_t data);
void paletteram_BBGGRRII_w(offs_t offset, data8_t data);

void paletteram_xxxxBBBBGGGGRRRR_w(offs_t offset, data8_t data);
void paletteram_xxxxBBBBGGGGRRRR_swap_w(offs_t offset, data8_t data);
void paletteram_xxxxBBBBGGGGRRRR_split1_w(offs_t offset, data8_t data);
void paletteram_xxxxBBBBGGGGRRRR_split2_w(offs_t offset, data8_t data);
void paletteram16_xxxxBBBBGGGGRRRR_word_w(offs_t offset, data16_t data, data16_t mem_mask);

void paletteram_xxxxBBBBRRRRGGGG_w(offs_t offset, data8_t data);
void paletteram_xxxxBBBBRRRRGGGG_swap_w(offs_t offset, data8_t data);
void paletteram_xxxxBBBBRRRRGGGG_split1_w(offs_t offset, data8_t data);
void paletteram_xxxxBBBBRRRRGGGG_split2_w(offs_t offset, data8_t data);

void paletteram_xxxxRRRRBBBBGGGG_split1_w(offs_t offset, data8_t data);
void paletteram_xxxxRRRRBBBBGGGG_split2_w(offs_t offset, data8_t data);

void paletteram_xxxxRRRRGGGGBBBB_w(offs_t offset, data8_t data);
void paletteram_xxxxRRRRGGGGBBBB_swap_w(offs_t offset, data8_t data);
void paletteram16_xxxxRRRRGGGGBBBB_word_w(offs_t offset, data16_t data, data16_t mem_mask);

void paletteram_RRRRGGGGBBBBxxxx_swap_w(offs_t offset, data8_t data);
void paletteram_RRRRGGGGBBBBxxxx_split1_w(offs_t offset, data8_t data);
void paletteram_RRRRGGGGBBBBxxxx_split2_w(offs_t offset, data8_t data);
void paletteram16_RRRRGGGGBBBBxxxx_word_w(offs_t offset, data16_t data, data16_t mem_mask);

void paletteram_BBBBGGGGRRRRxxxx_swap_w(offs_t offset, data8_t data);
void paletteram_BBBBGGGGRRRRxxxx_split1_w(offs_t offset, data8_t data);
void paletteram_BBBBGGGGRRRRxxxx_split2_w(offs_t offset, data8_t data);
void paletteram16_BBBBGGGGRRRRxxxx_word_w(offs_t offset, data16_t data, data16_t mem_mask);

void paletteram_xBBBBBGGGGGRRRRR_w(offs_t offset, data8_t data);
void paletteram_xBBBBBGGGGGRRRRR_swap_w(offs_t offset, data8_t data);
void paletteram16_xBBBBBGGGGGRRRRR_word_w(offs_t offset, data16_t data, data16_t mem_mask);

void paletteram_xRRRRRGGGGGBBBBB_w(offs_t offset, data8_t data);
void paletteram16_xRRRRRGGGGGBBBBB_word_w(offs_t offset, data16_t data, data16_t mem_mask);

void paletteram16_xGGGGGRRRRRBBBBB_word_w(offs_t offset, data16_t data, data16_t mem_mask);

void paletteram_RRRRRGGGGGBBBBBx_w(offs_t offset, data8_t data);
void paletteram16_RRRRRGGGGGBBBBBx_word_w(offs_t offset, data16_t data, data16_t mem_mask);

void paletteram16_RRRRGGGGBBBBRGBx_word_w(offs_t offset, data16_t data, data16_t mem_mask);
void paletteram16_IIIIRRRRGGGGBBBB_word_w(offs_t offset, data16_t data, data16_t mem_mask);
void paletteram16_RRRRGGGGBBBBIIII_word_w(offs_t offset, data16_t data, data16_t mem_mask);
void paletteram16_xrgb_word_w(offs_t offset, data16_t data, data16_t mem_mask);
