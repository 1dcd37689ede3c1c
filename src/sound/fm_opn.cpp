// The OPN FM engine: table builders, register writes, status and timers, and
// the per-sample steps the chip's sample loop calls for each computed channel.
#include "sound/fm_opn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "base/errorlog.h"

int32_t opn_level_table[OPN_LEVEL_TABLE_SIZE];
int32_t opn_sine_table[OPN_SINE_SIZE];
int32_t lfo_wave[512];
OpnWork opn_work;

// clang-format off
constexpr uint8_t opn_detune_data[4 * 32] = {
    /* DT 0 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* DT 1 */ 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8,
    /* DT 2 */ 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9,10,11,12,13,14,16,16,16,16,
    /* DT 3 */ 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9,10,11,12,13,14,16,17,19,20,22,22,22,22,
};
// clang-format on

namespace {

// Sustain level by SL: 3 dB (32 units) a step, SL 15 at 93 dB.
constexpr int sustain_levels[16] = {
    0x000000, 0x200000, 0x400000, 0x600000, 0x800000, 0xA00000, 0xC00000, 0xE00000,
    0x1000000, 0x1200000, 0x1400000, 0x1600000, 0x1800000, 0x1A00000, 0x1C00000, 0x3E00000,
};

// Key-code low bits by fnum bits 7-10.
constexpr uint8_t key_code_low[16] = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3};

// LFO frequencies of an 8 MHz chip (register 0x22 bits 0-2), in Hz.
constexpr double lfo_hz[8] = {3.98, 5.56, 6.02, 6.37, 6.88, 9.63, 48.1, 72.2};

// PM sensitivity in cents and AM depth in attenuation units, by PMS and AMS.
constexpr double pm_cents[8] = {0, 3.4, 6.7, 10, 14, 20, 40, 80};
constexpr int am_depths[4] = {0, 15, 63, 127};

constexpr int ALL_ONES = ~0;

// Bit field of a register value.
constexpr int bits(int v, int shift, int width) { return (v >> shift) & ((1 << width) - 1); }

// Operators addressed by key-on bits 4, 5, 6, 7: operators 1, 2, 3, 4.
constexpr int key_bit_slot[4] = {OP1, OP2, OP3, OP4};

void flag_channel(OpnChannel &ch) { ch.operators[OP1].phase_step = -1; }

// Frequency number and block of an A0/A8 write with its latch.
void set_frequency(OpnCore *core, int v, uint8_t latch, uint8_t &key_code, uint32_t &freq_step)
{
    const int fnum = v + ((latch & 7) << 8);
    const int block = latch >> 3;
    key_code = uint8_t(block * 4 + key_code_low[fnum >> 7]);
    freq_step = core->fnum_steps[fnum] >> (7 - block);
}

void set_algorithm(OpnChannel &ch, int32_t *out)
{
    OpnWork &w = opn_work;
    int32_t *const in2 = &w.op_in2, *const in3 = &w.op_in3, *const in4 = &w.op_in4;
    // clang-format off
    int32_t *const routes[8][4] = {
        //  operator 1  operator 2  operator 3  operator 4
        {   in2,        in3,        in4,        out },  // 1 > 2 > 3 > 4
        {   in3,        in3,        in4,        out },  // (1 + 2) > 3 > 4
        {   in4,        in3,        in4,        out },  // (1 + (2 > 3)) > 4
        {   in2,        in4,        in4,        out },  // ((1 > 2) + 3) > 4
        {   in2,        out,        in4,        out },  // (1 > 2) + (3 > 4)
        {   nullptr,    out,        out,        out },  // 1 > each of 2, 3, 4
        {   in2,        out,        out,        out },  // (1 > 2) + 3 + 4
        {   out,        out,        out,        out },  // 1 + 2 + 3 + 4
    };
    // clang-format on
    for (int i = 0; i < 4; i++)
        ch.route[i] = routes[ch.algorithm][i];
}

// Steps of one operator at a new key-scaling offset.
void set_key_scale(OpnSlot &op, int k)
{
    op.ks_value = uint8_t(k);
    op.attack_step = op.ar_base + k > 93 ? OPN_INSTANT_ATTACK : op.attack_rates[k];
    op.decay_step = op.decay_rates[k];
    op.sustain_step = op.sustain_rates[k];
    op.release_step = op.release_rates[k];
}

