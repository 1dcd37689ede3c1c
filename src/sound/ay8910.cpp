// The AY-3-8910: register interface, ports and the sample generator. Within
// each output sample the time each tone spends high is summed over 32768
// sub-steps, moving from event to event (noise changes, the sample's end).
#include "sound/ay8910.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/scheduling/cpuintrf.h"
#include "core/driver.h"
#include "core/state.h"
#include "base/errorlog.h"
#include "sound/mixer.h"
#include "sound/sndchips.h"
#include "sound/streams.h"

Ay8910Chip ay8910_chips[MAX_8910];

namespace {

constexpr int SUB_STEPS = 32768;  // counter units of one output sample

// Register numbers.
enum {
    AY_AFINE = 0, AY_ACOARSE = 1, AY_BFINE = 2, AY_BCOARSE = 3, AY_CFINE = 4, AY_CCOARSE = 5,
    AY_NOISEPER = 6, AY_ENABLE = 7, AY_AVOL = 8, AY_BVOL = 9, AY_CVOL = 10,
    AY_EFINE = 11, AY_ECOARSE = 12, AY_ESHAPE = 13, AY_PORTA = 14, AY_PORTB = 15,
};

// Chips of the group started last start at chip_base; chip_count is the
// running total of records in use, so a second group does not reuse the first's.
int chip_count;
int chip_base;

int active_pc() { return activecpu >= 0 ? int(activecpu_get_pc_byte()) : 0; }

// Periods in counter units: register units times the step unit, kept within
// int range for very low clocks.
int scaled_period(int units, int step_unit)
{
    const int64_t p = int64_t(units) * step_unit;
    return int(std::min<int64_t>(p, 0x3FFFFFFF));
}

// A new period keeps the count's distance to its next event.
void retime(int &count, int &period, int new_period)
{
    const int old = period;
    period = new_period;
    count += period - old;
    if (count <= 0)
        count = 1;
}

int step_unit_of(int sample_rate, int clock)
{
    if (clock <= 0)
        return 1;
    // The product passes 32 bits at ordinary rates, hence 64-bit arithmetic.
    const int64_t unit = int64_t(sample_rate) * SUB_STEPS * 8 / clock;
    return int(std::clamp<int64_t>(unit, 1, 0x3FFFFFFF));
}

void port_write_warning(Ay8910Chip &p, int k, int r)
{
    const int bit = r == AY_PORTA ? 0x40 : 0x80;
    const char port = r == AY_PORTA ? 'A' : 'B';
    ay8910_port_write fn = r == AY_PORTA ? p.port_a_write : p.port_b_write;
    if (p.regs[AY_ENABLE] & bit) {
        if (fn)
            fn(0, p.regs[r]);
        else
            errorlog_write("PC %04x: warning - write %02x to 8910 #%d Port %c\n", active_pc(), p.regs[r], k, port);
    } else {
        errorlog_write("warning: write to 8910 #%d Port %c set as input - ignored\n", k, port);
    }
}

void set_envelope_volume(Ay8910Chip &p)
{
    p.env_volume = p.volume_levels[p.env_step ^ p.attack];
    for (int c = 0; c < 3; c++)
        if (p.env_on[c])
            p.volume[c] = p.env_volume;
}

// One tone channel over e sub-steps; sums its high time into sum when it is heard.
inline void tone_span(int &count, uint8_t &output, int period, int e, bool heard, int &sum)
{
    if (heard) {
        if (output)
            sum += count;
        count -= e;
        while (count <= 0) {
            count += period;
            if (count > 0) {
                output ^= 1;
                if (output)
                    sum += period;
                break;
            }
            count += period;
            sum += period;
        }
        if (output)
            sum -= count;
    } else {
        count -= e;
        while (count <= 0) {
            count += period;
            if (count > 0) {
                output ^= 1;
                break;
            }
            count += period;
        }
    }
}

void start_chip_record(const AY8910Interface *intf, int n, int k)
{
    Ay8910Chip &p = ay8910_chips[k];
    p = Ay8910Chip{};
    p.sample_rate = Machine->sample_rate;
    p.port_a_read = intf->port_a_read[n];
    p.port_b_read = intf->port_b_read[n];
    p.port_a_write = intf->port_a_write[n];
    p.port_b_write = intf->port_b_write[n];
    p.step_unit = step_unit_of(p.sample_rate, intf->clock);
    // 1.5 dB a step from full scale down; step 0 is silence.
    double x = 32767;
    for (int i = 31; i > 0; i--) {
        p.volume_levels[i] = int(x + 0.5);
        x /= 1.188502227;
    }
    p.volume_levels[0] = 0;
}

}  // namespace

