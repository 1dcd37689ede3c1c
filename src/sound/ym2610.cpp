// The YM2610 chip: creation and reset, the four ports, the timer-overflow
// entry, the sample loop that mixes FM, ADPCM-A and delta-T into stereo, and
// the save states with what a load must rebuild.
#include "sound/ym2610.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "core/state.h"
#include "core/scheduling/timer.h"
#include "base/errorlog.h"
#include "sound/ay8910.h"
#include "sound/ym2610intf.h"

Ym2610Chip *ym2610_chips;
int32_t adpcma_mix[4];
int32_t deltat_mix[4];

namespace {

int chip_total;

// FM channel indexes each variant computes.
constexpr int ym2610_channels[4] = {1, 2, 4, 5};
constexpr int ym2610b_channels[6] = {0, 1, 2, 3, 4, 5};

int16_t clamp16(int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Register 0x1C: a set bit keeps that end flag from being set; bits 0-5 also
// clear it, and every write clears the delta-T flag.
void flag_control(Ym2610Chip *chip, int v)
{
    const uint8_t m = uint8_t(~v);
    for (int i = 0; i < 6; i++)
        chip->adpcma[i].end_mask = uint8_t(m & (1 << i));
    chip->deltat.end_mask = uint8_t(m & 0x80);
    chip->arrivedFlag &= uint8_t(m & 0x3F);
}

// Logged once per key-on: the YM2610 does not compute channel indexes 0 and 3.
void check_unplayed_channels(Ym2610Chip *chip, int index)
{
    for (int i = 0; i < 2; i++) {
        const int ch = i * 3;
        const uint8_t bit = uint8_t(1 << i);
        if (chip->channels[ch].operators[OP4].key_on) {
            if (!(chip->playing_logged & bit)) {
                errorlog_write("YM2610-%d.CH%d is playing,Check whether the type of the chip is YM2610B\n", index, ch);
                chip->playing_logged |= bit;
            }
        } else {
            chip->playing_logged &= uint8_t(~bit);
        }
    }
}

template <int N>
void update(int index, int16_t **buffers, int length, const int (&computed)[N])
{
    Ym2610Chip *chip = &ym2610_chips[index];
    OpnCore *core = &chip->core;
    if constexpr (N == 4)
        check_unplayed_channels(chip, index);
    opn_refresh_flagged(core, computed, N);
    if (!core->lfo_step)
        opn_work.lfo_am = opn_work.lfo_pm = 0;

    int16_t *left_out = buffers[0];
    int16_t *right_out = buffers[1];
    for (int i = 0; i < length; i++) {
        opn_lfo_step(core);
        // Slot 0, a source panned to neither side, is heard nowhere; it is
        // cleared with the others so that its sum cannot run past the int.
        std::fill(std::begin(adpcma_mix), std::end(adpcma_mix), 0);
        std::fill(std::begin(deltat_mix), std::end(deltat_mix), 0);
        for (int ch : computed) {
            opn_work.fm_mix[ch] = 0;
            opn_channel_sample(core, ch);
        }
        if (chip->deltat.portstate)
            YM_DELTAT_ADPCM_calc(&chip->deltat);
        for (AdpcmAChannel &a : chip->adpcma)
            if (a.flag)
                adpcma_calc_channel(chip, a);

        int32_t left = adpcma_mix[2] + adpcma_mix[3] + ((deltat_mix[2] + deltat_mix[3]) >> 9);
        int32_t right = adpcma_mix[1] + adpcma_mix[3] + ((deltat_mix[1] + deltat_mix[3]) >> 9);
        for (int ch : computed) {
            const int32_t f = opn_work.fm_mix[ch] >> 1;
            left += f & core->pan[ch][0];
            right += f & core->pan[ch][1];
        }
        left_out[i] = clamp16(left);
        right_out[i] = clamp16(right);
    }
}

// The emulated timers are not part of the state: after a load each runs as
// its loaded count says, with a whole period of that count, or stops. A count
// outside what a start can give is taken as the longest one.
void rearm_loaded_timers(OpnState &st)
{
    struct { int *count; int longest; } timers[2] = {{&st.timer_a_count, 1024}, {&st.timer_b_count, 256 << 4}};
    for (int t = 0; t < 2; t++) {
        int &count = *timers[t].count;
        if (count < 0 || count > timers[t].longest)
            count = timers[t].longest;
        if (!st.timer_handler)
            continue;
        st.timer_handler(st.index, t, 0, st.count_seconds);
        if (count != 0)
            st.timer_handler(st.index, t, count, st.count_seconds);
    }
}

void register_chip_state(Ym2610Chip *chip, int i)
{
    const char *m = "YM2610";
    OpnState &st = chip->core.state;
    state_save_register_uint8(m, i, "regs", chip->regs, 512);
    state_save_register_double(m, i, "BusyExpire", &st.busy_expire, 1);
    state_save_register_uint8(m, i, "address", &st.address, 1);
    state_save_register_uint8(m, i, "IRQ", &st.irq, 1);
    state_save_register_uint8(m, i, "IRQ MASK", &st.irqmask, 1);
    state_save_register_uint8(m, i, "status", &st.status, 1);
    state_save_register_uint32(m, i, "mode", &st.mode, 1);
    state_save_register_uint8(m, i, "prescaler", &st.prescaler, 1);
    state_save_register_uint8(m, i, "freq latch", &st.freq_latch, 1);
    state_save_register_int(m, i, "TIMER A", &st.timer_a);
    state_save_register_int(m, i, "TIMER Acnt", &st.timer_a_count);
    state_save_register_uint8(m, i, "TIMER B", &st.timer_b, 1);
    state_save_register_int(m, i, "TIMER Bcnt", &st.timer_b_count);
    // Beyond the chip's registers: the LFO's phase, so that a load goes on
    // from where the save was.
    state_save_register_uint32(m, i, "LFOCnt", &chip->core.lfo_counter, 1);

    static constexpr int slot_number[4] = {1, 3, 2, 4};  // operators in register order
    for (int n = 0; n < 6; n++) {
        char module[40];
        OpnChannel &ch = chip->channels[n];
        std::snprintf(module, sizeof module, "%s.CH%d", m, n);
        state_save_register_int32(module, i, "feedback", ch.op1_history, 2);
        state_save_register_uint32(module, i, "phasestep", &ch.freq_step, 1);
        state_save_register_uint8(module, i, "keycode", &ch.key_code, 1);
        for (int s = 0; s < 4; s++) {
            OpnSlot &op = ch.operators[s];
            std::snprintf(module, sizeof module, "%s.CH%d.SLOT%d", m, n, slot_number[s]);
            state_save_register_uint32(module, i, "phasecount", &op.phase, 1);
            state_save_register_uint8(module, i, "state", &op.eg_state, 1);
            state_save_register_int32(module, i, "volume", &op.env_counter, 1);
            state_save_register_uint32(module, i, "totallevel", reinterpret_cast<uint32_t *>(&op.tl_latch), 1);
            state_save_register_int(module, i, "keyon", &op.key_on);
        }
    }

    state_save_register_uint32(m, i, "slot3fc", chip->core.ch3_step, 3);
    state_save_register_uint8(m, i, "slot3fh", &chip->core.ch3_latch, 1);
    state_save_register_uint8(m, i, "slot3kc", chip->core.ch3_code, 3);
    state_save_register_int(m, i, "address1", &chip->address1);
    state_save_register_uint8(m, i, "arrivedFlag", &chip->arrivedFlag, 1);
    adpcma_state_save_register(chip, i);
    YM_DELTAT_state_save_register(m, i, &chip->deltat);
    AY8910_state_save_register(chip->ssg, m, i);
}

}  // namespace

int YM2610_init(int num, int clock, int rate, void **adpcma_rom, int *adpcma_size, void **deltat_rom,
                int *deltat_size, opn_timer_handler timer_handler, opn_irq_handler irq_handler)
{
    if (ym2610_chips || num < 0 || num > YM2610_MAX_CHIPS)
        return -1;
    chip_total = num;
    ym2610_chips = new (std::nothrow) Ym2610Chip[num > 0 ? num : 1]();
    if (!ym2610_chips)
        return -1;

    fm_build_tables();
    const int ssg_base = AY8910_chip_base();
    for (int i = 0; i < num; i++) {
        Ym2610Chip *chip = &ym2610_chips[i];
        OpnCore &core = chip->core;
        core.state.index = uint8_t(i);
        core.type = OPN_TYPE_YM2610;
        core.channels = chip->channels;
        core.state.clock = clock;
        core.state.rate = rate;
        core.state.interval_timers = 1;
        core.state.timer_handler = timer_handler;
        core.state.irq_handler = irq_handler;
        chip->ssg = ssg_base + i;
        chip->adpcma_rom = static_cast<const uint8_t *>(adpcma_rom[i]);
        chip->adpcma_size = chip->adpcma_rom ? adpcma_size[i] : 0;
        chip->deltat.memory = static_cast<uint8_t *>(deltat_rom[i]);
        chip->deltat.memory_size = chip->deltat.memory ? deltat_size[i] : 0;
        chip->deltat.arrived_flag = &chip->arrivedFlag;
        YM2610_reset_chip(i);
    }
    adpcma_build_decode_table();
    YM2610_state_save_register();
    return 0;
}

void YM2610_shutdown()
{
    delete[] ym2610_chips;
    ym2610_chips = nullptr;
    chip_total = 0;
}

void YM2610_reset_chip(int index)
{
    Ym2610Chip *chip = &ym2610_chips[index];
    OpnCore *core = &chip->core;
    opn_set_clock_tables(core);
    // The SSG runs at a quarter of the chip clock.
    AY8910_set_clock(chip->ssg, (2 * core->state.clock) / 8);
    AY8910_reset(chip->ssg);
    opn_reset_core(core);
    adpcma_reset(chip);
    chip->arrivedFlag = 0;
    chip->playing_logged = 0;

    DeltaTUnit &dt = chip->deltat;
    dt.rate_ratio = core->state.rate_ratio;
    dt.output_base = deltat_mix;
    dt.block_shift = 8;
    dt.level_range = 0x800000;
    YM_DELTAT_ADPCM_reset(&dt, 3);
}

int YM2610_write(int index, int port, int v)
{
    Ym2610Chip *chip = &ym2610_chips[index];
    OpnState &st = chip->core.state;
    v &= 0xFF;
    switch (port & 3) {
    case 0:  // address A; 0x00-0x0F also select the SSG's register
        st.address = uint8_t(v);
        if (v <= 0x0F)
            AY8910_write(chip->ssg, 0, v);
        break;
    case 1: {  // data A
        const int r = st.address;
        chip->regs[r] = uint8_t(v);
        switch (r & 0xF0) {
        case 0x00:  // SSG; it brings its own stream up to date
            AY8910_write(chip->ssg, 1, v);
            break;
        case 0x10:  // delta-T and the flag control
            YM2610_update_request(index);
            if (r == 0x1C)
                flag_control(chip, v);
            else
                YM_DELTAT_ADPCM_write(&chip->deltat, r - 0x10, v);
            break;
        case 0x20:  // mode registers
            YM2610_update_request(index);
            fm_write_mode_reg(&chip->core, r, v);
            break;
        default:
            YM2610_update_request(index);
            fm_write_channel_reg(&chip->core, r, v);
            break;
        }
        break;
    }
    case 2:  // address B
        chip->address1 = v;
        break;
    case 3: {  // data B: ADPCM-A below 0x30, FM channels 4-6 above
        YM2610_update_request(index);
        const int r = chip->address1;
        chip->regs[0x100 | r] = uint8_t(v);
        if (r < 0x30)
            YM2610_adpcma_write(chip, r, v);
        else
            fm_write_channel_reg(&chip->core, 0x100 | r, v);
        break;
    }
    }
    return st.irq;
}

int YM2610_read(int index, int port)
{
    Ym2610Chip *chip = &ym2610_chips[index];
    OpnState &st = chip->core.state;
    switch (port & 3) {
    case 0:  // status A: timer flags and busy
        if (st.busy_expire != 0 && st.busy_expire - timer_get_time() > 0)
            return (st.status | 0x80) & 0x83;
        st.busy_expire = 0;
        return st.status & 0x83;
    case 1:
        if (st.address <= 0x0F)
            return AY8910_read(chip->ssg);
        return st.address == 0xFF ? 1 : 0;  // 0xFF: the chip's ID
    case 2:  // status B: end flags
        return chip->arrivedFlag;
    default:
        return 0;
    }
}

int YM2610_timer_over(int index, int timer)
{
    Ym2610Chip *chip = &ym2610_chips[index];
    if (timer == 0)
        YM2610_update_request(index);  // before the status and CSM changes
    opn_timer_over(&chip->core, timer);
    return chip->core.state.irq;
}

void YM2610_update_one(int chip, int16_t **buffers, int length) { update(chip, buffers, length, ym2610_channels); }

void YM2610B_update_one(int chip, int16_t **buffers, int length) { update(chip, buffers, length, ym2610b_channels); }

void YM2610_postload()
{
    for (int i = 0; i < chip_total; i++) {
        Ym2610Chip *chip = &ym2610_chips[i];
        // SSG registers come back through the register interface; its running
        // counters and envelope position from the save state.
        AY8910_restore_registers(chip->ssg, chip->regs);

        // FM: operator and channel registers, 0xB6 included, and the LFO.
        for (int r = 0x30; r <= 0xB6; r++) {
            if ((r & 3) == 3 || (r >= 0x9E && r < 0xB0))
                continue;
            fm_write_channel_reg(&chip->core, r, chip->regs[r]);
            fm_write_channel_reg(&chip->core, 0x100 | r, chip->regs[0x100 | r]);
        }
        fm_write_mode_reg(&chip->core, 0x22, chip->regs[0x22]);
        opn_bound_loaded(&chip->core);

        rearm_loaded_timers(chip->core.state);
        // No write sets the chip busy: a loaded expiry would hold the busy
        // flag up, and a program that waits for it, for as long as it says.
        chip->core.state.busy_expire = 0;
        // The port-2 address is the byte written there.
        chip->address1 &= 0xFF;

        adpcma_postload(chip);
        chip->deltat.end_mask = uint8_t(~chip->regs[0x1C] & 0x80);
        YM_DELTAT_postload(&chip->deltat, chip->regs + 0x10);
    }
}

void YM2610_state_save_register()
{
    for (int i = 0; i < chip_total; i++)
        register_chip_state(&ym2610_chips[i], i);
    state_save_register_func_postload(YM2610_postload);
}
