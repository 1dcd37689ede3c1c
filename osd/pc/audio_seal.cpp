// The audio library's voices and software mixer: voices step through their
// buffers at their own rate and are summed, scaled by voice and master
// volume, into the frames the open device pulls.
#include "osd/pc/audio_seal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/errorlog.h"

// Keeps all voices and the open device in one Library object. Sound is pulled: seal_update calls
// the device's service, which calls seal_mix for as many frames as it wants, and next_sample reads
// them from each wave's device_data, filled by seal_write_sample. The calls build on each other:
// seal_initialize, seal_open_audio, seal_open_voices, then create, prime and start a voice.
// Stopping or destroying something drains the device first, so that published sound is mixed while
// its voice and buffer still exist.
TICKER (*seal_clock)() = ticker;
// Ticks per second of seal_clock. While it is zero, the devices use ticks_per_sec, so a
// replacement clock with another rate must set this too.
TICKER seal_clock_rate;

namespace {

struct Voice {
    bool created;
    bool playing;
    // Borrowed from the caller; seal_destroy_sample clears it in each voice that uses the wave.
    seal_wave *wave;
    uint64_t pos;       // 32.32 fixed point, in samples from the buffer's start
    uint64_t step;      // per output frame
    int rate;
    int volume;         // 0..64
    int panning;        // 0..255
    TICKER started_at;  // clock time of the last start
};

// Indexed by the device number in seal_audio_info, so the order must follow those numbers.
const SealDevice *const devices[SEAL_DEVICE_COUNT] = {
    &seal_silence_device, &seal_allegro_device, &seal_null_device, &seal_wav_device,
};

struct Library {
    bool started;
    const SealDevice *device;   // open device, or null
    int channels;
    int rate;
    int voices_open;
    int master_volume = 256;
    int64_t frames_played;
    int64_t stream_published;   // samples published into the stream voice's buffer
    // Changes whenever stream_published restarts at zero. A reader that keeps its own count, as
    // the WAV writer does, must compare this first and start over when it differs.
    int stream_epoch;           // looping buffers primed
    Voice voice[SEAL_MAX_VOICES];
};
Library lib;

// A handle is the array index plus one, so 0 names no voice. Handles out of range or of destroyed
// voices give null, which the callers report as 1.
Voice *voice_of(seal_voice handle)
{
    if (handle < 1 || handle > SEAL_MAX_VOICES || !lib.voice[handle - 1].created)
        return nullptr;
    return &lib.voice[handle - 1];
}

int bytes_per_sample(const seal_wave *wave) { return (wave->format & SEAL_WAVE_16BITS) ? 2 : 1; }

void set_step(Voice &v)
{
    // A 22050 Hz voice on 44100 Hz output steps by 0x80000000, half a sample per frame. Before any
    // device has set a rate the step is 0 and the voice would stay on one sample; it is worked out
    // again only by priming or a frequency change.
    v.step = lib.rate > 0 ? (uint64_t(uint32_t(v.rate)) << 32) / uint32_t(lib.rate) : 0;
}

// One sample of the voice at its position, 16-bit signed; advances it and
// stops a one-shot voice at the buffer's end.
int next_sample(Voice &v)
{
    const seal_wave *w = v.wave;
    const int bps = bytes_per_sample(w);
    const uint64_t samples = w->length / bps;
    uint64_t index = v.pos >> 32;
    if (w->format & SEAL_WAVE_LOOP) {
        const uint64_t loop_start = w->loop_start / bps;
        // Capped at the buffer's length, so a loop end set too far never reads beyond it. An empty
        // loop stops the voice, which also avoids a modulo by zero.
        const uint64_t loop_end = std::min<uint64_t>(w->loop_end / bps, samples);
        if (loop_end <= loop_start)
            return v.playing = false, 0;
        // The wrap happens before the read, not after the step, so pos can rest past the loop end
        // between calls. With a loop from 0 to 1000, index 1003 becomes 3, and the fraction is
        // kept so the pitch stays even.
        if (index >= loop_end) {
            index = loop_start + (index - loop_start) % (loop_end - loop_start);
            v.pos = (index << 32) | (v.pos & 0xffffffffu);
        }
    } else if (index >= samples) {
        v.playing = false;
        return 0;
    }
    int s;
    if (bps == 2) {
        int16_t value;
        std::memcpy(&value, w->device_data + 2 * index, 2);
        s = value;
    } else {
        // Brings signed 8-bit samples to the 16-bit range: -128 becomes -32768.
        s = int(int8_t(w->device_data[index])) * 256;
    }
    v.pos += v.step;
    return s;
}

// The first created voice that plays a looping buffer, or null.
Voice *stream_voice()
{
    for (Voice &v : lib.voice)
        if (v.created && v.playing && v.wave && (v.wave->format & SEAL_WAVE_LOOP))
            return &v;
    return nullptr;
}

void drain_device()
{
    if (lib.device && lib.device->drain)
        lib.device->drain();
}

int16_t clip(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); }

}  // namespace

