// The delta-T unit: register writes, the decoder with its midpoint
// interpolation, reset, and its save states.
#include "sound/ym_deltat.h"

#include <algorithm>

#include "core/state.h"
#include "base/errorlog.h"

namespace {

constexpr int delta_multiplier[16] = {1, 3, 5, 7, 9, 11, 13, 15, -1, -3, -5, -7, -9, -11, -13, -15};
constexpr int step_factor[16] = {57, 57, 57, 57, 77, 102, 128, 153, 57, 57, 57, 57, 77, 102, 128, 153};

constexpr int ADPCMD_MIN = 127;
constexpr int ADPCMD_MAX = 24576;

// Nothing is read outside the ROM: an address past its end counts as the end.
bool past_rom(const DeltaTUnit *u) { return !u->memory || (u->cur_addr >> 1) >= uint32_t(u->memory_size); }

void set_volume_step(DeltaTUnit *u) { u->volume_step = int(u->volume * double(u->step) * 1.52587890625e-05); }

}  // namespace

void YM_DELTAT_ADPCM_write(DeltaTUnit *u, int r, int v)
{
    if (r >= 0x10)
        return;
    u->reg[r] = uint8_t(v);
    switch (r) {
    case 0x00:  // control: bit 7 start, bit 4 repeat, bit 0 reset
        if (v & 0x80) {
            u->portstate = uint8_t(v & 0x90);
            set_volume_step(u);
            u->cur_addr = u->start << 1;
            u->cur_frac = 0;
            u->acc = 0;
            u->adpcml = 0;
            u->next_leveling = 0;
            u->adpcmd = ADPCMD_MIN;
            if (u->step == 0)
                u->portstate = 0;
            if (!u->memory) {
                errorlog_write("YM Delta-T ADPCM rom not mapped\n");
                u->portstate = 0;
            } else {
                if (u->end >= uint32_t(u->memory_size)) {
                    errorlog_write("YM Delta-T ADPCM end out of range: $%08x\n", u->end);
                    u->end = uint32_t(u->memory_size - 1);
                }
                if (u->start >= uint32_t(u->memory_size)) {
                    errorlog_write("YM Delta-T ADPCM start out of range: $%08x\n", u->start);
                    u->portstate = 0;
                }
            }
        } else if (v & 0x01) {
            u->portstate = 0;
        }
        break;
    case 0x01:  // bit 7 left, bit 6 right
        u->pan = u->output_base + ((v >> 6) & 3);
        break;
    case 0x02:
    case 0x03:  // start address
        u->start = uint32_t((u->reg[3] << 8) | u->reg[2]) << u->block_shift;
        break;
    case 0x04:
    case 0x05:  // end address: the last byte of its block
        u->end = (uint32_t((u->reg[5] << 8) | u->reg[4]) << u->block_shift) + (1u << u->block_shift) - 1;
        break;
    case 0x09:
    case 0x0A:  // delta-N
        u->delta = (u->reg[10] << 8) | u->reg[9];
        u->step = uint32_t(int64_t(u->delta * u->rate_ratio));
        set_volume_step(u);
        break;
    case 0x0B: {  // level: the output and its slope are rescaled at once
        const int old = u->volume;
        u->volume = ((v & 0xFF) * (u->level_range / 256)) / 32768;
        if (old != 0) {
            u->adpcml = int32_t(double(u->adpcml) / old * u->volume);
            u->resample_step = int32_t(double(u->resample_step) / old * u->volume);
        }
        set_volume_step(u);
        break;
    }
    default:
        break;
    }
}

void YM_DELTAT_ADPCM_reset(DeltaTUnit *u, int pan)
{
    u->cur_addr = u->cur_frac = u->step = 0;
    u->start = u->end = 0;
    u->volume = 0;
    u->acc = 0;
    u->adpcml = 0;
    u->volume_step = 0;
    u->next_leveling = 0;
    u->adpcmd = ADPCMD_MIN;
    u->portstate = 0;
    u->pan = u->output_base + pan;
}

