// ADPCM voices and the OKIM6295. Each voice decodes 4-bit Dialogic/OKI ADPCM
// (49 step sizes, 12-bit signal) from its chip's sample ROM and interpolates
// linearly to the output rate; the OKIM6295's command port starts and stops
// four voices per chip from the 8-byte phrase table at the start of its ROM.
#include "sound/adpcm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/driver.h"
#include "core/memory/memregion.h"
#include "core/state.h"
#include "base/errorlog.h"
#include "sound/sndchips.h"
#include "sound/streams.h"

namespace {

constexpr int FRAC_ONE = 1 << ADPCM_FRAC_BITS;
constexpr uint32_t MAX_SAMPLE_ADDRESS = 0x3ffff;  // 18-bit phrase addresses

// Step index change by the magnitude bits of a nibble.
constexpr int step_adjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

struct OKIM6295Chip {
    int32_t command;                       // -1, or the latched sample number
    int32_t voice_base[OKIM6295_VOICES];   // added to every ROM address of the voice
};

ADPCMTables tables;
ADPCMVoice voices[ADPCM_MAX_VOICES];
int voice_count;
OKIM6295Chip chips[OKIM6295_MAX_CHIPS];
int chip_count;
int16_t scratch[ADPCM_MAX_DECODE];

bool sound_on() { return Machine->sample_rate != 0; }

ADPCMVoice *started_voice(int voice) { return voice >= 0 && voice < voice_count ? &voices[voice] : nullptr; }

// A byte of the voice's ROM; beyond its end (or without one) 0.
uint8_t rom_byte(const ADPCMVoice &v, uint64_t offset)
{
    return v.rom_start && offset < v.rom_length ? v.rom_start[offset] : 0;
}

uint32_t source_step_of(int frequency)
{
    return uint32_t(double(frequency) * FRAC_ONE / double(Machine->sample_rate));
}

// What the voice plays between two decoded samples, pos of FRAC_ONE of the
// way from the earlier to the later.
int16_t interpolate(const ADPCMVoice &v)
{
    const int pos = int(v.source_pos);
    return int16_t(((FRAC_ONE - pos) * v.last_sample + v.curr_sample * pos) >> ADPCM_FRAC_BITS);
}

// Decodes up to n samples into the scratch list, zeros after the sample's end.
void decode(ADPCMVoice &v, int n)
{
    // A loaded state file may hold any value; the tables have 49 rows, and a
    // playing voice is never past its last sample.
    v.step = std::clamp(v.step, 0, ADPCM_STEPS - 1);
    v.signal = std::clamp(v.signal, -2048, 2047);
    int i = 0;
    if (v.playing) {
        v.sample = std::clamp(v.sample, 0, std::max(v.count, 0));
        int signal = v.signal, step = v.step, sample = v.sample;
        for (; i < n; i++) {
            const uint8_t byte = rom_byte(v, uint64_t(v.data) + uint32_t(sample) / 2);
            const int nibble = (sample & 1) ? byte & 0x0f : byte >> 4;
            signal = std::clamp(signal + tables.nibble_deltas[step][nibble], -2048, 2047);
            step = std::clamp(step + step_adjust[nibble & 7], 0, ADPCM_STEPS - 1);
            // 64 bits: a volume beyond the attenuation table's (a state file's) cannot overflow.
            scratch[i] = int16_t((int64_t(signal) * v.volume) >> 4);
            if (++sample > v.count) {
                v.playing = 0;
                i++;
                break;
            }
        }
        v.signal = signal;
        v.step = step;
        v.sample = sample;
    }
    std::fill(scratch + i, scratch + n, int16_t(0));
}

void update_voice_stream(int voice)
{
    if (ADPCMVoice *v = started_voice(voice))
        stream_update(v->stream, 0);
}

void update_chip_streams(int chip)
{
    for (int v = 0; v < OKIM6295_VOICES; v++)
        update_voice_stream(chip * OKIM6295_VOICES + v);
}

// Common start of both sound types: the tables, cleared voices and one stream
// per voice; frequency_of and level_of give each voice's rate and level word.
template <typename Rate, typename Level, typename Region, typename Name>
int start_voices(int count, Rate frequency_of, Level level_of, Region region_of, Name name_of)
{
    voice_count = count;
    adpcm_compute_tables();
    std::fill(std::begin(voices), std::end(voices), ADPCMVoice{});
    for (int i = 0; i < count; i++) {
        ADPCMVoice &v = voices[i];
        char name[40];
        name_of(i, name, sizeof name);
        v.stream = stream_init(name, level_of(i), Machine->sample_rate, i, adpcm_update);
        if (v.stream < 0)
            return 1;
        v.rom_start = memory_region(region_of(i));
        v.rom_length = v.rom_start ? memory_region_length(region_of(i)) : 0;
        v.volume = 255;
        v.signal = -2;
        v.frequency = frequency_of(i);
        if (sound_on())
            v.source_step = source_step_of(v.frequency);
    }
    return 0;
}

// The step a state holds is made from the chip's rate and the output rate:
// made again here from the rate the chip runs at, so that a file cannot set
// how many passes a sample costs, and a state saved at another output rate
// plays at its pitch.
void postload_voices()
{
    for (int i = 0; i < voice_count; i++)
        voices[i].source_step = sound_on() ? source_step_of(voices[i].frequency) : 0;
}

void register_voices()
{
    for (int i = 0; i < voice_count; i++) {
        ADPCMVoice &v = voices[i];
        auto as_u32 = [](int32_t &field) { return reinterpret_cast<uint32_t *>(&field); };
        state_save_register_uint8("ADPCM", i, "playing", &v.playing, 1);
        state_save_register_uint32("ADPCM", i, "base_offset", &v.data, 1);
        state_save_register_uint32("ADPCM", i, "sample", as_u32(v.sample), 1);
        state_save_register_uint32("ADPCM", i, "count", as_u32(v.count), 1);
        state_save_register_uint32("ADPCM", i, "signal", as_u32(v.signal), 1);
        state_save_register_uint32("ADPCM", i, "step", as_u32(v.step), 1);
        state_save_register_uint32("ADPCM", i, "volume", as_u32(v.volume), 1);
        state_save_register_int16("ADPCM", i, "last_sample", &v.last_sample, 1);
        state_save_register_int16("ADPCM", i, "curr_sample", &v.curr_sample, 1);
        state_save_register_uint32("ADPCM", i, "source_step", &v.source_step, 1);
        state_save_register_uint32("ADPCM", i, "source_pos", &v.source_pos, 1);
    }
    if (!state_save_postload_registered(postload_voices))
        state_save_register_func_postload(postload_voices);
}

// Starts sample number `number` of the chip's phrase table on one voice.
void play_phrase(int chip, int voice_index, int number, int attenuation)
{
    ADPCMVoice &v = voices[chip * OKIM6295_VOICES + voice_index];
    if (!v.rom_start) {
        errorlog_write("OKIM6295: no sample ROM to play sample %02x\n", number);
        v.playing = 0;
        return;
    }
    const int64_t entry = int64_t(chips[chip].voice_base[voice_index]) + 8 * int64_t(number);
    auto address = [&](int64_t at) {
        return uint32_t(rom_byte(v, uint64_t(at)) << 16 | rom_byte(v, uint64_t(at + 1)) << 8 |
                        rom_byte(v, uint64_t(at + 2)));
    };
    const uint32_t start = entry >= 0 ? address(entry) : ~0u;
    const uint32_t end = entry >= 0 ? address(entry + 3) : ~0u;
    if (start > MAX_SAMPLE_ADDRESS || end > MAX_SAMPLE_ADDRESS) {
        errorlog_write("OKIM6295: requested to play invalid sample %02x\n", number);
        v.playing = 0;
        return;
    }
    const int64_t first = int64_t(chips[chip].voice_base[voice_index]) + start;
    if (entry + 6 > int64_t(v.rom_length) || first < 0 || first >= int64_t(v.rom_length)) {
        // A region shorter than the phrase addresses reach.
        errorlog_write("OKIM6295: sample %02x lies beyond the sample ROM\n", number);
        v.playing = 0;
        return;
    }
    v.playing = 1;
    v.data = uint32_t(first);
    v.sample = 0;
    v.count = int32_t(2 * (int64_t(end) - start) + 1);
    v.signal = -2;
    v.step = 0;
    v.volume = tables.attenuation_steps[attenuation & 0x0f];
}

}  // namespace