// Writes frames * channels interleaved samples. Voices are summed in 32 bits and clipped once at
// the end, so loud voices saturate instead of wrapping round. Each call moves the voices on, so
// the same sound cannot be mixed twice.
void seal_mix(int16_t *out, int frames)
{
    const int channels = lib.channels;
    std::memset(out, 0, size_t(frames) * channels * sizeof *out);
    int32_t acc[2];
    for (int f = 0; f < frames; f++) {
        acc[0] = acc[1] = 0;
        for (Voice &v : lib.voice) {
            if (!v.created || !v.playing || !v.wave || !v.wave->device_data)
                continue;
            // Volume 64 and master 256 are unity.
            const int32_t s = int32_t((int64_t(next_sample(v)) * v.volume * lib.master_volume) >> 14);
            if (channels == 1) {
                acc[0] += s;
            } else {
                // The centre, 128, leaves both sides at full level, and moving away only lowers
                // the far side: 64 gives left 256 and right 128, while 255 gives left 0 and right
                // 256.
                const int left = v.panning <= 128 ? 256 : (255 - v.panning) * 256 / 127;
                const int right = v.panning >= 128 ? 256 : v.panning * 2;
                acc[0] += (s * left) >> 8;
                acc[1] += (s * right) >> 8;
            }
        }
        for (int c = 0; c < channels; c++)
            out[f * channels + c] = clip(acc[c]);
    }
    lib.frames_played += frames;
}

int64_t seal_frames_played() { return lib.frames_played; }

int64_t seal_stream_published() { return lib.stream_published; }
int seal_stream_epoch() { return lib.stream_epoch; }
int seal_output_channels() { return lib.channels; }
int seal_output_rate() { return lib.rate; }

int seal_initialize()
{
    // Drops the whole state without closing a device or freeing samples, so those must be released
    // beforehand.
    lib = Library{};
    lib.started = true;
    return 0;
}

int seal_get_device_count() { return SEAL_DEVICE_COUNT; }

int seal_get_device_caps(int device, seal_device_caps *caps)
{
    if (device < 0 || device >= SEAL_DEVICE_COUNT || !caps)
        return 1;
    std::memset(caps, 0, sizeof *caps);
    std::strncpy(caps->product_name, devices[device]->name, sizeof caps->product_name - 1);
    return 0;
}

namespace {
char open_error[256];
}  // namespace

const char *seal_open_error() { return open_error; }

void seal_set_open_error(const char *reason) { std::snprintf(open_error, sizeof open_error, "%s", reason); }

