// The mixer's channels, resampling and frame output. Every channel keeps a
// count of the outputs already mixed into the current frame, so a change of
// level, frequency or sample lands at the point of the frame that emulated
// time has reached (sound_frame_position).
#include "sound/mixer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/errorlog.h"
#include "base/fileio.h"
#include "base/options.h"
#include "core/driver.h"
#include "osd/osdepend.h"
#include "sound/streams.h"

namespace {

constexpr int FRAME_MAX = MIXER_RING_SIZE - 1;  // a frame must hold fewer samples than a ring
constexpr unsigned FLUSH_SAMPLES = 31;           // zeros that ring the filter history out

// The mixer's state: the channels, the levels a settings file gave, and the
// output ring with the frame being built.
struct MixerState {
    MixerChannel channels[MIXER_MAX_CHANNELS];
    int next_free_channel;
    int mixer_sound_enabled;
    int stereo_output;

    uint8_t saved_levels[MIXER_MAX_CHANNELS];
    uint8_t saved_default_levels[MIXER_MAX_CHANNELS];
    bool saved_levels_stale;

    int ring_start;
    int32_t ring_left[MIXER_RING_SIZE];
    int32_t ring_right[MIXER_RING_SIZE];
    int16_t frame_out[2 * MIXER_RING_SIZE];
    int samples_this_frame;
};
MixerState ms;

// Before the first start every channel reads as unallocated, and no level is
// known from a settings file.
const bool initialised = [] {
    for (int i = 0; i < MIXER_MAX_CHANNELS; i++) {
        ms.channels[i].level = ms.channels[i].level_default = 255;
        ms.saved_levels[i] = ms.saved_default_levels[i] = 255;
    }
    return true;
}();

MixerChannel *channel_at(int channel)
{
    return channel >= 0 && channel < MIXER_MAX_CHANNELS ? &ms.channels[channel] : nullptr;
}

int clamp_percent(int v) { return std::clamp(v, 0, 100); }

// The level of a level word: 0-100, or a 0-255 level scaled to 0-25.
int level_of_word(int word)
{
    const int level = word & 0xff;
    return level > 100 ? level * 25 / 255 : level;
}

int frame_count_of(int count) { return std::clamp(count, 0, FRAME_MAX); }

struct Volumes {
    int left;
    int right;
};

// 256 is unity: level 100 at volume 100 and no gain.
Volumes channel_volumes(const MixerChannel &ch)
{
    if (!ms.mixer_sound_enabled)
        return {0, 0};
    const unsigned level = unsigned(ch.level);
    const unsigned gain = unsigned(ch.gain_shift);
    return {int(((level * unsigned(ch.volume_left)) << 8 << gain) / 10000),
            int(((level * unsigned(ch.volume_right)) << 8 << gain) / 10000)};
}

// A 16-bit sample is scaled down by 256, an 8-bit one is not: both reach
// 16-bit full scale at unity volume.
template <typename T>
int32_t scale_plain(T s, int v)
{
    if constexpr (sizeof(T) == 2)
        return (int32_t(s) * v) >> 8;
    else
        return int32_t(s) * v;
}

template <typename T>
int32_t scale_filtered(T s, int v)
{
    if constexpr (sizeof(T) == 2)
        return int32_t(s) * v / 256;
    else
        return int32_t(s) * v;
}

// Resamples source samples [pos, len) of src into one ring, producing at most
// max_out outputs from the channel's current position; advances pos past what
// it consumed and returns the outputs produced.
template <typename T>
int resample(MixerChannel &ch, FirState *state, int volume, int32_t *ring, int max_out, const T *src, unsigned &pos,
             unsigned len)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2, "samples are 8 or 16 bits");
    unsigned out = unsigned(ms.ring_start + ch.mixed_count) & MIXER_RING_MASK;
    const int room = std::max(max_out, 0);
    int produced = 0;

    if (!ch.fir || !state) {
        if (ch.source_rate == ch.output_rate) {
            int n = int(std::min<unsigned>(len - std::min(pos, len), unsigned(room)));
            produced = n;
            // Straight runs between the wraps of the ring.
            while (n > 0) {
                const int run = std::min(n, int(MIXER_RING_SIZE - out));
                int32_t *dst = ring + out;
                const T *s = src + pos;
                for (int i = 0; i < run; i++)
                    dst[i] += scale_plain(s[i], volume);
                pos += unsigned(run);
                out = (out + unsigned(run)) & MIXER_RING_MASK;
                n -= run;
            }
            return produced;
        }
        int64_t k = ch.step_carry;
        int64_t p = int64_t(pos) + (k >> 16);
        k &= 0xffff;
        while (p < int64_t(len) && produced < room) {
            ring[out] += scale_plain(src[p], volume);
            out = (out + 1) & MIXER_RING_MASK;
            produced++;
            k += ch.rate_step;
            p += k >> 16;
            k &= 0xffff;
        }
        // What ran past the end is skipped at the start of the next block.
        if (p > int64_t(len)) {
            k += (p - int64_t(len)) << 16;
            p = len;
        }
        pos = unsigned(p);
        ch.step_carry = int(std::min<int64_t>(k, INT_MAX));
        return produced;
    }

    int phase = ch.phase_count;
    const int source_rate = int(ch.source_rate);
    const int output_rate = int(ch.output_rate);
    if (ch.source_rate < ch.output_rate) {
        // Every output pushes one input: a source sample is held for as
        // many outputs as the rates require.
        while (pos < len && produced < room) {
            filter_insert(ch.fir, state, scale_filtered(src[pos], volume));
            phase += source_rate;
            if (phase > 0) {
                phase -= output_rate;
                pos++;
            }
            ring[out] += filter_compute(ch.fir, state);
            out = (out + 1) & MIXER_RING_MASK;
            produced++;
        }
    } else {
        while (pos < len && produced < room) {
            filter_insert(ch.fir, state, scale_filtered(src[pos], volume));
            pos++;
            phase -= output_rate;
            if (phase < 0) {
                phase += source_rate;
                ring[out] += filter_compute(ch.fir, state);
                out = (out + 1) & MIXER_RING_MASK;
                produced++;
            }
        }
    }
    ch.phase_count = phase;
    return produced;
}