// ---- tables -----------------------------------------------------------------------------

void adpcm_compute_tables()
{
    for (int step = 0; step < ADPCM_STEPS; step++) {
        const int s = int(std::floor(16.0 * std::pow(1.1, step)));
        tables.step_sizes[step] = s;
        for (int n = 0; n < 16; n++) {
            const int magnitude = s * ((n >> 2) & 1) + s / 2 * ((n >> 1) & 1) + s / 4 * (n & 1) + s / 8;
            tables.nibble_deltas[step][n] = n < 8 ? magnitude : -magnitude;
        }
    }
    for (int i = 0; i < 16; i++)
        tables.attenuation_steps[i] = int(256.0 / std::pow(1.412537545, i));
}

const ADPCMTables &adpcm_tables() { return tables; }

// ---- voices -----------------------------------------------------------------------------

const ADPCMVoice *adpcm_voice(int voice) { return started_voice(voice); }

void adpcm_update(int voice, int16_t *buffer, int length)
{
    ADPCMVoice *vp = started_voice(voice);
    if (!vp || length <= 0)
        return;
    ADPCMVoice &v = *vp;

    // The previous call ended between two decoded samples.
    if (v.source_pos != 0) {
        while (length > 0 && v.source_pos < FRAC_ONE) {
            *buffer++ = interpolate(v);
            v.source_pos += v.source_step;
            length--;
        }
        // With nothing left to output the next call moves on: decoding here
        // for a position it would not reach would drop a sample.
        if (v.source_pos < FRAC_ONE || length == 0)
            return;
        v.source_pos -= FRAC_ONE;
    }

    const uint64_t want = (uint64_t(length) * v.source_step + v.source_pos + FRAC_ONE - 1) >> ADPCM_FRAC_BITS;
    const int n = int(std::min<uint64_t>(want, ADPCM_MAX_DECODE));
    decode(v, n);

    // The list holds every sample up to the position after the last output,
    // so a later call goes on exactly where this one stops. Only where the
    // list's bound cut it short does the voice fall silent.
    int next = 0;
    auto take = [&]() { return next < n ? scratch[next++] : int16_t(0); };
    v.last_sample = v.curr_sample;
    v.curr_sample = take();
    while (length > 0) {
        while (length > 0 && v.source_pos < FRAC_ONE) {
            *buffer++ = interpolate(v);
            v.source_pos += v.source_step;
            length--;
        }
        // After the last output every decoded sample is taken up, so none is
        // lost to the next call; ending exactly on one that is not decoded
        // yet, the position stays at the end of this pair.
        while (v.source_pos >= FRAC_ONE && (length > 0 || next < n)) {
            v.source_pos -= FRAC_ONE;
            v.last_sample = v.curr_sample;
            v.curr_sample = take();
        }
    }
}

