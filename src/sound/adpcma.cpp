// The YM2610's ADPCM-A unit: six channels of 4-bit ADPCM at a third of the FM
// sample clock. Its decoder uses the 49 step sizes of the Dialogic standard
// with its own rounding and a 12-bit accumulator that wraps, which is why it
// is not shared with the OKIM6295's.
#include <algorithm>
#include <cstdio>

#include "core/state.h"
#include "base/errorlog.h"
#include "sound/ym2610.h"

namespace {

constexpr int step_sizes[49] = {
    16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,  45,  50,  55,  60,  66,  73,
    80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371,
    408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552,
};

// Step-index change by the nibble's magnitude, in units of 16.
constexpr int index_adjust[8] = {-16, -16, -16, -16, 32, 80, 112, 144};

constexpr int MAX_INDEX = 48 * 16;

int32_t decode_table[49 * 16];

// The accumulator is 12 bits wide and wraps.
int32_t wrap12(int32_t acc) { return (acc & 0x800) ? (acc | ~0xFFF) : (acc & 0xFFF); }

void set_level(Ym2610Chip *chip, AdpcmAChannel &ch)
{
    const int vol = chip->adpcma_total_level + ch.instrument_level;
    if (vol > 62) {
        ch.level_mul = 0;
        ch.level_shift = 0;
    } else {
        ch.level_mul = int8_t(15 - (vol & 7));
        ch.level_shift = uint8_t((vol >> 3) + 1);
    }
    ch.out = ((ch.level_mul * ch.acc) >> ch.level_shift) & ~3;
}

uint32_t key_on_step(const Ym2610Chip *chip) { return uint32_t(float(chip->core.state.rate_ratio) * 65536 / 3); }

void key_on(Ym2610Chip *chip, AdpcmAChannel &ch)
{
    ch.step = key_on_step(chip);
    ch.cur_addr = ch.start << 1;
    ch.cur_frac = 0;
    ch.acc = 0;
    ch.step_index = 0;
    ch.out = 0;
    ch.flag = 1;
    if (!chip->adpcma_rom) {
        errorlog_write("YM2610: ADPCM-A rom not mapped\n");
        ch.flag = 0;
        return;
    }
    if (ch.end >= uint32_t(chip->adpcma_size))
        errorlog_write("YM2610: ADPCM-A end out of range: $%08x\n", ch.end);
    if (ch.start >= uint32_t(chip->adpcma_size)) {
        errorlog_write("YM2610: ADPCM-A start out of range: $%08x\n", ch.start);
        ch.flag = 0;
    }
}

void channel_ended(Ym2610Chip *chip, AdpcmAChannel &ch)
{
    ch.flag = 0;
    chip->arrivedFlag |= ch.end_mask;
}

}  // namespace

void adpcma_build_decode_table()
{
    for (int s = 0; s < 49; s++)
        for (int k = 0; k < 16; k++) {
            const int v = step_sizes[s] * ((k & 7) * 2 + 1) / 8;
            decode_table[s * 16 + k] = (k & 8) ? -v : v;
        }
}

void YM2610_adpcma_write(Ym2610Chip *chip, int r, int v)
{
    if (r < 0 || r >= 0x30)
        return;
    chip->adpcma_regs[r] = v & 0xFF;
    const int c = r & 7;
    switch (r) {
    case 0x00:  // key on (bit 7 clear) or off (set) of the channels in bits 0-5
        for (int i = 0; i < 6; i++)
            if (v & (1 << i)) {
                if (v & 0x80)
                    chip->adpcma[i].flag = 0;
                else
                    key_on(chip, chip->adpcma[i]);
            }
        return;
    case 0x01:  // master level
        chip->adpcma_total_level = uint8_t((v & 0x3F) ^ 0x3F);
        for (AdpcmAChannel &ch : chip->adpcma)
            set_level(chip, ch);
        return;
    default:
        break;
    }
    if (c >= 6)
        return;
    AdpcmAChannel &ch = chip->adpcma[c];
    switch (r & 0x38) {
    case 0x08:  // bit 7 left, bit 6 right, bits 0-4 level
        ch.instrument_level = uint8_t((v & 0x1F) ^ 0x1F);
        set_level(chip, ch);
        ch.pan = &adpcma_mix[(v >> 6) & 3];
        break;
    case 0x10:
    case 0x18:  // start, in 256-byte blocks
        ch.start = uint32_t((chip->adpcma_regs[0x18 + c] << 8) | chip->adpcma_regs[0x10 + c]) << 8;
        break;
    case 0x20:
    case 0x28:  // end: the last byte of its block
        ch.end = (uint32_t((chip->adpcma_regs[0x28 + c] << 8) | chip->adpcma_regs[0x20 + c]) << 8) | 0xFF;
        break;
    default:
        break;
    }
}