// One envelope step; returns the operator's attenuation this sample.
inline int envelope_step(OpnSlot &op, int32_t lfo_am)
{
    int32_t e = op.env_counter;
    switch (op.eg_state) {
    case EG_ATT: {
        const int32_t old = e;
        e -= op.attack_step;
        const int n = (old >> 16) - int(uint32_t(e) >> 16);
        if (n > 0) {
            // Back to the old integer part with the new fraction, then the
            // exponential approach: each unit of rate takes 1 + 1/16 of the level.
            e += n << 16;
            for (int i = 0; i < n && e > 0xFFFF; i++)
                e -= ((e >> 20) << 16) + 0x10000;
        }
        if (e <= 0xFFFF) {
            e = e < 0 ? 0 : e;
            op.eg_state = EG_DEC;
        }
        break;
    }
    case EG_DEC:
        e += op.decay_step;
        if (uint32_t(e) >= uint32_t(op.sustain_level)) {
            e = op.sustain_level;
            op.eg_state = EG_SUS;
        }
        break;
    case EG_SUS:
    case EG_REL:
        e += op.eg_state == EG_SUS ? op.sustain_step : op.release_step;
        if (e > OPN_ENV_SILENT) {
            e = OPN_ENV_SILENT;
            op.eg_state = EG_OFF;
        }
        break;
    default:
        break;
    }
    op.env_counter = e;
    int a = op.tl_latch + int(uint32_t(e) >> 16);
    if (op.am_depth)
        a += int(uint32_t(op.am_depth * lfo_am) >> 16);
    return a;
}

inline int32_t operator_output(uint32_t phase, int32_t modulation, int attenuation)
{
    const int32_t i = opn_sine_table[(((phase & 0xFFFF0000u) + uint32_t(modulation)) >> 16) & 1023];
    const int p = i + 8 * attenuation;
    return p < OPN_LEVEL_TABLE_SIZE ? opn_level_table[p] : 0;
}

}  // namespace

// ---- tables -------------------------------------------------------------------------------

void fm_build_tables()
{
    for (int x = 0; x < 256; x++) {
        int m = int(std::floor(65536.0 / std::pow(2.0, (x + 1) * 0.03125 * 0.125)));
        m >>= 4;
        m = (m & 1) ? (m >> 1) + 1 : m >> 1;
        m <<= 2;
        for (int i = 0; i < 13; i++) {
            opn_level_table[2 * x + 512 * i] = m >> i;
            opn_level_table[2 * x + 1 + 512 * i] = -(m >> i);
        }
    }
    for (int i = 0; i < OPN_SINE_SIZE; i++) {
        const double s = std::sin((2 * i + 1) * M_PI / 1024.0);
        const double o = s > 0 ? 8.0 * std::log(1.0 / s) / std::log(2.0) : 8.0 * std::log(-1.0 / s) / std::log(2.0);
        int n = int(o * 32 * 2);
        n = (n & 1) ? (n >> 1) + 1 : n >> 1;
        opn_sine_table[i] = 2 * n + (s < 0 ? 1 : 0);
    }
    for (int i = 0; i < 512; i++)
        lfo_wave[i] = i < 256 ? i * 256 : 0x20000 - 256 * i;
}

void fm_build_rate_tables(OpnState *state, const uint8_t detune_data[128])
{
    for (int dt = 0; dt < 4; dt++)
        for (int k = 0; k < 32; k++) {
            const double r = detune_data[dt * 32 + k] * state->rate_ratio * std::ldexp(1.0, -20) * 1024 * 65536;
            state->detune_steps[dt][k] = int32_t(r);
            state->detune_steps[dt + 4][k] = int32_t(-r);
        }
    for (int i = 0; i < 34; i++)
        state->env_rate_steps[i] = 0;
    for (int r = 2; r < 64; r++) {
        const double f = r < 60 ? 1.0 + (r & 3) * 0.25 : 1.0;
        state->env_rate_steps[32 + r] = int32_t(state->rate_ratio * f * double(1 << (r >> 2)) / 12288 * 65536);
    }
    for (int i = 96; i < 128; i++)
        state->env_rate_steps[i] = state->env_rate_steps[95];
}