// Mono output, or a left-panned channel: the left ring only. Right-panned in
// stereo: the right ring only. Centred in stereo: both, from the same start.
template <typename T>
int resample_by_pan(MixerChannel &ch, Volumes v, int max_out, const T *src, unsigned &pos, unsigned len)
{
    if (!ms.stereo_output || ch.pan_mode == MIXER_PAN_LEFT)
        return resample(ch, ch.fir_history_left, v.left, ms.ring_left, max_out, src, pos, len);
    if (ch.pan_mode == MIXER_PAN_RIGHT)
        return resample(ch, ch.fir_history_right, v.right, ms.ring_right, max_out, src, pos, len);
    const int phase = ch.phase_count;
    const int carry = ch.step_carry;
    const unsigned start = pos;
    const int produced = resample(ch, ch.fir_history_left, v.left, ms.ring_left, max_out, src, pos, len);
    ch.phase_count = phase;
    ch.step_carry = carry;
    pos = start;
    resample(ch, ch.fir_history_right, v.right, ms.ring_right, max_out, src, pos, len);
    return produced;
}

unsigned output_rate_now() { return Machine->sample_rate > 0 ? unsigned(Machine->sample_rate) : 0; }

// Prepares the channel for a source rate: the resampling step, and a new
// low-pass when a rate or the requested cut-off changed.
void mixer_channel_resample_set(MixerChannel &ch, int frequency, int lowpass_request, bool restart)
{
    const unsigned from = frequency > 0 ? unsigned(frequency) : 0;
    const unsigned to = output_rate_now();
    const unsigned lowpass = lowpass_request > 0 ? unsigned(lowpass_request) : 0;

    if (restart) {
        ch.phase_count = 0;
        ch.step_carry = 0;
    }
    if (from != ch.source_rate || to != ch.output_rate || lowpass != ch.built_lowpass) {
        filter_free(ch.fir);
        ch.fir = nullptr;
        if (run_options.use_filter && from && to && (from != to || lowpass) && ch.fir_history_left &&
            ch.fir_history_right) {
            // Below half the lower of the two rates, or the requested cut-off.
            unsigned cut = std::min(from, to) / 2;
            if (lowpass && lowpass < cut)
                cut = lowpass;
            const double ratio = double(cut) / double(from < to ? to : from);
            ch.fir = filter_lp_fir_alloc(ratio, MIXER_FIR_ORDER);
        }
    }
    ch.source_rate = from;
    ch.output_rate = to;
    ch.built_lowpass = lowpass;
    // Bounded so that the 16.16 position cannot overflow at absurd ratios.
    const double step = to ? double(from) * 65536.0 / double(to) : 0;
    ch.rate_step = int(std::min(step, double(1 << 30)));

    if (ch.fir && ch.history_reset_pending) {
        ch.history_reset_pending = 0;
        filter_state_reset(ch.fir, ch.fir_history_left);
        filter_state_reset(ch.fir, ch.fir_history_right);
    }
}