void adpcma_reset(Ym2610Chip *chip)
{
    for (int i = 0; i < 6; i++) {
        AdpcmAChannel &ch = chip->adpcma[i];
        ch.cur_addr = ch.cur_frac = ch.step = 0;
        ch.start = ch.end = 0;
        ch.acc = ch.step_index = ch.out = 0;
        ch.level_mul = 0;
        ch.pan = &adpcma_mix[3];
        ch.end_mask = uint8_t(1 << i);
        ch.flag = 0;
    }
    chip->adpcma_total_level = 0x3F;
}

void adpcma_calc_channel(Ym2610Chip *chip, AdpcmAChannel &ch)
{
    ch.cur_frac += ch.step;
    if (ch.cur_frac >= 0x10000) {
        int n = int(ch.cur_frac >> 16);
        ch.cur_frac &= 0xFFFF;
        do {
            // The end is compared over 21 bits of nibble address; the ROM's
            // own end stops the channel as well, so nothing past it is read.
            if ((ch.cur_addr & 0x1FFFFF) == ((ch.end << 1) & 0x1FFFFF) ||
                (ch.cur_addr >> 1) >= uint32_t(chip->adpcma_size)) {
                channel_ended(chip, ch);
                return;
            }
            int nibble;
            if (ch.cur_addr & 1) {
                nibble = ch.cur_byte & 0x0F;
            } else {
                ch.cur_byte = chip->adpcma_rom[ch.cur_addr >> 1];
                nibble = ch.cur_byte >> 4;
            }
            ch.cur_addr++;
            ch.step_index = std::clamp(ch.step_index, 0, MAX_INDEX);
            ch.acc = wrap12(ch.acc + decode_table[ch.step_index + nibble]);
            ch.step_index = std::clamp(ch.step_index + index_adjust[nibble & 7], 0, MAX_INDEX);
        } while (--n);
        ch.out = ((ch.level_mul * ch.acc) >> ch.level_shift) & ~3;
    }
    *ch.pan += ch.out;
}

void adpcma_state_save_register(Ym2610Chip *chip, int instance)
{
    for (int n = 0; n < 6; n++) {
        char module[32];
        std::snprintf(module, sizeof module, "%s.CH%d", "YM2610", n);
        AdpcmAChannel &ch = chip->adpcma[n];
        state_save_register_uint8(module, instance, "flag", &ch.flag, 1);
        state_save_register_uint8(module, instance, "data", &ch.cur_byte, 1);
        state_save_register_uint32(module, instance, "addr", &ch.cur_addr, 1);
        state_save_register_uint32(module, instance, "step", &ch.cur_frac, 1);
        state_save_register_int32(module, instance, "a_acc", &ch.acc, 1);
        state_save_register_int32(module, instance, "a_step", &ch.step_index, 1);
        state_save_register_int32(module, instance, "a_out", &ch.out, 1);
    }
}

void adpcma_postload(Ym2610Chip *chip)
{
    // A state file may hold any step index or accumulator: the index is kept
    // inside the decoding table (one between two rows' starts stays as it
    // is, and the table is read from there) and the accumulator to its 12
    // bits, before the level writes below work out each output from it. The
    // position between two nibbles is a fraction: a whole part would be
    // nibbles decoded at once in the next sample.
    for (AdpcmAChannel &ch : chip->adpcma) {
        ch.step_index = std::clamp(ch.step_index, 0, MAX_INDEX);
        ch.acc = wrap12(ch.acc);
        ch.cur_frac &= 0xFFFF;
    }
    YM2610_adpcma_write(chip, 0x01, chip->regs[0x101]);
    // Level and pan of all six channels and their addresses.
    for (int r = 0x08; r < 0x30; r++)
        if ((r & 7) < 6)
            YM2610_adpcma_write(chip, r, chip->regs[0x100 + r]);
    const uint8_t masked = chip->regs[0x01C];
    for (int i = 0; i < 6; i++) {
        chip->adpcma[i].step = key_on_step(chip);
        chip->adpcma[i].end_mask = uint8_t(~masked & (1 << i));
    }
}
