// The sound output's state, for the frame output and the tests: the stream,
// the ring the voices loop over and the samples asked of the mixer.
#pragma once
#include <cstdint>

#include "base/ticker.h"
#include "osd/pc/audio_seal.h"

struct SoundOutput {
    int stream_playing;
    const int16_t *stream_frame;   // the mixer's last frame, kept until the next
    int stream_frame_samples;      // samples per channel in it
    int stream_stereo;
    seal_voice stream_voice[2];    // mono or left, right
    seal_wave *stream_wave[2];     // null: voice not in use
    int ring_length;               // samples per channel
    int ring_write_pos;
    double samples_per_frame;
    double samples_carry;
    int samples_next_frame;
    int64_t frames_given;          // frames whose counts were given out
    int voice_rate;                // the rate the voices play at, as opened
    int master_volume_value = 256; // library master volume, 0..256
    int attenuation;               // dB, -32..0
    int stall_logged;              // the stalled-device line was written
};
extern SoundOutput sound_output;

// The ring copy of one frame (part of msdos_update_audio).
void copy_audio_stream();

// How the device menu reads its answer: one key (number 0) or a number
// typed with Enter (number 1); -1 when the console has nothing to give.
// The console by default; tests answer for it.
extern int (*sound_menu_read)(int number);

// The real time the rate measurement and the wait for the play position go
// by: the platform's clock by default; tests give one of their own.
extern TICKER (*sound_ticker)();