// After a sample ends or stops: rings the filter history out at the
// channel's position without counting it, and asks for a clean history.
void mixer_flush(MixerChannel &ch)
{
    static constexpr int8_t silence[FLUSH_SAMPLES] = {};
    ch.history_reset_pending = 1;
    unsigned pos = 0;
    resample_by_pan(ch, Volumes{0, 0}, MIXER_RING_MASK, silence, pos, FLUSH_SAMPLES);
}

// Mixes n outputs of the playing stored sample, looping or ending it.
template <typename T>
void mix_sample(MixerChannel &ch, int n)
{
    const Volumes v = channel_volumes(ch);
    const T *first = static_cast<const T *>(ch.sample_first);
    const unsigned len = unsigned((static_cast<const char *>(ch.sample_limit) -
                                   static_cast<const char *>(ch.sample_first)) / sizeof(T));
    unsigned pos = unsigned((static_cast<const char *>(ch.sample_next) -
                             static_cast<const char *>(ch.sample_first)) / sizeof(T));
    if (len == 0) {
        ch.sample_active = 0;
        return;
    }
    while (n > 0) {
        const int produced = resample_by_pan(ch, v, n, first, pos, len);
        ch.mixed_count += produced;
        n -= produced;
        if (pos >= len) {
            if (!ch.sample_loops) {
                ch.sample_active = 0;
                break;
            }
            pos -= len;
        } else if (produced == 0) {
            break;
        }
    }
    ch.sample_next = first + std::min(pos, len);
}

void mix_playing_sample(MixerChannel &ch, int n)
{
    if (ch.sample_16bit)
        mix_sample<int16_t>(ch, n);
    else
        mix_sample<int8_t>(ch, n);
}

// Brings a stored-sample channel up to the given output count of the frame.
// A silent channel is counted up to it as well, so that a sample started or
// restarted now begins here and not where the channel last played.
void mixer_update_channel(MixerChannel &ch, int target)
{
    if (ch.streamed || ch.mixed_count >= target)
        return;
    if (ch.sample_active) {
        mix_playing_sample(ch, target - ch.mixed_count);
        if (!ch.sample_active)
            mixer_flush(ch);
    }
    ch.mixed_count = target;
}

void update_to_now(MixerChannel &ch) { mixer_update_channel(ch, sound_frame_position(ms.samples_this_frame)); }

void play_sample(int channel, const void *data, int length, int frequency, int loop, int is16)
{
    MixerChannel *ch = channel_at(channel);
    if (!ch || Machine->sample_rate == 0 || ch->streamed || !data)
        return;
    update_to_now(*ch);
    mixer_channel_resample_set(*ch, frequency, ch->cutoff_request, true);
    ch->sample_first = ch->sample_next = data;
    ch->sample_limit = static_cast<const char *>(data) + std::max(length, 0);
    ch->sample_active = 1;
    ch->sample_loops = loop;
    ch->sample_16bit = is16;
}

int16_t clip(int32_t v) { return int16_t(std::clamp(v, int32_t(-32768), int32_t(32767))); }

}  // namespace

// ---- life cycle ------------------------------------------------------------------------

int mixer_start()
{
    for (int i = 0; i < MIXER_MAX_CHANNELS; i++) {
        MixerChannel &ch = ms.channels[i];
        filter_free(ch.fir);
        filter_state_free(ch.fir_history_left);
        filter_state_free(ch.fir_history_right);
        ch = MixerChannel{};
        ch.level = ch.level_default = 255;
        ch.level_saved = ms.saved_levels[i];
        ch.level_default_saved = ms.saved_default_levels[i];
        // Without histories the channel is resampled unfiltered.
        ch.fir_history_left = filter_state_alloc();
        ch.fir_history_right = filter_state_alloc();
        if (!ch.fir_history_left || !ch.fir_history_right)
            errorlog_write("mixer_start: out of memory for the filter of channel %d\n", i);
    }
    ms.next_free_channel = 0;
    ms.stereo_output = Machine->drv && (Machine->drv->sound_attributes & SOUND_SUPPORTS_STEREO) ? 1 : 0;
    ms.ring_start = 0;
    std::fill(std::begin(ms.ring_left), std::end(ms.ring_left), 0);
    std::fill(std::begin(ms.ring_right), std::end(ms.ring_right), 0);
    ms.samples_this_frame = frame_count_of(osd_start_audio_stream(ms.stereo_output));
    ms.mixer_sound_enabled = 1;
    return 0;
}