void YM_DELTAT_postload(DeltaTUnit *u, const uint8_t *regs)
{
    // A state file may hold any number: the decoder's accumulator, its
    // midpoint and its step are kept to the ranges the decoder holds them in.
    u->acc = std::clamp(u->acc, -32768, 32767);
    u->next_leveling = std::clamp(u->next_leveling, -32768, 32767);
    u->adpcmd = std::clamp(u->adpcmd, ADPCMD_MIN, ADPCMD_MAX);
    // The position between two nibbles is a fraction: a whole part would be
    // nibbles decoded at once in the next sample.
    u->cur_frac &= 0xFFFF;
    // With the volume at 0 the level write does not rescale the loaded output.
    u->volume = 0;
    for (int r = 1; r < 16; r++)
        YM_DELTAT_ADPCM_write(u, r, regs[r]);
    u->reg[0] = regs[0];
    if (!past_rom(u))
        u->cur_byte = u->memory[u->cur_addr >> 1];
}

void YM_DELTAT_state_save_register(const char *module, int instance, DeltaTUnit *u)
{
    state_save_register_uint8(module, instance, "DeltaT.portstate", &u->portstate, 1);
    state_save_register_uint32(module, instance, "DeltaT.address", &u->cur_addr, 1);
    state_save_register_uint32(module, instance, "DeltaT.step", &u->cur_frac, 1);
    state_save_register_int32(module, instance, "DeltaT.acc", &u->acc, 1);
    state_save_register_int32(module, instance, "DeltaT.adpcmd", &u->adpcmd, 1);
    state_save_register_int32(module, instance, "DeltaT.adpcml", &u->adpcml, 1);
    state_save_register_int32(module, instance, "DeltaT.next_leveling", &u->next_leveling, 1);
    state_save_register_int32(module, instance, "DeltaT.resample_step", &u->resample_step, 1);
}

void YM_DELTAT_ADPCM_calc(DeltaTUnit *u)
{
    u->cur_frac += u->step;
    if (u->cur_frac >= 0x10000) {
        int n = int(u->cur_frac >> 16);
        u->cur_frac &= 0xFFFF;
        int32_t old = u->next_leveling;
        do {
            if (u->cur_addr == (u->end << 1) || past_rom(u)) {
                if (u->portstate & 0x10) {
                    // Repeat: from the start again with the decoder cleared.
                    u->cur_addr = u->start << 1;
                    u->acc = 0;
                    u->adpcmd = ADPCMD_MIN;
                    u->next_leveling = 0;
                    if (past_rom(u)) {
                        u->portstate = 0;
                        u->adpcml = 0;
                        return;
                    }
                } else {
                    *u->arrived_flag |= u->end_mask;
                    u->portstate = 0;
                    u->adpcml = 0;
                    return;
                }
            }
            int nibble;
            if (u->cur_addr & 1) {
                nibble = u->cur_byte & 0x0F;
            } else {
                u->cur_byte = u->memory[u->cur_addr >> 1];
                nibble = u->cur_byte >> 4;
            }
            u->cur_addr = (u->cur_addr + 1) & 0x1FFFFFF;

            const int32_t prev = u->acc;
            int32_t acc = u->acc + delta_multiplier[nibble] * u->adpcmd / 8;
            u->acc = acc < -32768 ? -32768 : acc > 32767 ? 32767 : acc;
            int32_t d = u->adpcmd * step_factor[nibble] / 64;
            u->adpcmd = d < ADPCMD_MIN ? ADPCMD_MIN : d > ADPCMD_MAX ? ADPCMD_MAX : d;
            old = u->next_leveling;
            u->next_leveling = prev + (u->acc - prev) / 2;
        } while (--n);
        // A straight line from the last midpoint to the new one, one nibble long.
        u->resample_step = (u->next_leveling - old) * u->volume_step;
        u->adpcml = old * u->volume + int32_t(double(u->cur_frac) / u->step * u->resample_step);
    }
    // The output follows its line in wrapping arithmetic: a slope kept for
    // far more samples than it was worked out for (after a new delta-N, or
    // from a state file) runs on without overflowing.
    u->adpcml = int32_t(uint32_t(u->adpcml) + uint32_t(u->resample_step));
    *u->pan += u->adpcml;
}
