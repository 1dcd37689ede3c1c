// QSound: a channel steps through its bank of the sample ROM by a 16.16
// phase accumulator and holds each sample until the next (no interpolation).
// Register writes take effect at once without bringing the stream up to date,
// so changes made during a frame apply to the whole frame.
#include "sound/qsound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "core/driver.h"
#include "core/memory/memregion.h"
#include "core/state.h"
#include "base/errorlog.h"
#include "sound/mixer.h"
#include "sound/sndchips.h"
#include "sound/streams.h"

namespace {

constexpr int PAN_STEPS = 33;

struct QSoundChip {
    QSoundChannel channel[QSOUND_CHANNELS];
    uint16_t data_latch;
    const uint8_t *rom;   // null without a sample ROM
    uint32_t rom_length;  // reads beyond it give 0
    int stream;
    float frequency_ratio;
    int pan_gains[PAN_STEPS];
};

QSoundChip chip;

// Channel fields the register numbers address.
enum Field {
    FIELD_BANK = 0,  // of the next channel
    FIELD_ADDRESS,
    FIELD_PITCH,
    FIELD_REGISTER3,
    FIELD_LOOP,
    FIELD_END,
    FIELD_VOLUME,
    FIELD_UNUSED,
    FIELD_PAN,
    FIELD_REGISTER9,
};

int8_t rom_sample(uint32_t offset) { return offset < chip.rom_length ? int8_t(chip.rom[offset]) : 0; }

// The saved fields of a channel, in the record's order.
struct SavedField {
    const char *name;
    int QSoundChannel::*field;
};
// clang-format off
constexpr SavedField saved_fields[] = {
    {"bank",        &QSoundChannel::bank},
    {"address",     &QSoundChannel::address},
    {"pitch",       &QSoundChannel::pitch},
    {"register3",   &QSoundChannel::register3},
    {"loop_length", &QSoundChannel::loop_length},
    {"end",         &QSoundChannel::end},
    {"volume",      &QSoundChannel::volume},
    {"pan",         &QSoundChannel::pan},
    {"register9",   &QSoundChannel::register9},
    {"key_on",      &QSoundChannel::key_on},
    {"left_gain",   &QSoundChannel::left_gain},
    {"right_gain",  &QSoundChannel::right_gain},
    {"held_sample", &QSoundChannel::held_sample},
    {"phase",       &QSoundChannel::phase},
};
// clang-format on
static_assert(std::size(saved_fields) * sizeof(int) == sizeof(QSoundChannel), "every field of a channel is saved");

// A channel's step is its pitch register times the rate ratio: a state file
// may hold any number, kept here to what a register value can give.
void postload_channels()
{
    const float fastest = std::clamp(float(0xffff) * chip.frequency_ratio, 0.0f, float(INT32_MAX / 2));
    for (QSoundChannel &c : chip.channel)
        c.pitch = std::clamp(c.pitch, 0, int(fastest));
}

void register_state()
{
    for (int c = 0; c < QSOUND_CHANNELS; c++)
        for (const SavedField &f : saved_fields)
            state_save_register_int("qsound", c, f.name, &(chip.channel[c].*f.field));
    state_save_register_uint16("qsound", 0, "data_latch", &chip.data_latch, 1);
    if (!state_save_postload_registered(postload_channels))
        state_save_register_func_postload(postload_channels);
}

}  // namespace

int qsound_chip_start(const BoardSound *msound)
{
    const auto *intf = static_cast<const QSoundInterface *>(msound->sound_interface);
    register_state();
    if (Machine->sample_rate == 0)
        return 0;

    chip.rom = memory_region(intf->region);
    chip.rom_length = chip.rom ? memory_region_length(intf->region) : 0;
    for (QSoundChannel &c : chip.channel)
        c = QSoundChannel{};
    chip.frequency_ratio = float((intf->clock / double(QSOUND_CLOCKDIV)) / Machine->sample_rate * 16.0);
    for (int i = 0; i < PAN_STEPS; i++)
        chip.pan_gains[i] = int((256 / std::sqrt(32.0)) * std::sqrt(double(i)));

    const char *type = sound_name(msound);
    char left[40], right[40];
    std::snprintf(left, sizeof left, "%s L", type);
    std::snprintf(right, sizeof right, "%s R", type);
    const char *names[2] = {left, right};
    const int levels[2] = {(intf->mixing_level[0] & 0xff) | (MIXER_PAN_LEFT << 8),
                           (intf->mixing_level[1] & 0xff) | (MIXER_PAN_RIGHT << 8)};
    chip.stream = stream_init_multi(2, names, levels, Machine->sample_rate, 0, qsound_update);
    if (chip.stream < 0) {
        errorlog_write("error: qsound_chip_start() could not start its stream\n");
        return 1;
    }
    return 0;
}

