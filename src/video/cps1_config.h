// The CPS boards' per-game configuration: where each revision of the video
// and I/O chip puts its layer-control, priority and multiplier registers,
// which layer-control bits enable which layer, and how each game banks and
// limits its tile codes. Register offsets are byte offsets into the CPS
// register block; 0 means the register does not exist.
#pragma once
#include <cstdint>

struct CPS1Config {
    const char *name;            // the game's short name
    int32_t id_reg, id_value;    // register answering the board's identification word
    int32_t mult_factor1_reg, mult_factor2_reg;
    int32_t mult_result_lo_reg, mult_result_hi_reg;
    int32_t layer_control_reg;
    int32_t priority_reg[4];     // priority masks of split groups 0-3
    int32_t scroll1_enable_mask, scroll2_enable_mask, scroll3_enable_mask;
    int32_t star1_enable_mask, star2_enable_mask;
    int32_t bank_scroll1, bank_scroll2, bank_scroll3;  // code + bank x 0x8000, 0x4000, 0x1000
    int32_t start_scroll2, end_scroll2;  // scroll2 codes outside are blank
    int32_t start_scroll3, end_scroll3;  // scroll3 codes (after the quirk) outside are blank
    int32_t quirk;               // CPS_QUIRK_*
};

// The per-game special cases of the quirk column.
enum {
    CPS_QUIRK_NONE = 0,
    CPS_QUIRK_SPRITE_BANK_ABOVE_FFF = 1,   // sprite codes above 0xfff + 0x4000
    CPS_QUIRK_3WONDERS = 2,                // sprites above 0x29ff + 0x4000; scroll3 below 0xe00 + 0x1000
    CPS_QUIRK_SCROLL1_F020 = 3,            // scroll1 code 0xf020 drawn as 0x8820
    CPS_QUIRK_SCROLL2_GAP = 4,             // scroll2 codes 0x1e00-0x53ff blank
    CPS_QUIRK_EEPROM_PORT = 5,             // register 0x7a is the serial EEPROM port
    CPS_QUIRK_SPRITE_BANK_ALL = 7,         // every sprite code + 0x4000
    CPS_QUIRK_SCROLL3_ABOVE_57FF = 8,      // scroll3 codes above 0x57ff - 0x4000
    CPS_QUIRK_SCROLL3_BELOW_5600 = 9,      // scroll3 codes below 0x5600 + 0x4000
};

inline constexpr int CPS1_CONFIG_ROWS = 105;

// The rows, then a row whose name is null.
extern const CPS1Config cps1_config_table[CPS1_CONFIG_ROWS + 1];

// The first row named after the game, else the row "cps2" that every CPS2
// game without a row of its own uses.
const CPS1Config *cps1_config_lookup(const char *gamename);