void mixer_stop()
{
    osd_stop_audio_stream();
    for (MixerChannel &ch : ms.channels) {
        filter_free(ch.fir);
        filter_state_free(ch.fir_history_left);
        filter_state_free(ch.fir_history_right);
        ch.fir = nullptr;
        ch.fir_history_left = ch.fir_history_right = nullptr;
    }
}

void mixer_frame_update()
{
    for (int i = 0; i < ms.next_free_channel; i++) {
        MixerChannel &ch = ms.channels[i];
        if (!ch.streamed && ch.sample_active && ms.samples_this_frame > ch.mixed_count) {
            mix_playing_sample(ch, ms.samples_this_frame - ch.mixed_count);
            if (!ch.sample_active)
                mixer_flush(ch);
        }
        ch.mixed_count = ch.mixed_count > ms.samples_this_frame ? ch.mixed_count - ms.samples_this_frame : 0;
    }

    unsigned at = unsigned(ms.ring_start);
    if (ms.stereo_output) {
        for (int i = 0; i < ms.samples_this_frame; i++) {
            ms.frame_out[2 * i] = clip(ms.ring_left[at]);
            ms.frame_out[2 * i + 1] = clip(ms.ring_right[at]);
            ms.ring_left[at] = ms.ring_right[at] = 0;
            at = (at + 1) & MIXER_RING_MASK;
        }
    } else {
        for (int i = 0; i < ms.samples_this_frame; i++) {
            ms.frame_out[i] = clip(ms.ring_left[at]);
            ms.ring_left[at] = 0;
            at = (at + 1) & MIXER_RING_MASK;
        }
    }
    ms.ring_start = int(at);
    ms.samples_this_frame = frame_count_of(osd_update_audio_stream(ms.frame_out));
}

// ---- channels ---------------------------------------------------------------------------

int mixer_allocate_channels(int count, const int *level_words)
{
    if (count < 0 || ms.next_free_channel + count > MIXER_MAX_CHANNELS) {
        errorlog_write("Too many mixer channels (requested %d, available %d)\n", ms.next_free_channel + count,
                       MIXER_MAX_CHANNELS);
        std::exit(1);
    }
    const int first = ms.next_free_channel;
    for (int i = 0; i < count; i++) {
        const int n = first + i;
        MixerChannel &ch = ms.channels[n];
        const int word = level_words ? level_words[i] : 100;
        ch.level_default = level_of_word(word);
        ch.pan_mode = (word >> 8) & 3;
        ch.gain_shift = (word >> 10) & 3;
        ch.volume_left = ch.volume_right = 100;
        ch.level = ch.level_default;
        // The saved levels hold while every default matches the one they
        // were saved with; the first mismatch returns all to the defaults.
        if (!ms.saved_levels_stale) {
            if (ch.level_default == ch.level_default_saved) {
                ch.level = clamp_percent(ch.level_saved);
            } else {
                ms.saved_levels_stale = true;
                for (int j = 0; j <= n; j++)
                    mixer_set_mixing_level(j, ms.channels[j].level_default);
            }
        }
        mixer_set_name(n, nullptr);
    }
    ms.next_free_channel += count;
    return first;
}

int mixer_allocate_channel(int level_word) { return mixer_allocate_channels(1, &level_word); }

void mixer_set_name(int channel, const char *name)
{
    MixerChannel *ch = channel_at(channel);
    if (!ch)
        return;
    const char *suffix = ch->pan_mode == MIXER_PAN_LEFT ? " (Lt)" : ch->pan_mode == MIXER_PAN_RIGHT ? " (Rt)" : "";
    char base[sizeof ch->label];
    if (name)
        std::snprintf(base, sizeof base, "%s", name);
    else
        std::snprintf(base, sizeof base, "<channel #%d>", channel);
    // A long name is cut so that the pan suffix still fits.
    const int keep = int(sizeof ch->label - 1 - std::strlen(suffix));
    std::snprintf(ch->label, sizeof ch->label, "%.*s%s", keep, base, suffix);
}

const char *mixer_get_name(int channel)
{
    return channel >= 0 && channel < ms.next_free_channel ? ms.channels[channel].label : nullptr;
}

void mixer_set_volume(int channel, int volume)
{
    mixer_set_stereo_volume(channel, volume, volume);
}

void mixer_set_stereo_volume(int channel, int left, int right)
{
    MixerChannel *ch = channel_at(channel);
    if (!ch)
        return;
    update_to_now(*ch);
    ch->volume_left = clamp_percent(left);
    ch->volume_right = clamp_percent(right);
}

void mixer_set_mixing_level(int channel, int level)
{
    MixerChannel *ch = channel_at(channel);
    if (!ch)
        return;
    update_to_now(*ch);
    ch->level = clamp_percent(level);
}