// The sample ROM may go with the machine: nothing is read after a stop.
void qsound_chip_stop()
{
    chip.rom = nullptr;
    chip.rom_length = 0;
}

void qsound_data_h_w(offs_t, data8_t data) { chip.data_latch = uint16_t((data & 0xff) << 8 | (chip.data_latch & 0xff)); }
void qsound_data_l_w(offs_t, data8_t data) { chip.data_latch = uint16_t((chip.data_latch & 0xff00) | (data & 0xff)); }
void qsound_cmd_w(offs_t, data8_t data) { qsound_set_command(data & 0xff, chip.data_latch); }
data8_t qsound_status_r(offs_t) { return 0x80; }  // always ready

void qsound_set_command(int reg, int value)
{
    int ch, field;
    if (reg >= 0x00 && reg < 0x80) {
        ch = reg >> 3;
        field = reg & 7;
    } else if (reg >= 0x80 && reg < 0x90) {
        ch = reg - 0x80;
        field = FIELD_PAN;
    } else if (reg >= 0xba && reg < 0xca) {
        ch = reg - 0xba;
        field = FIELD_REGISTER9;
    } else {
        return;
    }
    QSoundChannel &c = chip.channel[ch];
    switch (field) {
    case FIELD_BANK:  // the bank register of a channel sets the next channel's bank
        chip.channel[(ch + 1) % QSOUND_CHANNELS].bank = (value & 0x7f) << 16;
        break;
    case FIELD_ADDRESS:
        c.address = value;
        break;
    case FIELD_PITCH:
        c.pitch = int(float(value) * chip.frequency_ratio);
        if (value == 0)
            c.key_on = 0;
        break;
    case FIELD_REGISTER3:
        c.register3 = value;
        break;
    case FIELD_LOOP:
        c.loop_length = value;
        break;
    case FIELD_END:
        c.end = value;
        break;
    case FIELD_VOLUME:  // a non-zero volume keys a silent channel on
        if (value == 0) {
            c.key_on = 0;
        } else if (!c.key_on) {
            c.key_on = 1;
            c.phase = 0;
            c.held_sample = 0;
        }
        c.volume = value;
        break;
    case FIELD_PAN: {
        const int p = std::min((value - 0x10) & 0x3f, PAN_STEPS - 1);
        c.right_gain = chip.pan_gains[p];
        c.left_gain = chip.pan_gains[PAN_STEPS - 1 - p];
        c.pan = value;
        break;
    }
    case FIELD_REGISTER9:
        c.register9 = value;
        break;
    default:
        break;
    }
}

void qsound_update(int, int16_t **buffers, int length)
{
    if (Machine->sample_rate == 0)
        return;
    int16_t *left = buffers[0];
    int16_t *right = buffers[1];
    std::fill(left, left + length, int16_t(0));
    std::fill(right, right + length, int16_t(0));
    for (QSoundChannel &c : chip.channel) {
        if (!c.key_on)
            continue;
        // A loaded state may hold any value: the fields are taken at the
        // widths the registers give them, and the steps wrap as unsigned.
        c.held_sample = int8_t(c.held_sample);
        const int volume = c.volume & 0xffff;
        const int l = (volume * std::clamp(c.left_gain, 0, 256)) >> 8;
        const int r = (volume * std::clamp(c.right_gain, 0, 256)) >> 8;
        const uint32_t bank = uint32_t(c.bank);
        // What the held sample adds to each side, worked out when it changes.
        auto contribution = [&](int gain) { return uint16_t((c.held_sample * gain) >> 6); };
        uint16_t add_left = contribution(l), add_right = contribution(r);
        for (int i = 0; i < length; i++) {
            const int k = c.phase >> 16;
            c.phase &= 0xffff;
            if (k > 0) {
                c.address = int(uint32_t(c.address) + uint32_t(k));
                if (c.address >= c.end) {
                    if (c.loop_length == 0) {
                        c.key_on = 0;
                        break;
                    }
                    c.address = int((uint32_t(c.end) - uint32_t(c.loop_length)) & 0xffff);
                }
                c.held_sample = rom_sample(bank + uint32_t(c.address));
                add_left = contribution(l);
                add_right = contribution(r);
            }
            // 16-bit sums that wrap around.
            left[i] = int16_t(uint16_t(left[i] + add_left));
            right[i] = int16_t(uint16_t(right[i] + add_right));
            c.phase = int(uint32_t(c.phase) + uint32_t(c.pitch));
        }
    }
}

const QSoundChannel *qsound_channel(int channel)
{
    return channel >= 0 && channel < QSOUND_CHANNELS ? &chip.channel[channel] : nullptr;
}

float qsound_frequency_ratio() { return chip.frequency_ratio; }