// ---- sound table slots --------------------------------------------------------------------

int AY8910_chip_start(const BoardSound *msound)
{
    const auto *intf = static_cast<const AY8910Interface *>(msound->sound_interface);
    if (intf->num < 0 || chip_count + intf->num > MAX_8910) {
        errorlog_write("Error: too many AY-3-8910 chips (%d in use, %d more asked)\n", chip_count, intf->num);
        return 1;
    }
    chip_base = chip_count;
    chip_count += intf->num;
    for (int n = 0; n < intf->num; n++) {
        const int k = chip_base + n;
        start_chip_record(intf, n, k);
        char names[3][40];
        const char *name_ptrs[3];
        int levels[3];
        for (int c = 0; c < 3; c++) {
            std::snprintf(names[c], sizeof names[c], "%s #%d Ch %c", sound_name(msound), n, 'A' + c);
            name_ptrs[c] = names[c];
            levels[c] = intf->ssg_mixing_level[n] & 0xFFFF;
        }
        const int ch = stream_init_multi(3, name_ptrs, levels, ay8910_chips[k].sample_rate, k, AY8910_update);
        if (ch < 0)
            return 1;
        ay8910_chips[k].channel = ch;
    }
    return 0;
}

int AY8910_chip_start_ym(const BoardSound *msound)
{
    const auto *intf = static_cast<const AY8910Interface *>(msound->sound_interface);
    if (chip_count + intf->num > MAX_8910)
        return 1;
    chip_base = chip_count;
    return AY8910_chip_start(msound);
}

void AY8910_chip_stop_ym()
{
    chip_count = chip_base;
    chip_base = 0;
}

void AY8910_chip_stop()
{
    chip_count = 0;
    chip_base = 0;
}

void AY8910_chip_reset()
{
    for (int k = 0; k < chip_count; k++)
        AY8910_reset(k);
}

int AY8910_chip_base() { return chip_base; }

// ---- one chip -----------------------------------------------------------------------------

void AY8910_reset(int chip)
{
    Ay8910Chip &p = ay8910_chips[chip];
    p.selected_reg = 0;
    p.rng = 1;
    p.output[0] = p.output[1] = p.output[2] = 0;
    p.noise_output = 0xFF;
    p.prev_enable = -1;
    for (int r = 0; r <= AY_ESHAPE; r++)
        AY8910_write_reg(chip, r, 0);
}

void AY8910_set_clock(int chip, int clock)
{
    Ay8910Chip &p = ay8910_chips[chip];
    p.step_unit = step_unit_of(p.sample_rate, clock);
}

void AY8910_set_volume(int chip, int output, int volume)
{
    for (int c = 0; c < 3; c++)
        if (output == c || output < 0)
            mixer_set_volume(ay8910_chips[chip].channel + c, volume);
}

void AY8910_write_reg_sync(int chip, int r, int v)
{
    Ay8910Chip &p = ay8910_chips[chip];
    if (r > 15)
        return;
    // Only sound-changing writes bring the stream up to date; the envelope
    // shape always does, since writing it restarts the envelope.
    if (r < AY_PORTA && (r == AY_ESHAPE || v != p.regs[r]))
        stream_update(p.channel, 0);
    AY8910_write_reg(chip, r, v);
}

void AY8910_write(int chip, int port, int data)
{
    Ay8910Chip &p = ay8910_chips[chip];
    if (port & 1)
        AY8910_write_reg_sync(chip, p.selected_reg, data);
    else
        p.selected_reg = data & 0x0F;
}

int AY8910_read(int chip) { return AY8910_read_reg(chip, ay8910_chips[chip].selected_reg); }

