// The delta-T ADPCM unit (ADPCM-B) of the YM2610: one channel of 4-bit
// adaptive delta samples from its own ROM at a rate set by delta-N, with level,
// pan, repeat and an end flag, interpolated linearly at the output rate.
#pragma once
#include <cstdint>

struct DeltaTUnit {
    uint8_t *memory;              // the sample ROM; null without one
    int memory_size;
    double rate_ratio;            // the chip's clock / rate / 144
    int32_t *output_base;         // the chip's four pan accumulators
    int level_range;              // 0x800000
    uint8_t reg[16];
    uint8_t portstate;            // bit 7 playing, bit 4 repeat; 0 stopped
    int block_shift;              // address shift, 8
    uint8_t cur_byte;
    uint32_t cur_addr;            // nibble address, 25 bits
    uint32_t cur_frac;            // 16.16 within the current nibble
    uint32_t step;                // 16.16 nibbles per output sample
    uint32_t start;               // byte addresses
    uint32_t end;
    int delta;                    // delta-N
    int volume;                   // 0-255
    int32_t *pan;                 // accumulator the unit adds to
    int32_t acc;                  // decoded value
    int32_t adpcmd;               // adaptive step size, 127..24576
    int32_t adpcml;               // interpolated output scaled by volume
    int volume_step;
    int32_t next_leveling;        // interpolation target
    int32_t resample_step;        // adpcml increment per output sample
    uint8_t end_mask;             // end-flag bit set in *arrived_flag, 0 when masked
    uint8_t *arrived_flag;
};

void YM_DELTAT_ADPCM_write(DeltaTUnit *unit, int r, int v);
void YM_DELTAT_ADPCM_reset(DeltaTUnit *unit, int pan);
void YM_DELTAT_postload(DeltaTUnit *unit, const uint8_t *regs);
void YM_DELTAT_state_save_register(const char *module, int instance, DeltaTUnit *unit);
// One output sample into the unit's pan accumulator.
void YM_DELTAT_ADPCM_calc(DeltaTUnit *unit);
