// The FM engine of Yamaha's OPN family as the YM2610 and YM2610B use it: four
// operators per channel with envelope and phase generators, a log-sine output
// read through a shared level table, eight connection algorithms, LFO AM/PM,
// channel 3's separate frequencies and CSM key-on, and the two timers with
// their status and interrupt logic. Integer work per sample; the chip around
// it (ports, sample loop, mixing) lives in its own files.
#pragma once
#include <cstdint>

// ---- shared tables ------------------------------------------------------------------------
inline constexpr int OPN_LEVEL_TABLE_SIZE = 13 * 2 * 256;  // pairs per 1/256 octave, 13 octaves
inline constexpr int OPN_SINE_SIZE = 1024;
inline constexpr int OPN_ENV_SILENT = 0x3FFFFFF;           // envelope counter of a silent operator
inline constexpr int OPN_ENV_QUIET = 832;                  // attenuations from here on give nothing
inline constexpr int OPN_INSTANT_ATTACK = 0x4000000;       // attack step that reaches full level at once

extern int32_t opn_level_table[OPN_LEVEL_TABLE_SIZE];
extern int32_t opn_sine_table[OPN_SINE_SIZE];
extern int32_t lfo_wave[512];

// The detune data of the OPN: four rows of 32 by key code.
extern const uint8_t opn_detune_data[4 * 32];

// Feature flags of OpnCore::type.
inline constexpr uint8_t OPN_TYPE_SSG = 0x01;
inline constexpr uint8_t OPN_TYPE_LFOPAN = 0x04;
inline constexpr uint8_t OPN_TYPE_6CH = 0x08;
inline constexpr uint8_t OPN_TYPE_ADPCM = 0x20;
inline constexpr uint8_t OPN_TYPE_YM2610 = OPN_TYPE_SSG | OPN_TYPE_LFOPAN | OPN_TYPE_6CH | OPN_TYPE_ADPCM;

// Envelope states.
inline constexpr uint8_t EG_OFF = 0;
inline constexpr uint8_t EG_REL = 1;
inline constexpr uint8_t EG_SUS = 2;
inline constexpr uint8_t EG_DEC = 3;
inline constexpr uint8_t EG_ATT = 4;

// One operator.
struct OpnSlot {
    const int32_t *detune;        // a row of the chip's detune_steps
    int total_level;              // TL << 3
    uint8_t ks_shift;             // 3 - KS
    uint8_t ar_base;              // 32 + 2 AR, 0 when AR is 0
    const int32_t *attack_rates;  // env_rate_steps + ar_base
    const int32_t *decay_rates;
    const int32_t *sustain_rates;
    const int32_t *release_rates;
    uint8_t ssg_eg;               // stored only
    uint8_t ks_value;             // key-scaling offset the steps below were taken at
    int multiple;                 // 2 MUL, 1 when MUL is 0
    uint32_t phase;               // 16.16; bits 16-25 index the sine table
    int phase_step;               // -1 in operator 1 flags the channel for a refresh
    uint8_t eg_state;             // EG_*
    int32_t env_counter;          // 16.16 attenuation, 0 loudest
    int sustain_level;
    int attack_step, decay_step, sustain_step, release_step;
    int32_t tl_latch;             // total level in effect (CSM holds it)
    int key_on;
    int am_mask;                  // all ones when AM is on
    int am_depth;                 // channel am_depth & am_mask
};

// One FM channel; operators in register order 1, 3, 2, 4.
struct OpnChannel {
    OpnSlot operators[4];
    uint8_t algorithm;
    uint8_t feedback_shift;       // FB + 6, 0 without feedback
    int32_t op1_history[2];       // operator 1's two latest outputs, older first
    int32_t *route[4];            // where operators 1, 2, 3, 4 add; operator 1's null in algorithm 5
    int pm_depth;
    int am_depth;
    uint32_t freq_step;
    uint8_t key_code;
};

// Register-order positions of the logical operators.
inline constexpr int OP1 = 0, OP3 = 1, OP2 = 2, OP4 = 3;