void opn_set_clock_tables(OpnCore *core)
{
    OpnState &st = core->state;
    st.rate_ratio = st.rate ? double(st.clock) / st.rate / 144 : 0;
    st.count_seconds = 1.0 / (st.clock / 144.0);
    fm_build_rate_tables(&st, opn_detune_data);
    for (int i = 0; i < 2048; i++)
        core->fnum_steps[i] = uint32_t(i * 64 * st.rate_ratio * 64);
    for (int i = 0; i < 8; i++) {
        const double per_sample = lfo_hz[i] * 4294967296.0 / (8000000.0 / 144);
        core->lfo_steps[i] = uint32_t(per_sample * st.rate_ratio);
    }
}

// ---- status -------------------------------------------------------------------------------

void opn_status_set(OpnState *st, uint8_t flags)
{
    st->status |= flags;
    if (!st->irq && (st->status & st->irqmask)) {
        st->irq = 1;
        if (st->irq_handler)
            st->irq_handler(st->index, 1);
    }
}

void opn_status_reset(OpnState *st, uint8_t flags)
{
    st->status &= uint8_t(~flags);
    if (st->irq && !(st->status & st->irqmask)) {
        st->irq = 0;
        if (st->irq_handler)
            st->irq_handler(st->index, 0);
    }
}

void opn_mask_set(OpnState *st, uint8_t mask)
{
    st->irqmask = mask;
    opn_status_set(st, 0);
    opn_status_reset(st, 0);
}

// ---- registers ----------------------------------------------------------------------------

void opn_key_on(OpnSlot &op)
{
    if (!op.key_on) {
        op.key_on = 1;
        op.phase = 0;
        op.eg_state = EG_ATT;
    }
}

void opn_key_off(OpnSlot &op)
{
    if (op.key_on) {
        op.key_on = 0;
        if (op.eg_state > EG_REL)
            op.eg_state = EG_REL;
    }
}

void fm_write_mode_reg(OpnCore *core, int r, int v)
{
    OpnState &st = core->state;
    switch (r) {
    case 0x22:  // LFO enable and rate
        if (core->type & OPN_TYPE_LFOPAN)
            core->lfo_step = (v & 0x08) ? core->lfo_steps[v & 7] : 0;
        break;
    case 0x24:  // timer A high 8 bits
        st.timer_a = (st.timer_a & 3) | (v << 2);
        break;
    case 0x25:  // timer A low 2 bits
        st.timer_a = (st.timer_a & 0x3FC) | (v & 3);
        break;
    case 0x26:  // timer B
        st.timer_b = uint8_t(v);
        break;
    case 0x27: {  // channel 3 mode, flag resets, timer enables and loads
        st.mode = uint32_t(v);
        if (v & 0x20)
            opn_status_reset(&st, 0x02);
        if (v & 0x10)
            opn_status_reset(&st, 0x01);
        // A load bit starts a stopped timer; a running one is not restarted.
        struct { int load_bit; int *count; int start; int timer; } timers[2] = {
            {0x02, &st.timer_b_count, (256 - st.timer_b) << 4, 1},
            {0x01, &st.timer_a_count, 1024 - st.timer_a, 0},
        };
        for (auto &t : timers) {
            if (v & t.load_bit) {
                if (*t.count == 0) {
                    *t.count = t.start;
                    if (st.timer_handler)
                        st.timer_handler(st.index, t.timer, *t.count, st.count_seconds);
                }
            } else if (st.interval_timers == 1 && *t.count != 0) {
                *t.count = 0;
                if (st.timer_handler)
                    st.timer_handler(st.index, t.timer, 0, st.count_seconds);
            }
        }
        break;
    }
    case 0x28: {  // key on/off
        int c = v & 3;
        if (c == 3)
            break;
        if ((v & 0x04) && (core->type & OPN_TYPE_6CH))
            c += 3;
        OpnChannel &ch = core->channels[c];
        for (int b = 0; b < 4; b++) {
            OpnSlot &op = ch.operators[key_bit_slot[b]];
            if (v & (0x10 << b))
                opn_key_on(op);
            else
                opn_key_off(op);
        }
        break;
    }
    default:  // 0x21, 0x23 and the rest: test and unused registers
        break;
    }
}

