// What the emulation core needs of the sound system: the board's chip list
// and the start/stop/update/reset cycle.
#pragma once
#include <cstdint>

struct FakeFileHandle;

inline constexpr int MAX_SOUND = 5;

// Sound types of BoardSound.sound_type; the sound system adds the chip types.
inline constexpr int SOUND_NONE = 0;

struct BoardSound {
    int32_t sound_type;            // SOUND_*; SOUND_NONE ends the list
    const void *sound_interface;   // the chip's own record
};

int sound_start();                 // 0 on success
void sound_stop();
void sound_update();               // once per frame
void sound_reset();                // at every machine reset

void mixer_read_config(FakeFileHandle *file);
void mixer_write_config(FakeFileHandle *file);
