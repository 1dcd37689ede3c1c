// Stream buffers per mixer channel, their intra-frame updates and the frame
// end that fills them, applies the optional RC low-pass and passes them on.
#include "sound/streams.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/driver.h"
#include "core/scheduling/timer.h"
#include "sound/mixer.h"
#include "sound/sndintrf.h"

namespace {

StreamChannel streams[MIXER_MAX_CHANNELS];

StreamChannel *stream_at(int channel)
{
    return channel >= 0 && channel < MIXER_MAX_CHANNELS ? &streams[channel] : nullptr;
}

int microseconds_per_sample(int rate) { return rate > 0 ? 1000000 / rate : 0; }

// Samples an output needs for the whole frame, never more than its buffer holds.
int need_of(int channel)
{
    return std::clamp(mixer_need_samples_this_frame(channel, streams[channel].sample_rate), 0,
                      STREAM_BUFFER_SAMPLES);
}

bool new_buffer(StreamChannel &s)
{
    s.buffer = new (std::nothrow) int16_t[STREAM_BUFFER_SAMPLES]();
    return s.buffer != nullptr;
}

// Generates n samples of the stream whose first channel is channel, each
// output at its own position.
void generate(int channel, int n)
{
    StreamChannel &first = streams[channel];
    if (first.joined > 1) {
        int16_t *buffers[MIXER_MAX_CHANNELS];
        for (int i = 0; i < first.joined; i++)
            buffers[i] = streams[channel + i].buffer + streams[channel + i].buffer_pos;
        if (first.callback_multi)
            first.callback_multi(first.param, buffers, n);
        for (int i = 0; i < first.joined; i++)
            streams[channel + i].buffer_pos += n;
    } else {
        if (first.callback)
            first.callback(first.param, first.buffer + first.buffer_pos, n);
        first.buffer_pos += n;
    }
}

// The RC low-pass of one output over its first count samples.
void apply_rc_filter(StreamChannel &s, int count)
{
    if (s.C == 0 || count <= 0)
        return;
    const int64_t sum = int64_t(s.R1) + s.R2 + s.R3;
    const double r = sum ? double(int64_t(s.R1) * (int64_t(s.R2) + s.R3) / sum) : 0;
    const float capacitance = float(s.C * 1e-12);
    const double rc = r * capacitance;
    const int k = rc > 0 && s.sample_rate > 0 ? int(std::exp(-1 / rc / s.sample_rate) * 65536) : 0;
    int previous = s.filter_memory;
    for (int i = 0; i < count; i++) {
        const int x = s.buffer[i];
        previous = int16_t(x + int((int64_t(previous) - x) * k / 65536));
        s.buffer[i] = int16_t(previous);
    }
    s.filter_memory = previous;
}

// Tells the mixer at once that the channel is a stream's, with an empty
// frame: it then never counts the channel forward itself, and the first
// frame lands at the start even when a level changes before it.
void mark_streamed(int channel)
{
    mixer_play_streamed_sample_16(channel, streams[channel].buffer, 0, streams[channel].sample_rate);
}

}  // namespace

int streams_start()
{
    for (StreamChannel &s : streams) {
        delete[] s.buffer;
        s = StreamChannel{};
        s.joined = 1;
    }
    return 0;
}

void streams_stop()
{
    for (StreamChannel &s : streams) {
        delete[] s.buffer;
        s.buffer = nullptr;
    }
}

int stream_init(const char *name, int level_word, int sample_rate, int param, stream_callback callback)
{
    const int channel = mixer_allocate_channel(level_word);
    mixer_set_name(channel, name);
    StreamChannel &s = streams[channel];
    delete[] s.buffer;
    s = StreamChannel{};
    if (!new_buffer(s))
        return -1;
    s.joined = 1;
    s.sample_rate = sample_rate;
    s.sample_length = microseconds_per_sample(sample_rate);
    s.param = param;
    s.callback = callback;
    mark_streamed(channel);
    return channel;
}

