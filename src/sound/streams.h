// Sound streams: a chip's generator callback called so that each frame's
// buffer is filled in step with emulated time. A chip brings its stream up to
// date before every write that changes its sound; the frame end generates the
// rest and hands every buffer to the mixer. A stream has one output or several
// generated together (a joined stream); each output is one mixer channel, and
// a stream is known by the number of its first channel.
#pragma once
#include <cstdint>

inline constexpr int STREAM_BUFFER_SAMPLES = 16384;

using stream_callback = void (*)(int param, int16_t *buffer, int length);
using stream_callback_multi = void (*)(int param, int16_t **buffers, int length);

struct StreamChannel {
    int joined;                        // at a stream's first channel its outputs, else 1
    int16_t *buffer;                   // the frame's samples; null without a stream
    int sample_rate;                   // Hz
    int buffer_pos;                    // samples generated so far this frame
    int sample_length;                 // microseconds per sample
    int param;                         // handed to the callback
    stream_callback callback;          // a single stream's generator
    stream_callback_multi callback_multi;  // a joined stream's, one buffer per output
    int filter_memory;                 // the RC low-pass's last output of the previous frame
    int R1, R2, R3;                    // RC low-pass resistances, ohms
    int C;                             // capacitance in picofarads; 0 turns the low-pass off
};

int streams_start();                   // always 0
void streams_stop();
void streams_frame_update();           // end of frame, before the mixer's

// The mixer channel of the new stream, or -1 when its buffer cannot be had.
int stream_init(const char *name, int level_word, int sample_rate, int param, stream_callback callback);
int stream_init_multi(int count, const char **names, const int *level_words, int sample_rate, int param,
                      stream_callback_multi callback);
// Generates the samples due up to now; min_interval in microseconds.
void stream_update(int channel, int min_interval);
void set_RC_filter(int channel, int R1, int R2, int R3, int C);

// The stream record of a mixer channel, for inspection; null outside 0-15.
const StreamChannel *stream_channel(int channel);

// ---- the frame clock: emulated time since the last frame end -----------------------------
// sound_start starts it with the board's frame rate, sound_update restarts it
// after the streams and the mixer have finished the frame, sound_stop stops it.
void sound_frame_clock_start(double frames_per_second);
void sound_frame_clock_restart();
void sound_frame_clock_stop();
// The part of a value-sample frame that emulated time has reached since the
// last frame end, never beyond the whole frame.
int sound_frame_position(int value);
