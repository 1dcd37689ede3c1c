// The vector generators of Atari's vector boards: the digital generator (DVG)
// and the analog one (AVG) with its board variants. A start write runs the
// display list in vector RAM into one point list of the vector display and
// keeps the generator busy for a time proportional to the beam travel. Also
// the boards' colour RAM, palette set-ups and video slots.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"

// Engine types: 1 runs the DVG; 2-8 the AVG, where 3 adds a colour flag and
// a clip from stat, 5 sparkle, 6 a second bank in CPU 1's region with sparkle,
// x mirror and a clip toggle, 7 big-endian words with 8-bit stat intensity,
// 8 12-bit long-vector deltas; 2 and 4 follow the common rules.
inline constexpr int32_t VECTOR_ENGINE_DVG = 1;
inline constexpr int32_t VECTOR_ENGINE_LAST = 8;

// Set through the board's memory map.
extern uint8_t *vectorram;
extern int32_t vectorram_size;

extern int32_t vector_engine;
// 16 colour codes of 3 bits: bit 0 blue, bit 1 green, bit 2 red.
extern uint8_t avg_colorram[16];

// The backdrop loader of the front end, which main points here (the palette
// set-ups of two boards load one). Null: no backdrop.
extern void (*avg_backdrop_load)(const char *filename, int start_pen);

// ---- start and stop ------------------------------------------------------------------
int32_t avgdvg_start(int32_t type);
// The start functions of the eight engine types, for the video start slot.
int32_t avgdvg_start_type1();
int32_t avgdvg_start_type2();
int32_t avgdvg_start_type3();
int32_t avgdvg_start_type4();
int32_t avgdvg_start_type5();
int32_t avgdvg_start_type6();
int32_t avgdvg_start_type7();
int32_t avgdvg_start_type8();
// Two identical stops, for the DVG and the AVG boards' video stop slots.
void dvg_stop();
void avg_stop();

// ---- the processor's side ---------------------------------------------------------------
// 1 while idle, 0 while drawing.
int32_t avgdvg_done();
void avgdvg_go_w(offs_t offset, data8_t data);
void avgdvg_go_word_w(offs_t offset, data16_t data, data16_t mem_mask);
void avgdvg_reset_w(offs_t offset, data8_t data);
void avgdvg_reset_word_w(offs_t offset, data16_t data, data16_t mem_mask);
void avgdvg_clr_busy(int32_t param);

// ---- the interpreters -------------------------------------------------------------------
void dvg_build_vector_list();
void avg_build_vector_list();

// ---- colours ----------------------------------------------------------------------------
void avg_init_palette(int palette_type);
void avg_init_palette_type1(uint8_t *palette, uint16_t *colortable, const uint8_t *color_prom);
void avg_init_palette_type2(uint8_t *palette, uint16_t *colortable, const uint8_t *color_prom);
void avg_init_palette_type3(uint8_t *palette, uint16_t *colortable, const uint8_t *color_prom);
void avg_init_palette_type4(uint8_t *palette, uint16_t *colortable, const uint8_t *color_prom);
void avg_init_palette_type5(uint8_t *palette, uint16_t *colortable, const uint8_t *color_prom);
void avg_init_palette_type6(uint8_t *palette, uint16_t *colortable, const uint8_t *color_prom);
void avg_colorram_w(offs_t offset, data8_t data);
void avg_colorram_logged_w(offs_t offset, data8_t data);
void avg_colorram_word_w(offs_t offset, data16_t data, data16_t mem_mask);