int stream_init_multi(int count, const char **names, const int *level_words, int sample_rate, int param,
                      stream_callback_multi callback)
{
    const int channel = mixer_allocate_channels(count, level_words);
    for (int i = 0; i < count; i++) {
        mixer_set_name(channel + i, names ? names[i] : nullptr);
        StreamChannel &s = streams[channel + i];
        delete[] s.buffer;
        s = StreamChannel{};
        s.joined = 1;
        if (!new_buffer(s))
            return -1;
        s.sample_rate = sample_rate;
        s.sample_length = microseconds_per_sample(sample_rate);
    }
    if (count > 0) {
        StreamChannel &first = streams[channel];
        first.joined = count;
        first.param = param;
        first.callback_multi = callback;
    }
    for (int i = 0; i < count; i++)
        mark_streamed(channel + i);
    return channel;
}

void stream_update(int channel, int min_interval)
{
    const StreamChannel *s = stream_at(channel);
    if (Machine->sample_rate == 0 || !s || !s->buffer || !(s->callback || s->callback_multi))
        return;
    const int due = sound_frame_position(need_of(channel));
    const int n = due - s->buffer_pos;
    if (n > 0 && int64_t(n) * s->sample_length > min_interval)
        generate(channel, n);
}

void set_RC_filter(int channel, int R1, int R2, int R3, int C)
{
    if (StreamChannel *s = stream_at(channel)) {
        s->R1 = R1;
        s->R2 = R2;
        s->R3 = R3;
        s->C = C;
    }
}

void streams_frame_update()
{
    if (Machine->sample_rate == 0)
        return;
    for (int channel = 0; channel < MIXER_MAX_CHANNELS;) {
        StreamChannel &first = streams[channel];
        const int outputs = std::clamp(first.joined, 1, MIXER_MAX_CHANNELS - channel);
        if (first.buffer) {
            const int need = need_of(channel);
            const int n = need - first.buffer_pos;
            if (n > 0)
                generate(channel, n);
            // The whole frame is filtered, also what was generated before
            // the frame end.
            for (int i = 0; i < outputs; i++) {
                StreamChannel &s = streams[channel + i];
                s.buffer_pos = 0;
                if (s.buffer)
                    apply_rc_filter(s, need);
            }
        }
        channel += outputs;
    }
    for (int channel = 0; channel < MIXER_MAX_CHANNELS;) {
        const StreamChannel &first = streams[channel];
        const int outputs = std::clamp(first.joined, 1, MIXER_MAX_CHANNELS - channel);
        if (first.buffer) {
            for (int i = 0; i < outputs; i++) {
                const StreamChannel &s = streams[channel + i];
                if (s.buffer)
                    mixer_play_streamed_sample_16(channel + i, s.buffer, 2 * need_of(channel + i), first.sample_rate);
            }
        }
        channel += outputs;
    }
}

const StreamChannel *stream_channel(int channel) { return stream_at(channel); }

// ---- the frame clock ----------------------------------------------------------------------

namespace {

TimerEntry *frame_clock;  // absent while sound is stopped; only its elapsed time is read
double frame_rate;

}  // namespace

void sound_frame_clock_start(double frames_per_second)
{
    frame_rate = frames_per_second;
    frame_clock = timer_set(TIMER_NEVER, 0, nullptr);
}

void sound_frame_clock_restart() { timer_reset(frame_clock, TIMER_NEVER); }

void sound_frame_clock_stop()
{
    timer_remove(frame_clock);
    frame_clock = nullptr;
}

int sound_frame_position(int value)
{
    const double t = timer_timeelapsed(frame_clock);
    const double r = t * double(value) * frame_rate;
    // Bounded as a double first: a long slice may give a product beyond int.
    const double lo = value < 0 ? value : 0;
    const double hi = value < 0 ? 0 : value;
    return int(r < lo ? lo : r > hi ? hi : r);
}