void AY8910_write_reg(int chip, int r, int v)
{
    if (r > 15)
        return;
    Ay8910Chip &p = ay8910_chips[chip];
    p.regs[r] = uint8_t(v);
    switch (r) {
    case AY_AFINE: case AY_ACOARSE:
    case AY_BFINE: case AY_BCOARSE:
    case AY_CFINE: case AY_CCOARSE: {  // tone periods; 0 behaves as 1
        const int c = r / 2;
        p.regs[2 * c + 1] &= 0x0F;
        const int units = p.regs[2 * c] + 256 * p.regs[2 * c + 1];
        retime(p.count[c], p.period[c], units ? scaled_period(units, p.step_unit) : p.step_unit);
        break;
    }
    case AY_NOISEPER: {
        p.regs[r] &= 0x1F;
        const int units = p.regs[r];
        retime(p.noise_count, p.noise_period, units ? scaled_period(units, p.step_unit) : p.step_unit);
        break;
    }
    case AY_ENABLE: {  // bits 0-2 tones off, 3-5 noise off, 6-7 ports as outputs
        const int changed = p.prev_enable < 0 ? 0xFF : (p.prev_enable ^ p.regs[r]);
        if ((changed & 0x40) && p.port_a_write)
            p.port_a_write(0, (p.regs[r] & 0x40) ? p.regs[AY_PORTA] : 0xFF);
        if ((changed & 0x80) && p.port_b_write)
            p.port_b_write(0, (p.regs[r] & 0x80) ? p.regs[AY_PORTB] : 0xFF);
        p.prev_enable = p.regs[r];
        break;
    }
    case AY_AVOL: case AY_BVOL: case AY_CVOL: {
        const int c = r - AY_AVOL;
        p.regs[r] &= 0x1F;
        p.env_on[c] = p.regs[r] & 0x10;
        const int level = p.regs[r] & 0x0F;
        p.volume[c] = p.env_on[c] ? p.env_volume : (level ? p.volume_levels[2 * level + 1] : 0);
        break;
    }
    case AY_EFINE: case AY_ECOARSE: {  // envelope period; 0 behaves as half of 1
        const int units = p.regs[AY_EFINE] + 256 * p.regs[AY_ECOARSE];
        retime(p.env_count, p.env_period, units ? scaled_period(units, p.step_unit) : std::max(1, p.step_unit / 2));
        break;
    }
    case AY_ESHAPE:  // bit 0 hold, 1 alternate, 2 attack, 3 continue
        p.regs[r] &= 0x0F;
        p.attack = (p.regs[r] & 0x04) ? 0x1F : 0x00;
        if (!(p.regs[r] & 0x08)) {
            // Without continue the envelope runs once and stays at 0.
            p.hold = 1;
            p.alternate = p.attack;
        } else {
            p.hold = p.regs[r] & 0x01;
            p.alternate = p.regs[r] & 0x02;
        }
        p.env_count = p.env_period;
        p.env_step = 0x1F;
        p.holding = 0;
        set_envelope_volume(p);
        break;
    case AY_PORTA:
    case AY_PORTB:
        port_write_warning(p, chip, r);
        break;
    }
}

int AY8910_read_reg(int chip, int r)
{
    if (r > 15)
        return 0;
    Ay8910Chip &p = ay8910_chips[chip];
    if (r == AY_PORTA || r == AY_PORTB) {
        const int bit = r == AY_PORTA ? 0x40 : 0x80;
        const char port = r == AY_PORTA ? 'A' : 'B';
        ay8910_port_read fn = r == AY_PORTA ? p.port_a_read : p.port_b_read;
        if (p.regs[AY_ENABLE] & bit)
            errorlog_write("warning: read from 8910 #%d Port %c set as output\n", chip, port);
        if (fn)
            p.regs[r] = uint8_t(fn(0));
        else
            errorlog_write("PC %04x: warning - read 8910 #%d Port %c\n", active_pc(), chip, port);
    }
    return p.regs[r];
}