// Returns 0 on success. The device may change info while opening, and the fall back to silence
// rewrites info->device, so the caller should read info again afterwards. After that fall back
// seal_open_error still holds a text; only the return value tells whether the call failed.
int seal_open_audio(seal_audio_info *info)
{
    open_error[0] = 0;
    const char *refused = !lib.started                                   ? "the audio library is not started"
                          : lib.device                                   ? "a device is open already"
                          : !info || info->device >= SEAL_DEVICE_COUNT   ? "there is no such device"
                          : info->rate == 0                              ? "no sample rate was given"
                                                                         : nullptr;
    if (refused) {
        seal_set_open_error(refused);
        return 1;
    }
    const SealDevice *device = devices[info->device];
    if (device->open(info) != 0) {
        // A reason set by the device itself is more exact and is kept.
        if (!open_error[0])
            seal_set_open_error("the device did not open");
        if (device != &seal_allegro_device)
            return 1;
        // No sound card answered: play on in silence, paced by the clock.
        errorlog_write("seal_open_audio: no digital audio device opened, using silence\n");
        device = &seal_silence_device;
        info->device = SEAL_DEVICE_SILENCE;
        if (device->open(info) != 0)
            return 1;
    }
    lib.device = device;
    // Read only after the open, since a device may have altered the format.
    lib.channels = (info->format & SEAL_FORMAT_STEREO) ? 2 : 1;
    lib.rate = info->rate;
    lib.frames_played = 0;
    return 0;
}

int seal_close_audio()
{
    if (!lib.device)
        return 1;
    // Must come before close, because draining still writes to the device's output.
    drain_device();
    lib.device->close();
    lib.device = nullptr;
    return 0;
}

int seal_open_voices(int count)
{
    if (!lib.device || count < 1 || count > SEAL_MAX_VOICES)
        return 1;
    // Sets only how many voices may exist at once; seal_create_voice makes them.
    lib.voices_open = count;
    return 0;
}

int seal_close_voices()
{
    drain_device();
    for (Voice &v : lib.voice)
        v = Voice{};
    lib.voices_open = 0;
    return 0;
}

int seal_update(int)
{
    if (!lib.device)
        return 1;
    lib.device->service();
    return 0;
}

int seal_set_mixer_value(int control, int value)
{
    if (control != SEAL_MIXER_MASTER_VOLUME)
        return 1;
    lib.master_volume = std::clamp(value, 0, 256);
    return 0;
}

int seal_create_voice(seal_voice *voice)
{
    int in_use = 0;
    for (const Voice &v : lib.voice)
        in_use += v.created;
    if (!voice || in_use >= lib.voices_open)
        return 1;
    for (int i = 0; i < SEAL_MAX_VOICES; i++)
        if (!lib.voice[i].created) {
            lib.voice[i] = Voice{};
            lib.voice[i].created = true;
            lib.voice[i].volume = 64;
            lib.voice[i].panning = 128;
            *voice = i + 1;
            return 0;
        }
    return 1;
}

int seal_destroy_voice(seal_voice voice)
{
    Voice *v = voice_of(voice);
    if (!v)
        return 1;
    drain_device();
    *v = Voice{};
    return 0;
}

int seal_create_sample(seal_wave *wave)
{
    if (!wave || wave->length == 0)
        return 1;
    // The caller fills data, and the mixer reads device_data, so a half-written block is not heard
    // until seal_write_sample copies it. Both start zeroed, which is silence for signed samples.
    wave->data = static_cast<uint8_t *>(std::calloc(wave->length, 1));
    wave->device_data = static_cast<uint8_t *>(std::calloc(wave->length, 1));
    if (!wave->data || !wave->device_data) {
        std::free(wave->data);
        std::free(wave->device_data);
        wave->data = wave->device_data = nullptr;
        return 1;
    }
    return 0;
}

int seal_destroy_sample(seal_wave *wave)
{
    if (!wave)
        return 1;
    drain_device();
    // Detaches the voices before the memory goes, or the mixer would read freed samples.
    for (Voice &v : lib.voice)
        if (v.wave == wave)
            v.wave = nullptr, v.playing = false;
    std::free(wave->data);
    std::free(wave->device_data);
    wave->data = wave->device_data = nullptr;
    return 0;
}

