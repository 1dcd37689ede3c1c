// The mixer: the sound system's 16 output channels. Each frame it resamples
// every channel (a stream's frame or a stored sample) to the output rate,
// scales it by level, volume and gain, adds it into one accumulator ring
// (mono) or two (stereo), clips the frame and hands it to the platform layer.
#pragma once
#include <cstdint>

#include "sound/filter.h"
#include "sound/sndintrf.h"

inline constexpr int MIXER_MAX_CHANNELS = 16;
inline constexpr int MIXER_RING_SIZE = 8192;   // samples per accumulator ring
inline constexpr int MIXER_RING_MASK = MIXER_RING_SIZE - 1;
inline constexpr int MIXER_FIR_ORDER = 31;     // taps asked for when resampling

// The mixing level word: level in bits 0-7 (above 100 a 0-255 level, scaled
// by 25/255), pan in bits 8-9, gain (a factor of 2 to its power) in bits 10-11.
// A stereo chip packs the left output's word in bits 0-15, the right's in 16-31.
inline constexpr int MIXER_PAN_CENTER = 0;
inline constexpr int MIXER_PAN_LEFT   = 1;
inline constexpr int MIXER_PAN_RIGHT  = 2;

struct MixerChannel {
    char label[40];               // display name; empty while unallocated
    int volume_left;              // 0-100
    int volume_right;             // 0-100
    int gain_shift;               // 0-3
    int pan_mode;                 // MIXER_PAN_*
    int level;                    // 0-100; 255 while unallocated
    int level_default;            // the board's level; 255 while unallocated
    int level_saved;              // from the settings file
    int level_default_saved;      // the default the settings file was written with
    int mixed_count;              // outputs mixed from the start of the current frame
    int step_carry;               // unfiltered position: 16-bit fraction, whole samples to skip above
    int phase_count;              // filtered resampling phase
    int rate_step;                // source samples per output sample, 16.16
    unsigned source_rate;
    unsigned output_rate;
    unsigned built_lowpass;       // low-pass the filter was built for (0 automatic)
    FirFilter *fir;               // resampling low-pass, or null
    FirState *fir_history_left;   // left (or mono) side
    FirState *fir_history_right;
    int history_reset_pending;    // clear both histories before the next sound
    int cutoff_request;           // mixer_set_lowpass_frequency (0 automatic)
    int streamed;                 // fed by a stream
    int sample_active;
    int sample_loops;
    int sample_16bit;             // else signed 8-bit
    const void *sample_first;
    const void *sample_limit;     // one past the last byte
    const void *sample_next;      // next source sample
};

// ---- life cycle (the sound interface calls these) ----------------------------------------
int mixer_start();                // always 0
void mixer_stop();
void mixer_frame_update();

// ---- channels ---------------------------------------------------------------------------
// More channels than exist is a table fault: logged, and the process ends.
int mixer_allocate_channels(int count, const int *level_words);
int mixer_allocate_channel(int level_word);
void mixer_set_name(int channel, const char *name);
const char *mixer_get_name(int channel);     // null while unallocated
void mixer_set_volume(int channel, int volume);
void mixer_set_stereo_volume(int channel, int left, int right);
void mixer_set_mixing_level(int channel, int level);
int mixer_get_mixing_level(int channel);
int mixer_get_default_mixing_level(int channel);
void mixer_set_lowpass_frequency(int channel, int frequency);
void mixer_sound_enable_global_w(int enable);

// ---- stored samples ---------------------------------------------------------------------
void mixer_play_sample(int channel, const int8_t *data, int length, int frequency, int loop);
void mixer_play_sample_16(int channel, const int16_t *data, int length, int frequency, int loop);
void mixer_stop_sample(int channel);
int mixer_is_sample_playing(int channel);
void mixer_set_sample_frequency(int channel, int frequency);

// ---- streams ----------------------------------------------------------------------------
// One frame of a stream's samples; length in bytes.
void mixer_play_streamed_sample_16(int channel, const int16_t *data, int length, int frequency);
// Source samples at frequency needed to finish the channel's frame.
int mixer_need_samples_this_frame(int channel, int frequency);
int mixer_samples_this_frame();

// ---- inspection, for the user interface and tests ------------------------------------------
const MixerChannel *mixer_channel(int channel);  // null outside 0-15
