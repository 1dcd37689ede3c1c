// The YM2610 and YM2610B as a whole: FM (the OPN engine), the six ADPCM-A
// channels, the delta-T unit and the SSG (an AY-3-8910), behind four ports,
// with reset, the timer-overflow entry, the stereo sample loop and save
// states. The YM2610 computes FM channel indexes 1, 2, 4 and 5, the YM2610B
// all six.
#pragma once
#include <cstdint>

#include "sound/fm_opn.h"
#include "sound/ym_deltat.h"

inline constexpr int YM2610_MAX_CHIPS = 2;

// One ADPCM-A channel.
struct AdpcmAChannel {
    uint8_t flag;                 // 1 while playing
    uint8_t end_mask;             // bit set in arrivedFlag at the end; 0 when masked
    uint8_t cur_byte;
    uint32_t cur_addr;            // nibble address
    uint32_t cur_frac;            // 16.16 within the current nibble
    uint32_t step;                // 16.16 nibbles per output sample
    uint32_t start;               // byte addresses
    uint32_t end;
    uint8_t instrument_level;     // 0x1F - IL
    int32_t acc;                  // 12-bit signed accumulator
    int32_t step_index;           // 16 x the step-size index, 0-768
    int32_t out;
    int8_t level_mul;
    uint8_t level_shift;
    int32_t *pan;                 // accumulator the channel adds to
};

struct Ym2610Chip {
    uint8_t regs[512];            // every register written: port 0/1 at 0x000, port 2/3 at 0x100
    OpnCore core;
    OpnChannel channels[6];
    int address1;                 // register latched through port 2
    const uint8_t *adpcma_rom;
    int adpcma_size;
    uint8_t adpcma_total_level;   // 0x3F - TL
    AdpcmAChannel adpcma[6];
    int32_t adpcma_regs[48];
    uint8_t arrivedFlag;          // end flags: bits 0-5 ADPCM-A, bit 7 delta-T
    DeltaTUnit deltat;
    int ssg;                      // the SSG's AY-3-8910 record
    uint8_t playing_logged;       // bit 0 channel index 0, bit 1 index 3 (YM2610 only)
};

// The chips, null when none exist.
extern Ym2610Chip *ym2610_chips;
// Pan accumulators of the sample being computed: 1 right, 2 left, 3 both, 0 neither.
extern int32_t adpcma_mix[4];
extern int32_t deltat_mix[4];

// ---- chip ---------------------------------------------------------------------------------
int YM2610_init(int num, int clock, int rate, void **adpcma_rom, int *adpcma_size, void **deltat_rom,
                int *deltat_size, opn_timer_handler timer_handler, opn_irq_handler irq_handler);
void YM2610_shutdown();
void YM2610_reset_chip(int chip);
int YM2610_write(int chip, int port, int value);
int YM2610_read(int chip, int port);
int YM2610_timer_over(int chip, int timer);
void YM2610_update_one(int chip, int16_t **buffers, int length);
void YM2610B_update_one(int chip, int16_t **buffers, int length);
void YM2610_postload();
void YM2610_state_save_register();

// ---- ADPCM-A unit (adpcma.cpp) ----------------------------------------------------------------
void YM2610_adpcma_write(Ym2610Chip *chip, int r, int v);
void adpcma_build_decode_table();
void adpcma_reset(Ym2610Chip *chip);
// One output sample of one channel into its pan accumulator.
void adpcma_calc_channel(Ym2610Chip *chip, AdpcmAChannel &ch);
void adpcma_state_save_register(Ym2610Chip *chip, int instance);
// The ADPCM-A part of a state load: level, pan, addresses, steps and end masks.
void adpcma_postload(Ym2610Chip *chip);