int seal_write_sample(seal_wave *wave, uint32_t offset, uint32_t count)
{
    // Offset and count are in bytes. Subtracting instead of adding avoids overflow: offset 4 with
    // count 0xffffffff would add up to 3 and pass.
    if (!wave || !wave->data || !wave->device_data || offset > wave->length || count > wave->length - offset)
        return 1;
    std::memcpy(wave->device_data + offset, wave->data + offset, count);
    const Voice *stream = stream_voice();
    // Counts only writes to the buffer of the playing stream voice, so anything written before the
    // voice starts is not published. 2048 bytes of 16-bit sound add 1024 samples, counted across
    // all channels of the buffer.
    if (stream && stream->wave == wave)
        lib.stream_published += count / bytes_per_sample(wave);
    return 0;
}

int seal_prime_voice(seal_voice voice, seal_wave *wave)
{
    Voice *v = voice_of(voice);
    if (!v || !wave || !wave->data)
        return 1;
    v->wave = wave;
    v->pos = 0;
    v->rate = wave->rate;
    set_step(*v);
    if (wave->format & SEAL_WAVE_LOOP) {
        drain_device();
        lib.stream_published = 0;
        lib.stream_epoch++;
    }
    return 0;
}

int seal_start_voice(seal_voice voice)
{
    Voice *v = voice_of(voice);
    if (!v || !v->wave)
        return 1;
    // Does not rewind: a stopped voice goes on from its old position unless it is primed again.
    v->playing = true;
    v->started_at = seal_clock();
    return 0;
}

int seal_stop_voice(seal_voice voice)
{
    Voice *v = voice_of(voice);
    if (!v)
        return 1;
    // Drained while the voice still counts as playing, because seal_mix skips stopped voices.
    drain_device();
    v->playing = false;
    return 0;
}

int seal_set_voice_frequency(seal_voice voice, int rate)
{
    Voice *v = voice_of(voice);
    if (!v || rate <= 0)
        return 1;
    v->rate = rate;
    set_step(*v);
    return 0;
}

int seal_set_voice_volume(seal_voice voice, int volume)
{
    Voice *v = voice_of(voice);
    if (!v)
        return 1;
    v->volume = std::clamp(volume, 0, 64);
    return 0;
}

int seal_set_voice_panning(seal_voice voice, int panning)
{
    Voice *v = voice_of(voice);
    if (!v)
        return 1;
    v->panning = std::clamp(panning, 0, 255);
    return 0;
}

int seal_get_voice_position(seal_voice voice, int *position)
{
    Voice *v = voice_of(voice);
    if (!v || !position)
        return 1;
    int64_t index = int64_t(v->pos >> 32);
    const bool looping = v->wave && (v->wave->format & SEAL_WAVE_LOOP);
    if (lib.device && lib.device->played && v->playing) {
        // The device's own account of what it played, in the voice's samples.
        const int64_t frames = lib.device->played(v->started_at, looping);
        // Turns output frames into the voice's samples: 44100 frames at a step of one half give
        // 22050. The product needs 128 bits, as a step of 1.0 is already 2^32.
        index = int64_t((__int128(frames) * v->step) >> 32);
        if (!looping && v->wave)
            index = std::min<int64_t>(index, v->wave->length / bytes_per_sample(v->wave));
    }
    // Neither source has to be inside the loop: the mixer wraps only at its next read, and the
    // device's count keeps growing. With a loop from 0 to 4096, 5000 becomes 904.
    if (looping) {
        const int bps = bytes_per_sample(v->wave);
        const int64_t start = v->wave->loop_start / bps, end = v->wave->loop_end / bps;
        if (end > start && index >= end)
            index = start + (index - start) % (end - start);
    }
    *position = int(index);
    return 0;
}