int ADPCM_chip_start(const BoardSound *msound)
{
    const auto *intf = static_cast<const ADPCMInterface *>(msound->sound_interface);
    if (intf->num < 0 || intf->num > ADPCM_MAX_VOICES) {
        errorlog_write("error: ADPCM_chip_start() asked for %d voices, at most %d exist\n", intf->num,
                       ADPCM_MAX_VOICES);
        voice_count = 0;
        return 1;
    }
    chip_count = 0;
    const char *type = sound_name(msound);
    if (start_voices(
            intf->num, [&](int) { return intf->frequency; }, [&](int i) { return intf->mixing_level[i]; },
            [&](int) { return intf->region; },
            [&](int i, char *name, size_t size) { std::snprintf(name, size, "%s #%d", type, i); }))
        return 1;
    register_voices();
    return 0;
}

// The sample ROMs may go with the machine: nothing is played after a stop.
void ADPCM_chip_stop() { voice_count = 0; }
void ADPCM_chip_update() {}

namespace {

// The started voice a plain-voice call names, its stream brought up to date;
// null with sound off, or (logged) for a voice that was not started.
ADPCMVoice *voice_for(const char *function, int voice)
{
    if (!sound_on())
        return nullptr;
    ADPCMVoice *v = started_voice(voice);
    if (!v) {
        errorlog_write("error: %s() called with channel = %d, but only %d channels allocated\n", function, voice,
                       voice_count);
        return nullptr;
    }
    stream_update(v->stream, 0);
    return v;
}

}  // namespace