int mixer_get_mixing_level(int channel)
{
    const MixerChannel *ch = channel_at(channel);
    return ch ? ch->level : 0;
}

int mixer_get_default_mixing_level(int channel)
{
    const MixerChannel *ch = channel_at(channel);
    return ch ? ch->level_default : 0;
}

void mixer_set_lowpass_frequency(int channel, int frequency)
{
    if (MixerChannel *ch = channel_at(channel))
        ch->cutoff_request = frequency;
}

void mixer_sound_enable_global_w(int enable)
{
    for (int i = 0; i < ms.next_free_channel; i++)
        update_to_now(ms.channels[i]);
    ms.mixer_sound_enabled = enable;
}

// ---- stored samples ---------------------------------------------------------------------

void mixer_play_sample(int channel, const int8_t *data, int length, int frequency, int loop)
{
    play_sample(channel, data, length, frequency, loop, 0);
}

void mixer_play_sample_16(int channel, const int16_t *data, int length, int frequency, int loop)
{
    play_sample(channel, data, length, frequency, loop, 1);
}

void mixer_stop_sample(int channel)
{
    MixerChannel *ch = channel_at(channel);
    if (!ch)
        return;
    update_to_now(*ch);
    if (ch->sample_active) {
        ch->sample_active = 0;
        mixer_flush(*ch);
    }
}

int mixer_is_sample_playing(int channel)
{
    MixerChannel *ch = channel_at(channel);
    if (!ch)
        return 0;
    if (!ch->streamed)
        update_to_now(*ch);
    return ch->sample_active;
}

void mixer_set_sample_frequency(int channel, int frequency)
{
    MixerChannel *ch = channel_at(channel);
    if (!ch || !ch->sample_active)
        return;
    update_to_now(*ch);
    mixer_channel_resample_set(*ch, frequency, ch->cutoff_request, false);
}

// ---- streams ----------------------------------------------------------------------------

void mixer_play_streamed_sample_16(int channel, const int16_t *data, int length, int frequency)
{
    MixerChannel *ch = channel_at(channel);
    if (!ch || !data || Machine->sample_rate == 0)
        return;
    ch->streamed = 1;
    const Volumes v = channel_volumes(*ch);
    mixer_channel_resample_set(*ch, frequency, ch->cutoff_request, false);
    unsigned pos = 0;
    // Never more than the ring holds beyond what this frame already has.
    const int room = MIXER_RING_MASK - ch->mixed_count;
    ch->mixed_count += resample_by_pan(*ch, v, room, data, pos, unsigned(std::max(length, 0) / 2));
}

int mixer_need_samples_this_frame(int channel, int frequency)
{
    const MixerChannel *ch = channel_at(channel);
    if (!ch || Machine->sample_rate <= 0)
        return 0;
    const uint64_t left = ms.samples_this_frame > ch->mixed_count ? unsigned(ms.samples_this_frame - ch->mixed_count) : 0;
    const uint64_t need = left * unsigned(std::max(frequency, 0)) / unsigned(Machine->sample_rate) + 1;
    return int(std::min<uint64_t>(need, INT_MAX));
}

int mixer_samples_this_frame() { return ms.samples_this_frame; }

const MixerChannel *mixer_channel(int channel) { return channel_at(channel); }

// ---- settings file ----------------------------------------------------------------------

void mixer_read_config(FakeFileHandle *file)
{
    uint8_t defaults[MIXER_MAX_CHANNELS];
    uint8_t levels[MIXER_MAX_CHANNELS];
    std::fill(std::begin(defaults), std::end(defaults), 255);
    std::fill(std::begin(levels), std::end(levels), 255);
    if (file) {
        osd_fread(file, defaults, MIXER_MAX_CHANNELS);
        osd_fread(file, levels, MIXER_MAX_CHANNELS);
    }
    std::copy(std::begin(defaults), std::end(defaults), ms.saved_default_levels);
    std::copy(std::begin(levels), std::end(levels), ms.saved_levels);
    ms.saved_levels_stale = false;
}

void mixer_write_config(FakeFileHandle *file)
{
    uint8_t defaults[MIXER_MAX_CHANNELS];
    uint8_t levels[MIXER_MAX_CHANNELS];
    for (int i = 0; i < MIXER_MAX_CHANNELS; i++) {
        defaults[i] = uint8_t(ms.channels[i].level_default);
        levels[i] = uint8_t(ms.channels[i].level);
    }
    if (!file)
        return;
    osd_fwrite(file, defaults, MIXER_MAX_CHANNELS);
    osd_fwrite(file, levels, MIXER_MAX_CHANNELS);
}