using opn_timer_handler = void (*)(int chip, int timer, int count, double seconds_per_count);
using opn_irq_handler = void (*)(int chip, int state);

// Timers, status and interrupt of one chip.
struct OpnState {
    uint8_t index;
    int clock;
    int rate;
    double rate_ratio;            // clock / rate / 144
    double count_seconds;         // seconds per timer count
    double busy_expire;
    uint8_t address;
    uint8_t irq;
    uint8_t irqmask;
    uint8_t status;
    uint32_t mode;                // register 0x27
    uint8_t prescaler;
    uint8_t freq_latch;
    int timer_a;
    int timer_a_count;
    uint8_t timer_b;
    int timer_b_count;
    int32_t detune_steps[8][32];
    int32_t env_rate_steps[128];
    opn_timer_handler timer_handler;
    opn_irq_handler irq_handler;
    uint8_t interval_timers;
};

// The FM part of one chip.
struct OpnCore {
    uint8_t type;
    OpnState state;
    uint32_t ch3_step[3];
    uint8_t ch3_latch;
    uint8_t ch3_code[3];
    OpnChannel *channels;         // six
    int32_t pan[6][2];            // left, right masks
    uint32_t fnum_steps[2048];
    uint32_t lfo_counter;
    uint32_t lfo_step;            // 0: LFO off
    uint32_t lfo_steps[8];
};

// The working values of the sample being computed, shared by every chip.
struct OpnWork {
    int32_t op_in2, op_in3, op_in4;  // modulation inputs of operators 2, 3, 4
    int32_t fm_mix[6];               // each channel's output this sample
    int32_t lfo_am;                  // 0 .. 65536
    int32_t lfo_pm;                  // -32768 .. 32768
};
extern OpnWork opn_work;

// ---- tables -------------------------------------------------------------------------------
void fm_build_tables();                                     // level and sine tables, lfo_wave
void fm_build_rate_tables(OpnState *state, const uint8_t detune_data[128]);
// rate_ratio, count_seconds and the core's frequency and LFO tables from clock and rate.
void opn_set_clock_tables(OpnCore *core);

// ---- registers ----------------------------------------------------------------------------
void fm_write_mode_reg(OpnCore *core, int r, int v);        // 0x21-0x28
void fm_write_channel_reg(OpnCore *core, int r, int v);     // 0x30-0xB6, +0x100 for channels 4-6
void opn_key_on(OpnSlot &op);
void opn_key_off(OpnSlot &op);

// ---- status -------------------------------------------------------------------------------
void opn_status_set(OpnState *st, uint8_t flags);
void opn_status_reset(OpnState *st, uint8_t flags);
void opn_mask_set(OpnState *st, uint8_t mask);

// ---- per sample ---------------------------------------------------------------------------
// New increments for a flagged channel, before a run of samples.
void opn_refresh_channel(OpnCore *core, int ch);
// Refreshes the flagged ones among the listed channels.
void opn_refresh_flagged(OpnCore *core, const int *channels, int count);
// LFO step; with the LFO off lfo_am and lfo_pm are 0.
void opn_lfo_step(OpnCore *core);
// One sample of one channel: envelopes, operator outputs into fm_mix[ch], phase advance.
void opn_channel_sample(OpnCore *core, int ch);
// CSM key-on of channel index 2, on a timer A overflow in CSM mode.
void opn_csm_key_on(OpnCore *core);

// Timer A or B overflow bookkeeping (status and re-arm); timer A also runs
// the CSM key-on. The caller brings its stream up to date first for timer A.
void opn_timer_over(OpnCore *core, int timer);

// ---- save states --------------------------------------------------------------------------
// After a load: every loaded value the engine indexes, shifts or counts with
// kept to what its registers and steps can give (key codes, latches, timer A,
// envelope counters, total levels, operator 1's outputs).
void opn_bound_loaded(OpnCore *core);

// ---- reset --------------------------------------------------------------------------------
// The FM part of a chip reset, after opn_set_clock_tables: timers and status
// cleared, every operator silent and keyed off, pan on both sides, every
// operator and channel register written with 0.
void opn_reset_core(OpnCore *core);