namespace {

// At most this many samples a piece, so that a buffer's sub-steps fit an int.
constexpr int UPDATE_PIECE = 16384;

void update_piece(Ay8910Chip &p, int16_t *const *buffers, int length)
{
    const int whole = length * SUB_STEPS;

    // Channels that cannot change their output this buffer skip past it.
    for (int c = 0; c < 3; c++) {
        if (p.regs[AY_ENABLE] & (1 << c)) {
            if (p.count[c] <= whole)
                p.count[c] += whole;
            p.output[c] = 1;
        } else if (p.regs[AY_AVOL + c] == 0) {
            if (p.count[c] <= whole)
                p.count[c] += whole;
        }
    }
    if ((p.regs[AY_ENABLE] & 0x38) == 0x38 && p.noise_count <= whole)
        p.noise_count += whole;

    int outn = p.noise_output | p.regs[AY_ENABLE];
    for (int i = 0; i < length; i++) {
        int sum[3] = {0, 0, 0};
        int left = SUB_STEPS;
        do {
            const int e = std::min(p.noise_count, left);
            for (int c = 0; c < 3; c++)
                tone_span(p.count[c], p.output[c], p.period[c], e, (outn & (0x08 << c)) != 0, sum[c]);
            p.noise_count -= e;
            if (p.noise_count <= 0) {
                // The output changes when the register's two low bits differ.
                if ((p.rng + 1) & 2) {
                    p.noise_output = uint8_t(~p.noise_output);
                    outn = p.noise_output | p.regs[AY_ENABLE];
                }
                if (p.rng & 1)
                    p.rng ^= 0x28000;
                p.rng >>= 1;
                p.noise_count += p.noise_period;
            }
            left -= e;
        } while (left > 0);

        if (!p.holding) {
            p.env_count -= SUB_STEPS;
            if (p.env_count <= 0) {
                // A short period takes many steps in one sample (hundreds at
                // low output rates or high clocks): count them in an int, where
                // the position cannot wrap, and fold it into the 32 steps. Bit 5
                // of the folded-away part is set for an odd number of ramps.
                const int steps = -p.env_count / p.env_period + 1;
                p.env_count += steps * p.env_period;
                int step = p.env_step - steps;
                if (step < 0) {
                    if (p.hold) {
                        if (p.alternate)
                            p.attack ^= 0x1F;
                        p.holding = 1;
                        step = 0;
                    } else {
                        if (p.alternate && (step & 0x20))
                            p.attack ^= 0x1F;
                        step &= 0x1F;
                    }
                }
                p.env_step = int8_t(step);
                set_envelope_volume(p);
            }
        }

        for (int c = 0; c < 3; c++)
            buffers[c][i] = int16_t((unsigned(sum[c]) * unsigned(p.volume[c])) >> 15);
    }
}

}  // namespace

void AY8910_update(int chip, int16_t **buffers, int length)
{
    Ay8910Chip &p = ay8910_chips[chip];
    for (int done = 0; done < length; done += UPDATE_PIECE) {
        int16_t *const piece[3] = {buffers[0] + done, buffers[1] + done, buffers[2] + done};
        update_piece(p, piece, std::min(UPDATE_PIECE, length - done));
    }
}

void AY8910_state_save_register(int chip, const char *module, int instance)
{
    Ay8910Chip &p = ay8910_chips[chip];
    state_save_register_int32(module, instance, "SSG.selected", &p.selected_reg, 1);
    state_save_register_int32(module, instance, "SSG.count", p.count, 3);
    state_save_register_int32(module, instance, "SSG.noise_count", &p.noise_count, 1);
    state_save_register_int32(module, instance, "SSG.env_count", &p.env_count, 1);
    state_save_register_uint8(module, instance, "SSG.output", p.output, 3);
    state_save_register_uint8(module, instance, "SSG.noise_output", &p.noise_output, 1);
    state_save_register_int8(module, instance, "SSG.env_step", &p.env_step, 1);
    state_save_register_uint8(module, instance, "SSG.hold", &p.hold, 1);
    state_save_register_uint8(module, instance, "SSG.alternate", &p.alternate, 1);
    state_save_register_uint8(module, instance, "SSG.attack", &p.attack, 1);
    state_save_register_uint8(module, instance, "SSG.holding", &p.holding, 1);
    state_save_register_int32(module, instance, "SSG.rng", &p.rng, 1);
}

