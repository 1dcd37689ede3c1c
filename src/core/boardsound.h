// The sound-chip list of a board record: which kinds of sound chip exist and
// one entry per chip kind a board carries.
#pragma once
#include <cstdint>

inline constexpr int MAX_SOUND = 5;

// Sound types of BoardSound.sound_type; each is the index of its row in
// sound_interface.
inline constexpr int SOUND_NONE     = 0;
inline constexpr int SOUND_AY8910   = 1;
inline constexpr int SOUND_YM2151   = 2;
inline constexpr int SOUND_YM2610   = 3;
inline constexpr int SOUND_YM2610B  = 4;
inline constexpr int SOUND_ADPCM    = 5;
inline constexpr int SOUND_OKIM6295 = 6;
inline constexpr int SOUND_QSOUND   = 7;
inline constexpr int SOUND_COUNT    = 8;

// Every chip record starts with 32-bit words that the count and clock queries
// read: the chip (or voice) count in word 0 and the clock or sample rate in
// word 1; the QSound record has no count and keeps its clock in word 0.
struct BoardSound {
    int32_t sound_type;            // SOUND_*; SOUND_NONE ends the list
    const void *sound_interface;   // the chip's own record
};