void fm_write_channel_reg(OpnCore *core, int r, int v)
{
    int c = r & 3;
    if (c == 3)
        return;
    const bool second_bank = r > 0xFF;
    if (second_bank)
        c += 3;
    const int reg = r & 0xFF;
    OpnState &st = core->state;
    OpnChannel &ch = core->channels[c];
    OpnSlot &op = ch.operators[(reg >> 2) & 3];
    const int32_t *env = st.env_rate_steps;

    switch (reg & 0xF0) {
    case 0x30:  // DT, MUL
        op.multiple = bits(v, 0, 4) ? 2 * bits(v, 0, 4) : 1;
        op.detune = st.detune_steps[bits(v, 4, 3)];
        flag_channel(ch);
        break;
    case 0x40:  // TL; CSM holds channel 3's until the next timer A overflow
        op.total_level = bits(v, 0, 7) << 3;
        if (!(c == 2 && (st.mode & 0x80)))
            op.tl_latch = op.total_level;
        break;
    case 0x50:  // KS, AR
        op.ks_shift = uint8_t(3 - bits(v, 6, 2));
        op.ar_base = uint8_t(bits(v, 0, 5) ? 32 + 2 * bits(v, 0, 5) : 0);
        op.attack_rates = env + op.ar_base;
        op.attack_step = op.ar_base + op.ks_value > 93 ? OPN_INSTANT_ATTACK : op.attack_rates[op.ks_value];
        flag_channel(ch);
        break;
    case 0x60:  // AM, D1R
        op.decay_rates = bits(v, 0, 5) ? env + 32 + 2 * bits(v, 0, 5) : env;
        op.decay_step = op.decay_rates[op.ks_value];
        if (core->type & OPN_TYPE_LFOPAN) {
            op.am_mask = (v & 0x80) ? ALL_ONES : 0;
            op.am_depth = ch.am_depth & op.am_mask;
        }
        break;
    case 0x70:  // D2R
        op.sustain_rates = bits(v, 0, 5) ? env + 32 + 2 * bits(v, 0, 5) : env;
        op.sustain_step = op.sustain_rates[op.ks_value];
        break;
    case 0x80:  // SL, RR
        op.sustain_level = sustain_levels[bits(v, 4, 4)];
        op.release_rates = env + 34 + 4 * bits(v, 0, 4);
        op.release_step = op.release_rates[op.ks_value];
        break;
    case 0x90:  // SSG-type envelope
        if (v & 0x08)
            errorlog_write("OPN %d,%d,%d :SSG-TYPE envelope selected (not supported )\n", st.index, c,
                           (reg >> 2) & 3);
        op.ssg_eg = uint8_t(v & 0x0F);
        break;
    case 0xA0:
        switch (reg & 0x0C) {
        case 0x00:  // fnum low 8 bits, with the latched block and high bits
            set_frequency(core, v, st.freq_latch, ch.key_code, ch.freq_step);
            flag_channel(ch);
            break;
        case 0x04:  // block and fnum high bits, latched
            st.freq_latch = uint8_t(v & 0x3F);
            break;
        case 0x08:  // channel 3's separate frequencies, first bank only
            if (second_bank)
                break;
            set_frequency(core, v, core->ch3_latch, core->ch3_code[c], core->ch3_step[c]);
            flag_channel(core->channels[2]);
            break;
        case 0x0C:
            if (!second_bank)
                core->ch3_latch = uint8_t(v & 0x3F);
            break;
        }
        break;
    case 0xB0:
        switch (reg & 0x0C) {
        case 0x00: {  // FB, algorithm
            ch.algorithm = uint8_t(v & 7);
            const int fb = bits(v, 3, 3);
            ch.feedback_shift = uint8_t(fb ? fb + 6 : 0);
            set_algorithm(ch, &opn_work.fm_mix[c]);
            break;
        }
        case 0x04:  // L, R, AMS, PMS
            if (!(core->type & OPN_TYPE_LFOPAN))
                break;
            ch.pm_depth = int(pm_cents[bits(v, 0, 3)] * 0.00125 * 1024);
            ch.am_depth = am_depths[bits(v, 4, 2)];
            for (OpnSlot &o : ch.operators)
                o.am_depth = ch.am_depth & o.am_mask;
            core->pan[c][0] = (v & 0x80) ? ALL_ONES : 0;
            core->pan[c][1] = (v & 0x40) ? ALL_ONES : 0;
            break;
        }
        break;
    default:
        break;
    }
}