void AY8910_restore_registers(int chip, const uint8_t *regs)
{
    Ay8910Chip &p = ay8910_chips[chip];
    const Ay8910Chip loaded = p;
    for (int r = 0; r < 16; r++)
        AY8910_write_reg(chip, r, regs[r]);
    // The address latch holds four bits; the noise register seventeen.
    p.selected_reg = loaded.selected_reg & 0x0F;
    // A state file can hold any count. None at or below zero is ever saved,
    // and counting down from far below it would overflow: such a count means
    // its event is due at once. The envelope's count never passes its period.
    for (int c = 0; c < 3; c++) {
        p.count[c] = std::max(loaded.count[c], 1);
        p.output[c] = loaded.output[c];
    }
    p.noise_count = std::max(loaded.noise_count, 1);
    p.env_count = std::clamp(loaded.env_count, 1, p.env_period);
    p.noise_output = loaded.noise_output;
    // A state file can hold any position: kept inside the 32 steps, as the
    // volume table is indexed by it.
    p.env_step = int8_t(loaded.env_step & 0x1F);
    p.hold = loaded.hold;
    p.alternate = loaded.alternate;
    p.attack = loaded.attack & 0x1F;
    p.holding = loaded.holding;
    p.rng = loaded.rng & 0x1FFFF;
    set_envelope_volume(p);
}

// ---- port handlers --------------------------------------------------------------------------

template <int N> data8_t AY8910_read_port_r(offs_t) { return data8_t(AY8910_read_reg(N, ay8910_chips[N].selected_reg) & 0xFF); }
template <int N> data16_t AY8910_read_port_lsb_r(offs_t, data16_t)
{
    return data16_t(AY8910_read_reg(N, ay8910_chips[N].selected_reg) & 0xFF);
}
template <int N> data16_t AY8910_read_port_msb_r(offs_t, data16_t)
{
    return data16_t((AY8910_read_reg(N, ay8910_chips[N].selected_reg) & 0xFF) << 8);
}
template <int N> void AY8910_control_port_w(offs_t, data8_t data) { ay8910_chips[N].selected_reg = data & 0x0F; }
template <int N> void AY8910_control_port_lsb_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (!(mem_mask & 0x00FF))
        ay8910_chips[N].selected_reg = data & 0x0F;
}
template <int N> void AY8910_control_port_msb_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (!(mem_mask & 0xFF00))
        ay8910_chips[N].selected_reg = (data >> 8) & 0x0F;
}
template <int N> void AY8910_write_port_w(offs_t, data8_t data) { AY8910_write_reg_sync(N, ay8910_chips[N].selected_reg, data); }
template <int N> void AY8910_write_port_lsb_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (!(mem_mask & 0x00FF))
        AY8910_write_reg_sync(N, ay8910_chips[N].selected_reg, data & 0xFF);
}
template <int N> void AY8910_write_port_msb_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (!(mem_mask & 0xFF00))
        AY8910_write_reg_sync(N, ay8910_chips[N].selected_reg, (data >> 8) & 0xFF);
}

#define AY8910_INSTANTIATE_PORTS(N)                                                   \
    template data8_t AY8910_read_port_r<N>(offs_t);                                   \
    template data16_t AY8910_read_port_lsb_r<N>(offs_t, data16_t);                    \
    template data16_t AY8910_read_port_msb_r<N>(offs_t, data16_t);                    \
    template void AY8910_control_port_w<N>(offs_t, data8_t);                          \
    template void AY8910_control_port_lsb_w<N>(offs_t, data16_t, data16_t);           \
    template void AY8910_control_port_msb_w<N>(offs_t, data16_t, data16_t);           \
    template void AY8910_write_port_w<N>(offs_t, data8_t);                            \
    template void AY8910_write_port_lsb_w<N>(offs_t, data16_t, data16_t);             \
    template void AY8910_write_port_msb_w<N>(offs_t, data16_t, data16_t);
AY8910_INSTANTIATE_PORTS(0)
AY8910_INSTANTIATE_PORTS(1)
AY8910_INSTANTIATE_PORTS(2)
AY8910_INSTANTIATE_PORTS(3)
AY8910_INSTANTIATE_PORTS(4)
#undef AY8910_INSTANTIATE_PORTS
