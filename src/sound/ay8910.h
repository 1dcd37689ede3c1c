// The AY-3-8910 programmable sound generator: three square-wave tones, one
// noise generator and one envelope shared by the channels, two 8-bit I/O
// ports. It serves the AY-8910 row of the sound table and the SSG section of
// the YM2610 and YM2610B. Each chip is one joined stream of three outputs.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "sound/sndintrf.h"

inline constexpr int MAX_8910 = 5;

using ay8910_port_read = int (*)(int offset);
using ay8910_port_write = void (*)(int offset, int data);

// The board's record. The YM2610's record begins with one of these.
struct AY8910Interface {
    int32_t num;                                 // chips
    int32_t clock;                               // Hz
    int32_t ssg_mixing_level[MAX_8910];          // low 16 bits serve all three outputs
    ay8910_port_read port_a_read[MAX_8910];
    ay8910_port_read port_b_read[MAX_8910];
    ay8910_port_write port_a_write[MAX_8910];
    ay8910_port_write port_b_write[MAX_8910];
    void (*irq_handler[MAX_8910])(int state);    // read by the YM2610 only
};

struct Ay8910Chip {
    int channel;                 // first mixer channel of the chip's stream
    int sample_rate;
    ay8910_port_read port_a_read, port_b_read;
    ay8910_port_write port_a_write, port_b_write;
    int selected_reg;
    uint8_t regs[16];
    int prev_enable;             // register 7 at the last port-direction update; -1 none yet
    int step_unit;               // counter units per tone-register unit
    int period[3];
    int noise_period;
    int env_period;
    int count[3];
    int noise_count;
    int env_count;
    int volume[3];
    int env_volume;
    uint8_t env_on[3];
    uint8_t output[3];
    uint8_t noise_output;        // 0x00 or 0xFF
    int8_t env_step;             // 31 down to 0
    uint8_t hold, alternate, attack, holding;
    int rng;                     // 17-bit noise shift register
    int volume_levels[32];
};

// The chip records, for inspection by tests and tools.
extern Ay8910Chip ay8910_chips[MAX_8910];

// ---- sound table slots ------------------------------------------------------------------
int AY8910_chip_start(const BoardSound *msound);      // also the YM2610's SSG start
int AY8910_chip_start_ym(const BoardSound *msound);   // the YM2610B's SSG start
void AY8910_chip_stop_ym();
void AY8910_chip_reset();
// First record used by the group started last.
int AY8910_chip_base();

// ---- one chip -----------------------------------------------------------------------------
void AY8910_reset(int chip);
void AY8910_set_clock(int chip, int clock);
void AY8910_set_volume(int chip, int output, int volume);  // output 0-2, -1 for all
void AY8910_write(int chip, int port, int data);          // port bit 0: 0 register select, 1 data
int AY8910_read(int chip);
void AY8910_write_reg(int chip, int r, int v);
int AY8910_read_reg(int chip, int r);
void AY8910_write_reg_sync(int chip, int r, int v);
void AY8910_update(int chip, int16_t **buffers, int length);  // the stream callback

// Save states of a chip that is part of another (the YM2610's SSG): its
// running counters, noise register and envelope position, under the owner's
// module and instance. The registers themselves are the owner's to keep.
void AY8910_state_save_register(int chip, const char *module, int instance);
// After a load: registers 0-15 written again from regs, with the running
// state that the load brought back kept as it was.
void AY8910_restore_registers(int chip, const uint8_t *regs);

// ---- port handlers of chips 0-4, for memory and port maps -----------------------------------
template <int N> data8_t AY8910_read_port_r(offs_t offset);
template <int N> data16_t AY8910_read_port_lsb_r(offs_t offset, data16_t mem_mask);
template <int N> data16_t AY8910_read_port_msb_r(offs_t offset, data16_t mem_mask);
template <int N> void AY8910_control_port_w(offs_t offset, data8_t data);
template <int N> void AY8910_control_port_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
template <int N> void AY8910_control_port_msb_w(offs_t offset, data16_t data, data16_t mem_mask);
template <int N> void AY8910_write_port_w(offs_t offset, data8_t data);
template <int N> void AY8910_write_port_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
template <int N> void AY8910_write_port_msb_w(offs_t offset, data16_t data, data16_t mem_mask);