// ---- per sample ---------------------------------------------------------------------------

void opn_refresh_channel(OpnCore *core, int c)
{
    OpnChannel &ch = core->channels[c];
    const bool separate = c == 2 && (core->state.mode & 0xC0);
    // Channel 3's operators 1, 2, 3 take the A9, AA and A8 frequencies.
    static constexpr int ch3_source[4] = {/* OP1 */ 1, /* OP3 */ 0, /* OP2 */ 2, /* OP4 */ -1};
    for (int i = 0; i < 4; i++) {
        OpnSlot &op = ch.operators[i];
        uint32_t f = ch.freq_step;
        int kc = ch.key_code;
        if (separate && ch3_source[i] >= 0) {
            f = core->ch3_step[ch3_source[i]];
            kc = core->ch3_code[ch3_source[i]];
        }
        op.phase_step = int((uint32_t(f + uint32_t(op.detune[kc])) * uint32_t(op.multiple)) >> 1);
        const int k = kc >> op.ks_shift;
        if (k != op.ks_value)
            set_key_scale(op, k);
    }
}

void opn_refresh_flagged(OpnCore *core, const int *channels, int count)
{
    for (int i = 0; i < count; i++)
        if (core->channels[channels[i]].operators[OP1].phase_step == -1)
            opn_refresh_channel(core, channels[i]);
}

void opn_lfo_step(OpnCore *core)
{
    if (core->lfo_step) {
        core->lfo_counter += core->lfo_step;
        opn_work.lfo_am = lfo_wave[core->lfo_counter >> 23];
        opn_work.lfo_pm = opn_work.lfo_am - 32768;
    } else {
        opn_work.lfo_am = 0;
        opn_work.lfo_pm = 0;
    }
}

void opn_channel_sample(OpnCore *core, int c)
{
    OpnWork &w = opn_work;
    OpnChannel &ch = core->channels[c];
    OpnSlot *const op = ch.operators;
    w.op_in2 = w.op_in3 = w.op_in4 = 0;

    int att[4];
    for (int i = 0; i < 4; i++)
        att[i] = envelope_step(op[i], w.lfo_am);

    // Operator 1 with self-feedback; its output reaches the others one sample late.
    const int32_t fb_sum = ch.op1_history[0] + ch.op1_history[1];
    const int32_t previous = ch.op1_history[1];
    ch.op1_history[0] = previous;
    if (ch.route[0])
        *ch.route[0] += previous;
    else
        w.op_in2 = w.op_in3 = w.op_in4 = previous;
    ch.op1_history[1] = 0;
    if (att[OP1] < OPN_ENV_QUIET)
        ch.op1_history[1] = operator_output(op[OP1].phase, fb_sum << ch.feedback_shift, att[OP1]);

    if (att[OP2] < OPN_ENV_QUIET)
        *ch.route[1] += operator_output(op[OP2].phase, w.op_in2 << 15, att[OP2]);
    if (att[OP3] < OPN_ENV_QUIET)
        *ch.route[2] += operator_output(op[OP3].phase, w.op_in3 << 15, att[OP3]);
    if (att[OP4] < OPN_ENV_QUIET)
        *ch.route[3] += operator_output(op[OP4].phase, w.op_in4 << 15, att[OP4]);

    // Phase advance with pitch modulation in 1/1024ths of the step. A step
    // near the int limit (a detune below FNUM 0 times a high multiple) passes
    // it with the modulation added, so the sum is taken in 64 bits and wraps
    // into the phase as the 32-bit counter does.
    const int v = (w.lfo_pm * ch.pm_depth) / 65536;
    if (v) {
        for (int i = 0; i < 4; i++) {
            const int64_t step = op[i].phase_step;
            op[i].phase += uint32_t(step + step * v / 1024);
        }
    } else {
        for (int i = 0; i < 4; i++)
            op[i].phase += uint32_t(op[i].phase_step);
    }
}

