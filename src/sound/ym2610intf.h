// The YM2610 and YM2610B as chips of the sound interface: the board's record
// (its SSG part first), one stereo stream per chip, the two sample ROMs from
// memory regions, the chip's timers as emulated timers, its interrupt output
// to the board, and the port handlers of chips 0 and 1.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "sound/ay8910.h"
#include "sound/sndintrf.h"

inline constexpr int MAX_2610 = 2;

struct YM2610Interface {
    AY8910Interface ssg;                  // num, clock, the SSG's levels and ports, irq_handler
    int32_t deltat_region[MAX_2610];      // memory region of each chip's delta-T samples
    int32_t adpcma_region[MAX_2610];      // memory region of each chip's ADPCM-A samples
    int32_t fm_mixing_level[MAX_2610];    // left word in bits 0-15, right in 16-31
};

void YM2610_update_request(int chip);
void YM2610_timer_handler(int chip, int timer, int count, double seconds_per_count);
void YM2610_timer_callback(int param);
void YM2610_irq_handler(int chip, int state);

// Port handlers: status A (port 0), data read (port 1), status B (port 2),
// control A (0), control B (2), data A (1), data B (3). The 16-bit forms act
// when the access writes the low byte.
template <int Chip, int Port> data8_t YM2610_port_r(offs_t offset);
template <int Chip, int Port> data16_t YM2610_port_lsb_r(offs_t offset, data16_t mem_mask);
template <int Chip, int Port> void YM2610_port_w(offs_t offset, data8_t data);
template <int Chip, int Port> void YM2610_port_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);

// clang-format off
inline constexpr read8_handler   YM2610_status_port_0_A_r      = YM2610_port_r<0, 0>;
inline constexpr read16_handler  YM2610_status_port_0_A_lsb_r  = YM2610_port_lsb_r<0, 0>;
inline constexpr read8_handler   YM2610_status_port_0_B_r      = YM2610_port_r<0, 2>;
inline constexpr read16_handler  YM2610_status_port_0_B_lsb_r  = YM2610_port_lsb_r<0, 2>;
inline constexpr read8_handler   YM2610_read_port_0_r          = YM2610_port_r<0, 1>;
inline constexpr read16_handler  YM2610_read_port_0_lsb_r      = YM2610_port_lsb_r<0, 1>;
inline constexpr write8_handler  YM2610_control_port_0_A_w     = YM2610_port_w<0, 0>;
inline constexpr write16_handler YM2610_control_port_0_A_lsb_w = YM2610_port_lsb_w<0, 0>;
inline constexpr write8_handler  YM2610_control_port_0_B_w     = YM2610_port_w<0, 2>;
inline constexpr write16_handler YM2610_control_port_0_B_lsb_w = YM2610_port_lsb_w<0, 2>;
inline constexpr write8_handler  YM2610_data_port_0_A_w        = YM2610_port_w<0, 1>;
inline constexpr write16_handler YM2610_data_port_0_A_lsb_w    = YM2610_port_lsb_w<0, 1>;
inline constexpr write8_handler  YM2610_data_port_0_B_w        = YM2610_port_w<0, 3>;
inline constexpr write16_handler YM2610_data_port_0_B_lsb_w    = YM2610_port_lsb_w<0, 3>;

inline constexpr read8_handler   YM2610_status_port_1_A_r      = YM2610_port_r<1, 0>;
inline constexpr read16_handler  YM2610_status_port_1_A_lsb_r  = YM2610_port_lsb_r<1, 0>;
inline constexpr read8_handler   YM2610_status_port_1_B_r      = YM2610_port_r<1, 2>;
inline constexpr read16_handler  YM2610_status_port_1_B_lsb_r  = YM2610_port_lsb_r<1, 2>;
inline constexpr read8_handler   YM2610_read_port_1_r          = YM2610_port_r<1, 1>;
inline constexpr read16_handler  YM2610_read_port_1_lsb_r      = YM2610_port_lsb_r<1, 1>;
inline constexpr write8_handler  YM2610_control_port_1_A_w     = YM2610_port_w<1, 0>;
inline constexpr write16_handler YM2610_control_port_1_A_lsb_w = YM2610_port_lsb_w<1, 0>;
inline constexpr write8_handler  YM2610_control_port_1_B_w     = YM2610_port_w<1, 2>;
inline constexpr write16_handler YM2610_control_port_1_B_lsb_w = YM2610_port_lsb_w<1, 2>;
inline constexpr write8_handler  YM2610_data_port_1_A_w        = YM2610_port_w<1, 1>;
inline constexpr write16_handler YM2610_data_port_1_A_lsb_w    = YM2610_port_lsb_w<1, 1>;
inline constexpr write8_handler  YM2610_data_port_1_B_w        = YM2610_port_w<1, 3>;
inline constexpr write16_handler YM2610_data_port_1_B_lsb_w    = YM2610_port_lsb_w<1, 3>;
// clang-format on