// clang-format off
inline constexpr read8_handler   AY8910_read_port_0_r         = AY8910_read_port_r<0>;
inline constexpr read16_handler  AY8910_read_port_0_lsb_r     = AY8910_read_port_lsb_r<0>;
inline constexpr read16_handler  AY8910_read_port_0_msb_r     = AY8910_read_port_msb_r<0>;
inline constexpr write8_handler  AY8910_control_port_0_w      = AY8910_control_port_w<0>;
inline constexpr write16_handler AY8910_control_port_0_lsb_w  = AY8910_control_port_lsb_w<0>;
inline constexpr write16_handler AY8910_control_port_0_msb_w  = AY8910_control_port_msb_w<0>;
inline constexpr write8_handler  AY8910_write_port_0_w        = AY8910_write_port_w<0>;
inline constexpr write16_handler AY8910_write_port_0_lsb_w    = AY8910_write_port_lsb_w<0>;
inline constexpr write16_handler AY8910_write_port_0_msb_w    = AY8910_write_port_msb_w<0>;

inline constexpr read8_handler   AY8910_read_port_1_r         = AY8910_read_port_r<1>;
inline constexpr read16_handler  AY8910_read_port_1_lsb_r     = AY8910_read_port_lsb_r<1>;
inline constexpr read16_handler  AY8910_read_port_1_msb_r     = AY8910_read_port_msb_r<1>;
inline constexpr write8_handler  AY8910_control_port_1_w      = AY8910_control_port_w<1>;
inline constexpr write16_handler AY8910_control_port_1_lsb_w  = AY8910_control_port_lsb_w<1>;
inline constexpr write16_handler AY8910_control_port_1_msb_w  = AY8910_control_port_msb_w<1>;
inline constexpr write8_handler  AY8910_write_port_1_w        = AY8910_write_port_w<1>;
inline constexpr write16_handler AY8910_write_port_1_lsb_w    = AY8910_write_port_lsb_w<1>;
inline constexpr write16_handler AY8910_write_port_1_msb_w    = AY8910_write_port_msb_w<1>;

inline constexpr read8_handler   AY8910_read_port_2_r         = AY8910_read_port_r<2>;
inline constexpr read16_handler  AY8910_read_port_2_lsb_r     = AY8910_read_port_lsb_r<2>;
inline constexpr read16_handler  AY8910_read_port_2_msb_r     = AY8910_read_port_msb_r<2>;
inline constexpr write8_handler  AY8910_control_port_2_w      = AY8910_control_port_w<2>;
inline constexpr write16_handler AY8910_control_port_2_lsb_w  = AY8910_control_port_lsb_w<2>;
inline constexpr write16_handler AY8910_control_port_2_msb_w  = AY8910_control_port_msb_w<2>;
inline constexpr write8_handler  AY8910_write_port_2_w        = AY8910_write_port_w<2>;
inline constexpr write16_handler AY8910_write_port_2_lsb_w    = AY8910_write_port_lsb_w<2>;
inline constexpr write16_handler AY8910_write_port_2_msb_w    = AY8910_write_port_msb_w<2>;

inline constexpr read8_handler   AY8910_read_port_3_r         = AY8910_read_port_r<3>;
inline constexpr read16_handler  AY8910_read_port_3_lsb_r     = AY8910_read_port_lsb_r<3>;
inline constexpr read16_handler  AY8910_read_port_3_msb_r     = AY8910_read_port_msb_r<3>;
inline constexpr write8_handler  AY8910_control_port_3_w      = AY8910_control_port_w<3>;
inline constexpr write16_handler AY8910_control_port_3_lsb_w  = AY8910_control_port_lsb_w<3>;
inline constexpr write16_handler AY8910_control_port_3_msb_w  = AY8910_control_port_msb_w<3>;
inline constexpr write8_handler  AY8910_write_port_3_w        = AY8910_write_port_w<3>;
inline constexpr write16_handler AY8910_write_port_3_lsb_w    = AY8910_write_port_lsb_w<3>;
inline constexpr write16_handler AY8910_write_port_3_msb_w    = AY8910_write_port_msb_w<3>;

inline constexpr read8_handler   AY8910_read_port_4_r         = AY8910_read_port_r<4>;
inline constexpr read16_handler  AY8910_read_port_4_lsb_r     = AY8910_read_port_lsb_r<4>;
inline constexpr read16_handler  AY8910_read_port_4_msb_r     = AY8910_read_port_msb_r<4>;
inline constexpr write8_handler  AY8910_control_port_4_w      = AY8910_control_port_w<4>;
inline constexpr write16_handler AY8910_control_port_4_lsb_w  = AY8910_control_port_lsb_w<4>;
inline constexpr write16_handler AY8910_control_port_4_msb_w  = AY8910_control_port_msb_w<4>;
inline constexpr write8_handler  AY8910_write_port_4_w        = AY8910_write_port_w<4>;
inline constexpr write16_handler AY8910_write_port_4_lsb_w    = AY8910_write_port_lsb_w<4>;
inline constexpr write16_handler AY8910_write_port_4_msb_w    = AY8910_write_port_msb_w<4>;
// clang-format on