void opn_csm_key_on(OpnCore *core)
{
    OpnChannel &ch = core->channels[2];
    for (OpnSlot &op : ch.operators)
        op.tl_latch = op.total_level;
    for (int b = 0; b < 4; b++)
        opn_key_on(ch.operators[key_bit_slot[b]]);
}

void opn_timer_over(OpnCore *core, int timer)
{
    OpnState &st = core->state;
    if (timer == 1) {
        if (st.mode & 0x08)
            opn_status_set(&st, 0x02);
        if (st.interval_timers == 1) {
            st.timer_b_count = (256 - st.timer_b) << 4;
            if (st.timer_handler)
                st.timer_handler(st.index, 1, st.timer_b_count, st.count_seconds);
        } else {
            st.timer_b_count = 0;
        }
        return;
    }
    if (st.mode & 0x04)
        opn_status_set(&st, 0x01);
    if (st.interval_timers == 1) {
        st.timer_a_count = 1024 - st.timer_a;
        if (st.timer_handler)
            st.timer_handler(st.index, 0, st.timer_a_count, st.count_seconds);
    } else {
        st.timer_a_count = 0;
    }
    if (st.mode & 0x80)
        opn_csm_key_on(core);
}

// ---- save states --------------------------------------------------------------------------

void opn_bound_loaded(OpnCore *core)
{
    // A key code picks a detune entry and a key-scaling offset (block 7 and
    // the top note give 31); a latch holds a block and three fnum bits.
    constexpr uint8_t top_key_code = 31;
    OpnState &st = core->state;
    st.timer_a &= 0x3FF;
    st.freq_latch &= 0x3F;
    core->ch3_latch &= 0x3F;
    for (uint8_t &code : core->ch3_code)
        code = std::min(code, top_key_code);
    // A phase step comes from a frequency number and the latch written before
    // it, which the registers alone do not give back (the latch is shared by
    // the channels): it is kept to the step of the highest number in block 7.
    const uint32_t fastest = core->fnum_steps[2047];
    for (uint32_t &step : core->ch3_step)
        step = std::min(step, fastest);
    const int32_t loudest = opn_level_table[0];
    for (int c = 0; c < 6; c++) {
        OpnChannel &ch = core->channels[c];
        ch.key_code = std::min(ch.key_code, top_key_code);
        ch.freq_step = std::min(ch.freq_step, fastest);
        for (int32_t &output : ch.op1_history)
            output = std::clamp(output, -loudest, loudest);
        for (OpnSlot &op : ch.operators) {
            op.env_counter = std::clamp(op.env_counter, 0, OPN_ENV_SILENT);
            op.tl_latch = std::clamp(op.tl_latch, 0, 0x7F << 3);
        }
    }
}

// ---- reset --------------------------------------------------------------------------------

void opn_reset_core(OpnCore *core)
{
    OpnState &st = core->state;
    opn_mask_set(&st, 0x03);
    st.busy_expire = 0;
    fm_write_mode_reg(core, 0x27, 0x30);
    st.mode = 0;
    st.status = 0;
    if (st.irq) {
        st.irq = 0;
        if (st.irq_handler)
            st.irq_handler(st.index, 0);
    }
    st.timer_a = st.timer_a_count = 0;
    st.timer_b = 0;
    st.timer_b_count = 0;

    for (int c = 0; c < 6; c++) {
        OpnChannel &ch = core->channels[c];
        ch.freq_step = 0;
        for (OpnSlot &op : ch.operators) {
            op.ssg_eg = 0;
            op.eg_state = EG_OFF;
            op.env_counter = OPN_ENV_SILENT;
            // A reset keys every operator off, so that the first key-on
            // written after it starts the attack.
            op.key_on = 0;
        }
    }

    for (int r : {0xB6, 0xB5, 0xB4}) {
        fm_write_channel_reg(core, r, 0xC0);
        fm_write_channel_reg(core, r | 0x100, 0xC0);
    }
    for (int r = 0xB2; r >= 0x30; r--) {
        fm_write_channel_reg(core, r, 0);
        fm_write_channel_reg(core, r | 0x100, 0);
    }
}
