// QSound: sixteen channels of 8-bit signed PCM from a sample ROM, each with
// its bank, start, end, loop, pitch, volume and stereo position, mixed into
// one stereo stream. The sound processor writes a 16-bit data latch as two
// bytes and commits it to a register by number.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "sound/sndintrf.h"

inline constexpr int QSOUND_CHANNELS = 16;
inline constexpr int QSOUND_CLOCK = 4000000;  // the boards' chip clock, Hz
inline constexpr int QSOUND_CLOCKDIV = 166;   // chip clocks per sample at pitch 0x1000

// The record of a board's sound entry; QSound has exactly one chip.
struct QSoundInterface {
    int clock;            // Hz
    int region;           // the sample ROM
    int mixing_level[2];  // levels 0-100 of the left and right outputs
};

struct QSoundChannel {
    int bank;         // ROM bank as a byte offset, (value & 0x7f) << 16
    int address;      // current sample address within the bank
    int pitch;        // phase increment per output sample, 16.16
    int register3;    // stored only
    int loop_length;  // distance from the end back to the loop point; 0 = no loop
    int end;          // end address within the bank
    int volume;
    int pan;          // the pan register as written
    int register9;    // stored only
    int key_on;       // 1 while the channel plays
    int left_gain;    // 0-256
    int right_gain;   // 0-256
    int held_sample;  // the current signed 8-bit sample
    int phase;        // fraction of a sample toward the next, 16.16
};

// Z80 port handlers: data latch high and low byte, register number, status.
void qsound_data_h_w(offs_t offset, data8_t data);
void qsound_data_l_w(offs_t offset, data8_t data);
void qsound_cmd_w(offs_t offset, data8_t data);
data8_t qsound_status_r(offs_t offset);

void qsound_set_command(int reg, int value);
// Stream callback: buffers[0] left, buffers[1] right.
void qsound_update(int param, int16_t **buffers, int length);

// Inspection, for tests and tools.
const QSoundChannel *qsound_channel(int channel);  // null outside 0-15
float qsound_frequency_ratio();