void ADPCM_trigger(int voice, int offset, int count)
{
    if (ADPCMVoice *v = voice_for("ADPCM_trigger", voice)) {
        v->playing = 1;
        v->data = uint32_t(offset);
        v->sample = 0;
        v->count = count;
        v->signal = -2;
        v->step = 0;
    }
}

void ADPCM_setvol(int voice, int volume)
{
    if (ADPCMVoice *v = voice_for("ADPCM_setvol", voice))
        v->volume = volume;
}

void ADPCM_stop(int voice)
{
    if (ADPCMVoice *v = voice_for("ADPCM_stop", voice))
        v->playing = 0;
}

int ADPCM_playing(int voice)
{
    const ADPCMVoice *v = voice_for("ADPCM_playing", voice);
    return v ? v->playing : 0;
}

// ---- OKIM6295 ---------------------------------------------------------------------------

int OKIM6295_chip_start(const BoardSound *msound)
{
    const auto *intf = static_cast<const OKIM6295Interface *>(msound->sound_interface);
    if (intf->num < 0 || intf->num > OKIM6295_MAX_CHIPS) {
        errorlog_write("error: OKIM6295_chip_start() asked for %d chips, at most %d exist\n", intf->num,
                       OKIM6295_MAX_CHIPS);
        voice_count = chip_count = 0;
        return 1;
    }
    chip_count = intf->num;
    for (OKIM6295Chip &c : chips)
        c = OKIM6295Chip{-1, {0, 0, 0, 0}};
    const char *type = sound_name(msound);
    auto chip_of = [](int i) { return i / OKIM6295_VOICES; };
    if (start_voices(
            OKIM6295_VOICES * intf->num, [&](int i) { return intf->frequency[chip_of(i)]; },
            [&](int i) { return intf->mixing_level[chip_of(i)]; }, [&](int i) { return intf->region[chip_of(i)]; },
            [&](int i, char *name, size_t size) {
                std::snprintf(name, size, "%s #%d (voice %d)", type, chip_of(i), i % OKIM6295_VOICES);
            }))
        return 1;
    register_voices();
    static constexpr const char *base_names[OKIM6295_VOICES] = {"base_voice_0", "base_voice_1", "base_voice_2",
                                                                "base_voice_3"};
    for (int k = 0; k < chip_count; k++) {
        state_save_register_int32("OKIM6295", k, "command", &chips[k].command, 1);
        for (int v = 0; v < OKIM6295_VOICES; v++)
            state_save_register_int32("OKIM6295", k, base_names[v], &chips[k].voice_base[v], 1);
    }
    return 0;
}

void OKIM6295_chip_stop() { voice_count = chip_count = 0; }
void OKIM6295_chip_update() {}

void OKIM6295_data_w(int chip, int data)
{
    if (chip < 0 || chip >= chip_count) {
        errorlog_write("error: OKIM6295_data_w() called with chip = %d, but only %d chips allocated\n", chip,
                       chip_count);
        return;
    }
    OKIM6295Chip &c = chips[chip];
    if (c.command != -1) {
        // The byte after a sample number: voices in bits 4-7, attenuation below.
        for (int v = 0; v < OKIM6295_VOICES; v++) {
            if (!(data & (0x10 << v)))
                continue;
            update_voice_stream(chip * OKIM6295_VOICES + v);
            if (!sound_on())
                return;
            play_phrase(chip, v, c.command, data & 0x0f);
        }
        c.command = -1;
    } else if (data & 0x80) {
        c.command = data & 0x7f;
    } else {
        // Stop: voices in bits 3-6.
        for (int v = 0; v < OKIM6295_VOICES; v++) {
            if (!(data & (0x08 << v)))
                continue;
            update_voice_stream(chip * OKIM6295_VOICES + v);
            voices[chip * OKIM6295_VOICES + v].playing = 0;
        }
    }
}

