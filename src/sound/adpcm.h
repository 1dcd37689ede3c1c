// ADPCM voices: up to eight 4-bit ADPCM decoders, each a stream that decodes
// nibbles of a sample ROM at the chip's rate and interpolates them to the
// output rate; and the OKIM6295, whose command port drives four voices per chip.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "sound/sndintrf.h"

inline constexpr int ADPCM_MAX_VOICES = 8;
inline constexpr int OKIM6295_MAX_CHIPS = 2;
inline constexpr int OKIM6295_VOICES = 4;     // voices per chip
inline constexpr int ADPCM_STEPS = 49;        // step sizes of the decoder
inline constexpr int ADPCM_FRAC_BITS = 14;    // fraction bits of source_step and source_pos
inline constexpr int ADPCM_MAX_DECODE = 10000; // decoded samples per stream update

// The records of a board's sound entries.
struct ADPCMInterface {
    int num;                                 // voices
    int frequency;                           // sample rate of every voice, Hz
    int region;                              // sample ROM
    int mixing_level[ADPCM_MAX_VOICES];      // one level word per voice
};

struct OKIM6295Interface {
    int num;                                 // chips, 1 or 2
    int frequency[OKIM6295_MAX_CHIPS];       // each chip's sample rate, Hz
    int region[OKIM6295_MAX_CHIPS];          // each chip's sample ROM
    int mixing_level[OKIM6295_MAX_CHIPS];    // each chip's level word
};

struct ADPCMVoice {
    int stream;                // the voice's stream (mixer channel)
    uint8_t playing;           // the voice is decoding
    const uint8_t *rom_start;  // the sample ROM of the voice's chip; null without one
    uint32_t rom_length;       // its bytes: reads beyond them give 0
    uint32_t data;             // first byte of the sample being played, from rom_start
    int32_t sample;            // next nibble from data, the high nibble of a byte first
    int32_t count;             // last nibble to play
    int32_t signal;            // decoder output, -2048..2047
    int32_t step;              // step index 0-48
    int32_t volume;            // output scale, 256 = unity
    int16_t last_sample;       // the earlier of the two samples being interpolated
    int16_t curr_sample;       // the later one
    uint32_t source_step;      // chip rate / output rate, 14 fraction bits
    uint32_t source_pos;       // position between last_sample and curr_sample
    int frequency;             // the chip's rate, Hz: not in a state, source_step is made from it
};

struct ADPCMTables {
    int step_sizes[ADPCM_STEPS];
    int nibble_deltas[ADPCM_STEPS][16];
    int attenuation_steps[16];
};

// ---- the decoder tables ---------------------------------------------------------------
void adpcm_compute_tables();
const ADPCMTables &adpcm_tables();

// ---- voices -----------------------------------------------------------------------------
// The voice record, for inspection; null outside the started voices.
const ADPCMVoice *adpcm_voice(int voice);
// Stream callback: length samples of the voice.
void adpcm_update(int voice, int16_t *buffer, int length);

// Plain voices (SOUND_ADPCM), triggered by program calls.
void ADPCM_trigger(int voice, int offset, int count);
void ADPCM_setvol(int voice, int volume);
void ADPCM_stop(int voice);
int ADPCM_playing(int voice);

// ---- OKIM6295 ---------------------------------------------------------------------------
void OKIM6295_data_w(int chip, int data);
int OKIM6295_status_r(int chip);
void OKIM6295_set_bank_base(int chip, int base);
void OKIM6295_set_frequency(int chip, int frequency);

// Memory-map handlers.
data8_t OKIM6295_status_0_r(offs_t offset);
data8_t OKIM6295_status_1_r(offs_t offset);
data16_t OKIM6295_status_0_lsb_r(offs_t offset, data16_t mem_mask);
data16_t OKIM6295_status_1_lsb_r(offs_t offset, data16_t mem_mask);
data16_t OKIM6295_status_0_msb_r(offs_t offset, data16_t mem_mask);
data16_t OKIM6295_status_1_msb_r(offs_t offset, data16_t mem_mask);
void OKIM6295_data_0_w(offs_t offset, data8_t data);
void OKIM6295_data_1_w(offs_t offset, data8_t data);
void OKIM6295_data_0_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
void OKIM6295_data_1_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
void OKIM6295_data_0_msb_w(offs_t offset, data16_t data, data16_t mem_mask);
void OKIM6295_data_1_msb_w(offs_t offset, data16_t data, data16_t mem_mask);