int OKIM6295_status_r(int chip)
{
    if (chip < 0 || chip >= chip_count) {
        errorlog_write("error: OKIM6295_status_r() called with chip = %d, but only %d chips allocated\n", chip,
                       chip_count);
        return 0xff;
    }
    update_chip_streams(chip);
    int status = 0xf0;
    for (int v = 0; v < OKIM6295_VOICES; v++)
        if (voices[chip * OKIM6295_VOICES + v].playing)
            status |= 1 << v;
    return status;
}

void OKIM6295_set_bank_base(int chip, int base)
{
    if (chip < 0 || chip >= chip_count)
        return;
    update_chip_streams(chip);
    std::fill(std::begin(chips[chip].voice_base), std::end(chips[chip].voice_base), base);
}

void OKIM6295_set_frequency(int chip, int frequency)
{
    if (chip < 0 || chip >= chip_count)
        return;
    update_chip_streams(chip);
    for (int v = 0; v < OKIM6295_VOICES; v++) {
        ADPCMVoice &voice = voices[chip * OKIM6295_VOICES + v];
        voice.frequency = frequency;
        if (sound_on())
            voice.source_step = source_step_of(frequency);
    }
}

// ---- memory-map handlers ----------------------------------------------------------------

namespace {

template <int Chip>
data8_t status_r(offs_t)
{
    return data8_t(OKIM6295_status_r(Chip));
}

template <int Chip>
data16_t status_lsb_r(offs_t, data16_t)
{
    return data16_t(OKIM6295_status_r(Chip));
}

template <int Chip>
data16_t status_msb_r(offs_t, data16_t)
{
    return data16_t(OKIM6295_status_r(Chip) << 8);
}

// mem_mask bits that are set are not written by the access.
template <int Chip>
void data_lsb_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (!(mem_mask & 0x00ff))
        OKIM6295_data_w(Chip, data & 0xff);
}

template <int Chip>
void data_msb_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (!(mem_mask & 0xff00))
        OKIM6295_data_w(Chip, data >> 8);
}

}  // namespace

data8_t OKIM6295_status_0_r(offs_t offset) { return status_r<0>(offset); }
data8_t OKIM6295_status_1_r(offs_t offset) { return status_r<1>(offset); }
data16_t OKIM6295_status_0_lsb_r(offs_t offset, data16_t mem_mask) { return status_lsb_r<0>(offset, mem_mask); }
data16_t OKIM6295_status_1_lsb_r(offs_t offset, data16_t mem_mask) { return status_lsb_r<1>(offset, mem_mask); }
data16_t OKIM6295_status_0_msb_r(offs_t offset, data16_t mem_mask) { return status_msb_r<0>(offset, mem_mask); }
data16_t OKIM6295_status_1_msb_r(offs_t offset, data16_t mem_mask) { return status_msb_r<1>(offset, mem_mask); }
void OKIM6295_data_0_w(offs_t, data8_t data) { OKIM6295_data_w(0, data & 0xff); }
void OKIM6295_data_1_w(offs_t, data8_t data) { OKIM6295_data_w(1, data & 0xff); }
void OKIM6295_data_0_lsb_w(offs_t offset, data16_t data, data16_t mem_mask) { data_lsb_w<0>(offset, data, mem_mask); }
void OKIM6295_data_1_lsb_w(offs_t offset, data16_t data, data16_t mem_mask) { data_lsb_w<1>(offset, data, mem_mask); }
void OKIM6295_data_0_msb_w(offs_t offset, data16_t data, data16_t mem_mask) { data_msb_w<0>(offset, data, mem_mask); }
void OKIM6295_data_1_msb_w(offs_t offset, data16_t data, data16_t mem_mask) { data_msb_w<1>(offset, data, mem_mask); }
