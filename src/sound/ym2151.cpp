// The YM2151 FM core: tables, register writes, the per-sample generator and
// the two timers.
//
// Fixed point: phases are 16.16 (bits 16-25 index the sine table); an
// envelope attenuation is 10.16, one integer unit being 3/32 dB, 0 loudest
// and 0x3FFFFFF silent; an operator's output is a signed level of at most
// 8,168.
#include "sound/ym2151.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <new>

#include "core/state.h"
#include "core/scheduling/timer.h"
#include "base/errorlog.h"

namespace {

// ---- tables shared by every chip -----------------------------------------------------------

constexpr int LEVEL_ENTRIES = 13 * 512;    // an index from here on is silence
// A power of two above the largest index op_output can form: 4275 from the sine table plus 831 x 8
// from the envelope, 10923 in all.
constexpr int LEVEL_PADDED = 16384;        // the largest sine + envelope index, rounded up
constexpr int SINE_ENTRIES = 1024;
// This is LEVEL_ENTRIES / 8: an envelope unit moves the level index by 8, and 832 x 8 = 6656 is
// the first index past the filled part.
constexpr int ENV_SILENT = 832;            // envelope (with TL and AM) from which an operator is quiet
constexpr int32_t VOLUME_OFF = 0x3FFFFFF;
// The lowest octave and the two highest are margins, so that DT2 and the LFO's pitch modulation
// can push an index past the key code's range without leaving the table.
constexpr int FREQ_ENTRIES = 11 * 768;     // octaves -1 to 9

// Signed amplitudes in pairs, positive at the even index and negative at the odd one; every 512
// entries further on the amplitude halves.
int level_table[LEVEL_PADDED];             // zero beyond LEVEL_ENTRIES
// Not amplitudes but indexes into level_table: twice the logarithmic attenuation of the sine, with
// the sign in bit 0.
int sine_table[SINE_ENTRIES];
// The D1L register value as an envelope attenuation in the 10.16 format of Operator::volume.
uint32_t sustain_levels[16];
bool tables_built;

// The phase increment of each 1/64 semitone of the reference octave: a
// geometric series from 1299 to 2593 across the 768 steps, rounded to nearest.
constexpr int PHASE_FIRST = 1299;
constexpr int PHASE_LAST = 2593;
const std::array<uint16_t, 768> phase_rom = [] {
    std::array<uint16_t, 768> rom{};
    // Divided by 767, not 768, so that the last entry comes out as PHASE_LAST itself.
    const double ratio = std::log(double(PHASE_LAST) / PHASE_FIRST) / 767.0;
    for (int i = 0; i < 768; i++)
        rom[size_t(i)] = uint16_t(std::lround(PHASE_FIRST * std::exp(ratio * i)));
    return rom;
}();

// Rows are the low two bits of DT1, columns the key code divided by 4. The entries are magnitudes;
// init_chip_tables adds the negated set for DT1 4-7.
constexpr uint8_t detune_rom[4][32] = {
    {0},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
    {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
    {2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
};
// Offsets into the frequency table in 1/64 semitones, so 384 raises the pitch by 6 semitones.
constexpr uint32_t dt2_steps[4] = {0, 384, 500, 608};

void init_tables()
{
    // The tables depend on neither clock nor sample rate, so one build serves every chip and later
    // calls of YM2151_init.
    if (tables_built)
        return;
    // One block of 256 magnitudes spans a halving. For x = 0, m is 65358, shifted to 4084, rounded
    // to 2042 and scaled to 8168, the peak level; x = 255 gives 4096.
    for (int x = 0; x < 256; x++) {
        const double m = std::floor(65536.0 / std::pow(2.0, (x + 1) / 256.0));
        int n = int(m) >> 4;
        n = (n >> 1) + (n & 1);
        n <<= 2;
        level_table[2 * x] = n;
        level_table[2 * x + 1] = -n;
        // Twelve more blocks, each half the one before, make up the 13 x 512 entries; in the last
        // one the peak 8168 has shrunk to 1.
        for (int i = 1; i <= 12; i++) {
            level_table[2 * x + 512 * i] = n >> i;
            level_table[2 * x + 1 + 512 * i] = -(n >> i);
        }
    }
    for (int i = 0; i < SINE_ENTRIES; i++) {
        // The odd multiples sample between the zero crossings, so m is never 0 and the logarithm
        // stays finite.
        const double m = std::sin((2 * i + 1) * M_PI / SINE_ENTRIES);
        // 256 units per halving, matching the 256 magnitudes of a level block. The next two lines
        // round to nearest by way of a doubled value.
        const double o = 8 * std::log2(1.0 / std::fabs(m)) * 32;
        int n = int(2 * o);
        n = (n >> 1) + (n & 1);
        // For i = 0 the attenuation is 2137, stored as 4274; the same point of the negative
        // half-wave is stored as 4275 and so picks the negative entry of the pair.
        sine_table[i] = 2 * n + (m < 0 ? 1 : 0);
    }
    // The generator reads level_table[sine + env x 8] for any env below
    // ENV_SILENT without a bounds test: the zero padding must cover it.
    static_assert(LEVEL_ENTRIES <= LEVEL_PADDED);
    // The numbers are 4275 + 831 x 8 = 10923. A higher ENV_SILENT or a finer sine table has to
    // keep this sum below LEVEL_PADDED.
    assert(*std::max_element(sine_table, sine_table + SINE_ENTRIES) + (ENV_SILENT - 1) * 8 < LEVEL_PADDED);
    for (int i = 0; i < 15; i++)
        sustain_levels[i] = uint32_t(i * 32) << 16;
    // The last step breaks the series: 992 is 31 x 32, or 93 dB, where the pattern of 3 dB steps
    // would give 480.
    sustain_levels[15] = 992u << 16;
    tables_built = true;
}

// ---- chip records ---------------------------------------------------------------------------

// Where an operator's output goes.
enum Target : uint8_t { TO_C1, TO_M2, TO_C2, TO_SUM, TO_ALL_INPUTS };

// Envelope phases.
enum : uint32_t { EG_OFF = 0, EG_RELEASE = 1, EG_DECAY2 = 2, EG_DECAY1 = 3, EG_ATTACK = 4 };

// Every field but target is saved under its own name; the layout keeps them
// all 32-bit for that.
struct Operator {
    // Free to overflow: 32-bit wrapping drops whole turns of the sine, since one turn is 1024 <<
    // 16 = 2^26.
    uint32_t phase;
    // Phase advance per output sample without LFO modulation, cached by calc_freq. It must be
    // worked out again whenever dt1, dt2, mul or kc_i changes.
    uint32_t freq;
    int32_t dt1;
    // Twice the frequency multiple, so that the half multiple of register value 0 can be held as
    // 1; the range is 1 to 30.
    uint32_t mul;
    // The DT1 setting times 32, ready to be added to kc / 4 as an index into dt1_freq.
    uint32_t dt1_i;
    uint32_t dt2;
    // Feedback shift, 0 without feedback and otherwise 7 to 13. Like fb_c, fb_p, pms and ams, it
    // is used only in a channel's M1 operator.
    uint32_t fb_sh;
    // M1's latest output and, in fb_p, the one before it; their sum is the feedback.
    int32_t fb_c;
    int32_t fb_p;
    uint32_t kc;
    // Index into Chip::freq: 64 entries per semitone, the low six bits holding the key fraction,
    // and 768 standing for key code 0.
    uint32_t kc_i;
    uint32_t pms;
    uint32_t ams;
    // All ones or zero, so that envelope_of can switch amplitude modulation by masking instead of
    // branching.
    uint32_t AMmask;
    uint32_t state;
    uint32_t dltaAR;
    // The TL register times 8, in envelope units: one step is 0.75 dB.
    uint32_t tl;
    // The envelope as a 10.16 attenuation, so a falling value is a rising sound.
    int32_t volume;
    uint32_t dltaD1;
    uint32_t d1l;
    uint32_t dltaD2;
    uint32_t dltaRR;
    // Whether the key-on register holds this operator down. CSM key-ons leave it alone, which lets
    // advance_csm tell the two apart.
    uint32_t key;
    // Right shift applied to the key code for rate scaling, 2 to 5; a smaller shift speeds up high
    // notes more.
    uint32_t ks;
    // This and the next three are index bases into eg_rates, 0 or 34 to 94; the scaled key code is
    // added on top.
    uint32_t ar;
    uint32_t d1r;
    uint32_t d2r;
    uint32_t rr;
    uint32_t rsrvd0, rsrvd1, rsvrd2;
    uint8_t target;                 // a Target; not saved
};

// Operator n = slot x 8 + channel, slots in register order.
constexpr int SLOT_M1 = 0, SLOT_M2 = 8, SLOT_C1 = 16, SLOT_C2 = 24;

// One chip's registers, running state and rate tables. register_state hands out addresses inside
// it, so the array must stay in place while the chips exist.
struct Chip {
    Operator oper[32];
    // Masks of all ones or zero, two per channel: left at the even index, right at the odd one.
    uint32_t pan[16];
    uint32_t lfo_phas, lfo_tmr, lfo_tmra, lfo_ovr, lfo_ctr, lfo_ctra;
    uint8_t lfo_wsel, amd;
    int8_t pmd;
    uint32_t lfa;
    int32_t lfp;
    uint8_t test, ct;
    uint32_t noise, noiseRNG, noise_p, noise_f;
    // csm_req counts down from 2 (key on at the next sample) through 1 (release at the one after)
    // to 0 (idle).
    uint32_t csm_req, irq_ena, status;
    // TimAind and TimBind hold the values as last written; TimAold and TimBold hold those the
    // latest timer period was started with.
    uint32_t TimAind, TimBind, TimAold, TimBold;
    uint32_t connect[8];
    // The generator of the LFO's noise wave; its latest byte is the wave's
    // value until the LFO steps again.
    uint32_t lfo_rng;

    // Null while the timer is stopped. Register 0x14 relies on this to tell a running timer from
    // one it must start.
    TimerEntry *timer_a, *timer_b;
    uint32_t freq[FREQ_ENTRIES];
    // Sets 0-3 hold the upward detune steps and sets 4-7 the same steps negated, 32 key-code
    // entries each.
    int32_t dt1_freq[8 * 32];
    // 128 entries cover the largest sum of a rate base and a scaled key code, 94 + 31 = 125.
    uint32_t eg_rates[128];
    uint32_t noise_tab[32];
    double timer_a_time[1024];
    double timer_b_time[256];
    void (*irq_handler)(int irq);
    void (*port_handler)(int offset, int data);
    int clock;
    int sample_rate;
};

// Null until YM2151_init succeeds and again after YM2151_shutdown; the functions that take a chip
// number use it without a check.
Chip *chips;
int chip_count;

// The LFO noise: a 32-bit linear congruential generator, of which byte 2 is
// the wave's value (its low bits repeat too soon).
void lfo_noise_step(uint32_t &state) { state = state * 1103515245u + 12345u; }

void init_chip_tables(Chip &c)
{
    const double clock = c.clock;
    const double rate = c.sample_rate;
    // Chip samples per output sample: the chip makes one sample every 64 clocks, and the steps
    // below are stretched by this ratio to keep the pitch at any output rate.
    const double scaler = (clock / 64.0) / rate;

    for (int i = 0; i < 768; i++) {
        // The factor 64 takes a 20-bit chip phase to the 26 bits of a sine turn used here. The low
        // six bits are cleared here and after the right shifts: with a scaler of 1, entry 0 is
        // 83136, and its quarter 20784 becomes 20736.
        uint32_t base = uint32_t(phase_rom[size_t(i)] * scaler * 64.0) & ~0x3Fu;
        c.freq[768 + i] = (base >> 2) & ~0x3Fu;
        c.freq[1536 + i] = (base >> 1) & ~0x3Fu;
        c.freq[2304 + i] = base;
        // The upper octaves are plain doublings: k = 3 fills entries from 3072 with base x 2, and
        // k = 7 those from 6144 with base x 32.
        for (int k = 3; k <= 7; k++)
            c.freq[768 * (k + 1) + i] = base << (k - 2);
    }
    // Below key code 0 the pitch stays at the lowest note. Modulation reaches down by at most 508
    // entries, from 768 to 260.
    for (int i = 0; i < 768; i++)
        c.freq[i] = c.freq[768];
    // Above the top octave the pitch stays at the highest computed step. The largest index, 6975 +
    // 608 for DT2 + 508 for modulation = 8091, still lies inside.
    for (int i = 6912; i < FREQ_ENTRIES; i++)
        c.freq[i] = c.freq[6911];

    for (int d = 0; d < 4; d++) {
        for (int i = 0; i < 32; i++) {
            // The table value is a step of the 20-bit chip phase; it goes through hertz to a 16.16
            // step at the output rate.
            const double hz = detune_rom[d][i] * (clock / 64.0) / double(1 << 20);
            const int32_t step = int32_t(hz * 1024.0 / rate * 65536.0);
            c.dt1_freq[32 * d + i] = step;
            c.dt1_freq[32 * (d + 4) + i] = -step;
        }
    }

    // Rate 0 must stay still whatever the key scaling adds: up to 31 can be added to index 0, and
    // those entries are all zero.
    for (int i = 0; i < 34; i++)
        c.eg_rates[i] = 0;
    for (int r = 2; r < 64; r++) {
        // Four rates share a power of two and divide it into quarters: 1, 1.25, 1.5, 1.75. The top
        // four, 60 to 63, all use a plain 1.
        const double fraction = r <= 59 ? 1.0 + (r & 3) * 0.25 : 1.0;
        const double step = (clock / rate) * fraction * double(1 << (r >> 2)) / 786432.0 * 65536.0;
        c.eg_rates[32 + r] = uint32_t(step);
    }
    // Key scaling can push a fast rate beyond 63; it then stays at the fastest step.
    for (int i = 96; i < 128; i++)
        c.eg_rates[i] = c.eg_rates[95];

    // Periods in seconds. The timers count up to overflow, so a larger value is shorter: timer A
    // lasts 65536 clocks at 0 and 64 clocks at 1023.
    for (int i = 0; i < 1024; i++)
        c.timer_a_time[i] = 64.0 * (1024 - i) / clock;
    for (int i = 0; i < 256; i++)
        c.timer_b_time[i] = 1024.0 * (256 - i) / clock;

    for (int i = 0; i < 32; i++) {
        // Setting 31 shares the period of 30. With a scaler of 1, the step is 65536 there, one
        // noise shift per sample, and 4096 at setting 0, one in sixteen.
        const int j = i == 31 ? 30 : i;
        const uint32_t p = uint32_t(65536 / ((32 - j) * 32));
        c.noise_tab[i] = uint32_t(p * 64 * scaler);
    }
}

// ---- derived operator values ----------------------------------------------------------------

// What the LFO's timer advances by per output sample.
uint32_t lfo_step_of(const Chip &c) { return uint32_t(double(c.clock) / 64.0 * 1024.0 / c.sample_rate); }

// The key code's index into the frequency table, with the key fraction of
// kf_from (an index that holds it) in its low bits.
uint32_t key_code_index(uint32_t kc, uint32_t kf_from) { return ((kc - (kc >> 2)) * 64 + 768) | (kf_from & 0x3F); }

// The detune step of an operator for its key code and DT1.
void calc_dt1(const Chip &c, Operator &op) { op.dt1 = c.dt1_freq[(op.kc >> 2) + op.dt1_i]; }

void calc_freq(const Chip &c, Operator &op)
{
    // Multiplied before halving, since mul is doubled: a step of 83136 with mul 1 gives 41568. A
    // negative dt1 works through unsigned wrapping. advance_phases repeats this formula for
    // modulated pitch, so change both together.
    op.freq = (uint32_t(op.dt1) + c.freq[op.kc_i + op.dt2]) * op.mul >> 1;
}

void calc_attack(const Chip &c, Operator &op)
{
    // AR 31 gives a base of 94, so it takes the instant branch below for any key code.
    const uint32_t r = op.ar + (op.kc >> op.ks);
    // The instant step is larger than VOLUME_OFF, so a single subtraction takes any attenuation
    // below zero and ends the attack.
    op.dltaAR = r < 94 ? c.eg_rates[r] : 0x4000000u;
}

void calc_rates(const Chip &c, Operator &op)
{
    // The scaled key code is at most 127 >> 2 = 31, so no sum here passes index 125.
    const uint32_t s = op.kc >> op.ks;
    op.dltaD1 = c.eg_rates[op.d1r + s];
    op.dltaD2 = c.eg_rates[op.d2r + s];
    op.dltaRR = c.eg_rates[op.rr + s];
}

// The width bits of v from bit shift on.
constexpr uint32_t field(int v, int shift, int width) { return (uint32_t(v) >> shift) & ((1u << width) - 1); }

// A register's 5-bit rate as the index base of the rate table; 0 stays 0.
uint32_t rate_of(uint32_t v) { return v ? v * 2 + 32 : 0; }

// The output targets of a channel's operators for its algorithm.
void set_connect(Chip &c, int ch)
{
    // A target has to be an operator that channel_output works out later, in the order M1, C1, M2,
    // C2; a C1 fed by M2 would miss its input.
    static constexpr uint8_t targets[8][4] = {
        // M1             C1      M2      C2
        {TO_C1, TO_M2, TO_C2, TO_SUM},  {TO_M2, TO_M2, TO_C2, TO_SUM},
        {TO_C2, TO_M2, TO_C2, TO_SUM},  {TO_C1, TO_C2, TO_C2, TO_SUM},
        {TO_C1, TO_SUM, TO_C2, TO_SUM}, {TO_ALL_INPUTS, TO_SUM, TO_SUM, TO_SUM},
        {TO_C1, TO_SUM, TO_SUM, TO_SUM}, {TO_SUM, TO_SUM, TO_SUM, TO_SUM},
    };
    const uint8_t *t = targets[c.connect[ch] & 7];
    c.oper[SLOT_M1 + ch].target = t[0];
    c.oper[SLOT_C1 + ch].target = t[1];
    c.oper[SLOT_M2 + ch].target = t[2];
    c.oper[SLOT_C2 + ch].target = t[3];
}

void key_on(Operator &op)
{
    // The volume is left as it is, so a note struck during a release attacks from the level it had
    // reached.
    op.phase = 0;
    op.state = EG_ATTACK;
}

void set_irq(Chip &c, int state)
{
    // The handler is optional: it is null from YM2151_init until one is set.
    if (c.irq_handler)
        c.irq_handler(state);
}

// Sets a status flag from a timer, raising the IRQ on the first flag.
void timer_flag(Chip &c, uint32_t flag)
{
    // A second flag on top of a pending one changes the status but does not call the handler
    // again.
    const uint32_t old = c.status;
    c.status |= flag;
    if (old == 0)
        set_irq(c, 1);
}

void clear_flag(Chip &c, uint32_t flag)
{
    // The IRQ drops only with the last flag: with status 3, clearing flag 2 leaves it raised and
    // clearing flag 1 then lowers it. The status changes before the call, so a handler that reads
    // it sees the new value.
    if (c.status & flag) {
        const bool only = c.status == flag;
        c.status &= ~flag;
        if (only)
            set_irq(c, 0);
    }
}

// Starts (or restarts) a timer with the given value.
void start_timer_a(Chip &c, int chip, uint32_t value)
{
    // Kept for YM2151_postload, which restarts the timer with it; the register may have been
    // rewritten since the period began.
    c.TimAold = value;
    const double t = c.timer_a_time[c.TimAold & 1023];
    if (c.timer_a)
        timer_reset(c.timer_a, t);
    else
        c.timer_a = timer_set(t, chip, YM2151_timer_A_callback);
}

void start_timer_b(Chip &c, int chip, uint32_t value)
{
    // As for timer A, the value is remembered so that a loaded state can restart this period.
    c.TimBold = value;
    const double t = c.timer_b_time[c.TimBold & 255];
    if (c.timer_b)
        timer_reset(c.timer_b, t);
    else
        c.timer_b = timer_set(t, chip, YM2151_timer_B_callback);
}

void stop_timer(TimerEntry *&t)
{
    // The caller's pointer is cleared as well, since a null pointer is what marks the timer as
    // stopped.
    if (t) {
        timer_remove(t);
        t = nullptr;
    }
}

// ---- the generator -------------------------------------------------------------------------

inline void advance_envelope(Operator &op)
{
    // Runs once per operator and output sample. States go from attack through decay 1 to decay 2,
    // and either a key off or CSM leads to release; off needs no work.
    switch (op.state) {
    case EG_ATTACK: {
        const int32_t v = op.volume;
        int32_t n = int32_t(uint32_t(v) - op.dltaAR);
        // The count of whole units crossed in this sample. If the subtraction went below zero, the
        // unsigned shift makes the second term huge and k negative, so the curve is skipped and n
        // is set to 0 further down.
        const int32_t k = (v >> 16) - int32_t(uint32_t(n) >> 16);
        if (k > 0) {
            // Each step of the attack takes a sixteenth (plus one) of what
            // is left: the curve bends towards full level.
            int32_t level = v >> 16;
            // From 1023, one step takes 63 + 1 and leaves 959. The loop stops at 0 and cannot pass
            // it, because a step never exceeds the level left.
            for (int i = 0; i < k && level > 0; i++)
                level -= (level >> 4) + 1;
            // The fraction of the linear step is kept, so slow attacks still add up over samples
            // that cross no whole unit.
            n = (level << 16) | (n & 0xFFFF);
        }
        // Less than one whole unit left counts as full level.
        if (n < 0x10000) {
            if (n < 0)
                n = 0;
            op.state = EG_DECAY1;
        }
        op.volume = n;
        break;
    }
    case EG_DECAY1:
        // The volume stops exactly on the sustain level, so decay 2 starts from there however
        // large the last step was. With D1L 0 this happens on the first sample.
        op.volume = int32_t(uint32_t(op.volume) + op.dltaD1);
        if (uint32_t(op.volume) >= op.d1l) {
            op.volume = int32_t(op.d1l);
            op.state = EG_DECAY2;
        }
        break;
    case EG_DECAY2:
    case EG_RELEASE:
        op.volume = int32_t(uint32_t(op.volume) + (op.state == EG_DECAY2 ? op.dltaD2 : op.dltaRR));
        // Off is reached just past the largest attenuation; the value is pinned so that it cannot
        // grow on.
        if (op.volume > VOLUME_OFF) {
            op.volume = VOLUME_OFF;
            op.state = EG_OFF;
        }
        break;
    default:
        break;
    }
}

// Attenuations are logarithmic, so adding them multiplies the gains. TL 127 alone adds 1016,
// beyond ENV_SILENT, and silences the operator at any volume.
inline uint32_t envelope_of(const Operator &op, uint32_t am) { return (am & op.AMmask) + uint32_t(op.volume >> 16) + op.tl; }

// The output of an operator at attenuation env with phase modulation m.
inline int op_output(const Operator &op, uint32_t env, uint32_t m)
{
    // Besides saving work, this keeps the index below inside level_table, which is read without
    // another test.
    if (env >= ENV_SILENT)
        return 0;
    // Adding the logarithmic sine and envelope replaces a multiplication: env 64 moves the index
    // by 512 and turns a peak of 8168 into 4084. The mask wraps the modulated phase to one turn.
    return level_table[sine_table[((op.phase & 0xFFFF0000u) + m) >> 16 & 1023] + env * 8];
}

// One channel's output sample.
inline int channel_output(Chip &c, int ch)
{
    Operator &m1 = c.oper[SLOT_M1 + ch];
    Operator &c1 = c.oper[SLOT_C1 + ch];
    Operator &m2 = c.oper[SLOT_M2 + ch];
    Operator &c2 = c.oper[SLOT_C2 + ch];
    // Indexed by Target. TO_ALL_INPUTS lies past the end, so it has to be handled before a target
    // is used as an index.
    int in[4] = {0, 0, 0, 0};  // C1, M2 and C2 inputs, channel sum

    // AMS 1, 2 and 3 give the LFO level once, twice and four times. Zero is taken apart because
    // its shift count would be negative.
    const uint32_t am = m1.ams ? c.lfa << (m1.ams - 1) : 0;

    // M1 passes on its output of the previous sample.
    if (m1.target == TO_ALL_INPUTS) {
        in[TO_C1] += m1.fb_c;
        in[TO_M2] += m1.fb_c;
        in[TO_C2] += m1.fb_c;
    } else {
        in[m1.target] += m1.fb_c;
    }
    // The last two outputs are summed, at most 16336 in size. Shift 13 turns that into 2042 sine
    // steps, about two turns; shift 7 into about 32 steps.
    const uint32_t fb = (uint32_t(m1.fb_c) + uint32_t(m1.fb_p)) << m1.fb_sh;
    // The history moves on before the new output overwrites fb_c.
    m1.fb_p = m1.fb_c;
    m1.fb_c = op_output(m1, envelope_of(m1, am), fb);

    // A shift of 15 makes a full-scale input of 8168 move the phase by 4084 sine steps, almost
    // four turns. C1 comes before M2, because M2's input may hold C1's output.
    in[c1.target] += op_output(c1, envelope_of(c1, am), uint32_t(in[TO_C1]) << 15);
    in[m2.target] += op_output(m2, envelope_of(m2, am), uint32_t(in[TO_M2]) << 15);

    const uint32_t env = envelope_of(c2, am);
    // Noise takes the place of C2 on the last channel alone, when bit 7 of register 0x0F is set.
    if (ch == 7 && (c.noise & 0x80)) {
        // The noise level is linear in the attenuation, not logarithmic: env 0 gives 2046, env 23
        // gives 2000, and from 1023 on it is silent. The sign comes from the noise register's top
        // bit.
        int out = env < 0x3FF ? int((env ^ 0x3FF) * 2) : 0;
        if (!(c.noiseRNG & 0x10000))
            out = -out;
        in[TO_SUM] += out;
    } else {
        in[TO_SUM] += op_output(c2, env, uint32_t(in[TO_C2]) << 15);
    }
    return in[TO_SUM];
}

void advance_lfo(Chip &c)
{
    if (c.test & 2) {
        c.lfo_phas = 0;
    } else {
        c.lfo_tmr += c.lfo_tmra;
        // One phase step at most per output sample; the remainder stays in the timer, so the
        // average speed is kept.
        if (c.lfo_tmr >= c.lfo_ovr) {
            c.lfo_tmr -= c.lfo_ovr;
            // The step is counted in sixteenths: with lfo_ctra 24 the phase moves by 1, then by 2,
            // because the 8 left in lfo_ctr is carried over.
            c.lfo_phas = (c.lfo_phas + ((c.lfo_ctr + c.lfo_ctra) >> 4)) & 0xFF;
            c.lfo_ctr = (c.lfo_ctr + c.lfo_ctra) & 0x0F;
            if (c.lfo_wsel == 3)
                lfo_noise_step(c.lfo_rng);
        }
    }
    const int p = int(c.lfo_phas);
    int a, q;
    // Each wave gives a, an amplitude value from 0 to 255, and q, a pitch value from -128 to 128
    // around zero. The cases are falling saw, square, triangle and noise.
    switch (c.lfo_wsel) {
    case 0:
        a = 255 - p;
        q = p < 128 ? p : p - 255;
        break;
    case 1:
        a = p < 128 ? 255 : 0;
        q = p < 128 ? 128 : -128;
        break;
    case 2:
        a = p < 128 ? 255 - 2 * p : 2 * p - 256;
        q = p < 64 ? 2 * p : p < 128 ? 255 - 2 * p : p < 192 ? 256 - 2 * p : 2 * p - 511;
        break;
    default:
        a = int((c.lfo_rng >> 16) & 0xFF);
        q = a - 128;
        break;
    }
    // The depths scale the wave: AMD 127 with a = 255 gives 253, PMD 127 with q = 128 gives 127.
    c.lfa = uint32_t(c.amd * a / 128);
    c.lfp = c.pmd * q / 128;
}

void advance_noise(Chip &c)
{
    c.noise_p += c.noise_f;
    // At high noise rates several shifts can fall within one output sample, and each one is
    // carried out.
    for (uint32_t carry = c.noise_p >> 16; carry; carry--) {
        const uint32_t r = c.noiseRNG;
        // A 17-bit shift register whose new top bit is the inverted XOR of bits 0 and 3. The
        // inversion lets it start from the 0 set by a reset: the first shift gives 0x10000.
        c.noiseRNG = (r >> 1) | ((~(r ^ (r >> 3)) & 1) << 16);
    }
    c.noise_p &= 0xFFFF;
}

void advance_csm(Chip &c)
{
    // Operators already held by the key-on register are passed over in both steps, so CSM neither
    // restarts nor releases them. The pulse lasts one sample, as the release follows at the next
    // call.
    if (c.csm_req == 2) {
        for (Operator &op : c.oper)
            if (!op.key)
                key_on(op);
        c.csm_req = 1;
    } else if (c.csm_req == 1) {
        for (Operator &op : c.oper)
            if (!op.key && op.state > EG_RELEASE)
                op.state = EG_RELEASE;
        c.csm_req = 0;
    }
}

void advance_phases(Chip &c)
{
    for (int ch = 0; ch < 8; ch++) {
        // The pitch modulation depth of the whole channel is held in its M1.
        const Operator &m1 = c.oper[SLOT_M1 + ch];
        int32_t mod = 0;
        // PMS 1 to 5 divide the LFO value by 32 down to 2, while 6 and 7 multiply it by 2 and 4.
        // At most 127 x 4 = 508 entries result, nearly 8 semitones.
        if (m1.pms)
            mod = m1.pms < 6 ? c.lfp >> (6 - m1.pms) : c.lfp * (1 << (m1.pms - 5));
        if (mod) {
            // The offset is added to the table index, not to the step, so the depth is the same
            // musical interval at any pitch. DT2 and the multiple still apply per operator.
            const uint32_t base = uint32_t(int32_t(m1.kc_i) + mod);
            for (int slot = 0; slot < 32; slot += 8) {
                Operator &op = c.oper[slot + ch];
                op.phase += (uint32_t(op.dt1) + c.freq[base + op.dt2]) * op.mul >> 1;
            }
        } else {
            for (int slot = 0; slot < 32; slot += 8) {
                Operator &op = c.oper[slot + ch];
                op.phase += op.freq;
            }
        }
    }
}

// Needed because eight channels with four summed operators each can reach 32 x 8168 = 261376.
int16_t clip16(int v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// ---- save state -----------------------------------------------------------------------------

void register_state(int chip)
{
    // The module and field names identify the values in a saved state, so renaming one cuts it off
    // from states already saved. The tables, timers and handlers are not registered;
    // YM2151_postload brings the timers back in step.
    Chip &c = chips[chip];
    for (int i = 0; i < 32; i++) {
        char module[32];
        std::snprintf(module, sizeof module, "YM2151.op%02i", i);
        Operator &op = c.oper[i];
        state_save_register_uint32(module, chip, "phase", &op.phase, 1);
        state_save_register_uint32(module, chip, "freq", &op.freq, 1);
        state_save_register_int32(module, chip, "dt1", &op.dt1, 1);
        state_save_register_uint32(module, chip, "mul", &op.mul, 1);
        state_save_register_uint32(module, chip, "dt1_i", &op.dt1_i, 1);
        state_save_register_uint32(module, chip, "dt2", &op.dt2, 1);
        state_save_register_uint32(module, chip, "fb_sh", &op.fb_sh, 1);
        state_save_register_int32(module, chip, "fb_c", &op.fb_c, 1);
        state_save_register_int32(module, chip, "fb_p", &op.fb_p, 1);
        state_save_register_uint32(module, chip, "kc", &op.kc, 1);
        state_save_register_uint32(module, chip, "kc_i", &op.kc_i, 1);
        state_save_register_uint32(module, chip, "pms", &op.pms, 1);
        state_save_register_uint32(module, chip, "ams", &op.ams, 1);
        state_save_register_uint32(module, chip, "AMmask", &op.AMmask, 1);
        state_save_register_uint32(module, chip, "state", &op.state, 1);
        state_save_register_uint32(module, chip, "dltaAR", &op.dltaAR, 1);
        state_save_register_uint32(module, chip, "tl", &op.tl, 1);
        state_save_register_int32(module, chip, "volume", &op.volume, 1);
        state_save_register_uint32(module, chip, "dltaD1", &op.dltaD1, 1);
        state_save_register_uint32(module, chip, "d1l", &op.d1l, 1);
        state_save_register_uint32(module, chip, "dltaD2", &op.dltaD2, 1);
        state_save_register_uint32(module, chip, "dltaRR", &op.dltaRR, 1);
        state_save_register_uint32(module, chip, "key", &op.key, 1);
        state_save_register_uint32(module, chip, "ks", &op.ks, 1);
        state_save_register_uint32(module, chip, "ar", &op.ar, 1);
        state_save_register_uint32(module, chip, "d1r", &op.d1r, 1);
        state_save_register_uint32(module, chip, "d2r", &op.d2r, 1);
        state_save_register_uint32(module, chip, "rr", &op.rr, 1);
        state_save_register_uint32(module, chip, "rsrvd0", &op.rsrvd0, 1);
        state_save_register_uint32(module, chip, "rsrvd1", &op.rsrvd1, 1);
        state_save_register_uint32(module, chip, "rsvrd2", &op.rsvrd2, 1);
    }
    const char *module = "YM2151.registers";
    state_save_register_uint32(module, chip, "pan", c.pan, 16);
    state_save_register_uint32(module, chip, "lfo_phas", &c.lfo_phas, 1);
    state_save_register_uint32(module, chip, "lfo_tmr", &c.lfo_tmr, 1);
    state_save_register_uint32(module, chip, "lfo_tmra", &c.lfo_tmra, 1);
    state_save_register_uint32(module, chip, "lfo_ovr", &c.lfo_ovr, 1);
    state_save_register_uint32(module, chip, "lfo_ctr", &c.lfo_ctr, 1);
    state_save_register_uint32(module, chip, "lfo_ctra", &c.lfo_ctra, 1);
    state_save_register_uint8(module, chip, "lfo_wsel", &c.lfo_wsel, 1);
    state_save_register_uint8(module, chip, "amd", &c.amd, 1);
    state_save_register_int8(module, chip, "pmd", &c.pmd, 1);
    state_save_register_uint32(module, chip, "lfa", &c.lfa, 1);
    state_save_register_int32(module, chip, "lfp", &c.lfp, 1);
    state_save_register_uint8(module, chip, "test", &c.test, 1);
    state_save_register_uint8(module, chip, "ct", &c.ct, 1);
    state_save_register_uint32(module, chip, "noise", &c.noise, 1);
    state_save_register_uint32(module, chip, "noiseRNG", &c.noiseRNG, 1);
    state_save_register_uint32(module, chip, "noise_p", &c.noise_p, 1);
    state_save_register_uint32(module, chip, "noise_f", &c.noise_f, 1);
    state_save_register_uint32(module, chip, "csm_req", &c.csm_req, 1);
    state_save_register_uint32(module, chip, "irq_ena", &c.irq_ena, 1);
    state_save_register_uint32(module, chip, "status", &c.status, 1);
    state_save_register_uint32(module, chip, "TimAind", &c.TimAind, 1);
    state_save_register_uint32(module, chip, "TimBind", &c.TimBind, 1);
    state_save_register_uint32(module, chip, "TimAold", &c.TimAold, 1);
    state_save_register_uint32(module, chip, "TimBold", &c.TimBold, 1);
    state_save_register_uint32(module, chip, "connect", c.connect, 8);
    state_save_register_uint32(module, chip, "lfo_rng", &c.lfo_rng, 1);
}

uint32_t at_most(uint32_t v, uint32_t limit) { return v > limit ? limit : v; }

// Keeps loaded values that index a table inside it, so a damaged state file
// cannot make the generator read outside its tables; the values the chip
// works out from its registers and its rates (steps, rates, the detune) are
// worked out again, so that a file sets none of them and a state saved at
// another output rate plays at its pitch.
void sanitise_loaded(Chip &c)
{
    for (Operator &op : c.oper) {
        if (op.volume < 0 || op.volume > VOLUME_OFF)
            op.volume = VOLUME_OFF;
        // The derived index kc_i and the rates below are built from this value, so it has to be
        // bounded first.
        op.kc = at_most(op.kc, 127);
        op.fb_c = std::clamp(op.fb_c, -8168, 8168);
        op.fb_p = std::clamp(op.fb_p, -8168, 8168);
        // Rounded down to the start of a set of 32 as well as bounded, so 100 becomes 96; adding
        // kc / 4 then stays in that set.
        op.dt1_i = at_most(op.dt1_i, 7 * 32) & ~31u;
        // Only the key fraction of the loaded index is used; the rest follows from the key code.
        op.kc_i = key_code_index(op.kc, op.kc_i);
        op.dt2 = at_most(op.dt2, dt2_steps[3]);
        op.mul = std::clamp(op.mul, 1u, 30u);
        op.tl = at_most(op.tl, 0x7F << 3);
        op.ams = at_most(op.ams, 3);
        op.pms = at_most(op.pms, 7);
        op.fb_sh = at_most(op.fb_sh, 13);
        op.state = at_most(op.state, EG_ATTACK);
        op.key = op.key ? 1 : 0;
        op.ks = op.ks < 2 ? 2 : at_most(op.ks, 5);
        // With the largest scaled key code of 31, a base of 94 ends at 125, inside the 128 rates.
        op.ar = at_most(op.ar, 94);
        op.d1r = at_most(op.d1r, 94);
        op.d2r = at_most(op.d2r, 94);
        op.rr = at_most(op.rr, 94);
        // The detune step comes before the frequency, which adds it in.
        calc_dt1(c, op);
        calc_freq(c, op);
        calc_attack(c, op);
        calc_rates(c, op);
    }
    c.lfo_wsel &= 3;
    c.lfo_phas &= 0xFF;
    c.lfo_tmra = lfo_step_of(c);
    // What a write of the LFO's rate register can give.
    c.lfo_ovr = std::clamp(c.lfo_ovr, 1024u << 3, 1024u << 18);
    c.lfo_ctra = std::clamp(c.lfo_ctra, 16u, 31u);
    c.noise_f = c.noise_tab[c.noise & 31];
    // The noise's position within a step: the carries above it are steps the
    // generator takes one by one.
    c.noise_p &= 0xFFFF;
    c.TimAind &= 1023;
    c.TimAold &= 1023;
    c.TimBind &= 255;
    c.TimBold &= 255;
    for (uint32_t &a : c.connect)
        a &= 7;
}

}  // namespace

// ---- interface -----------------------------------------------------------------------------

unsigned YM2151_phase_rom(int index) { return index >= 0 && index < 768 ? phase_rom[size_t(index)] : 0; }

int YM2151_init(int num, int clock, int rate)
{
    // The results are -1 if the chips already exist, 1 if memory cannot be had and 0 on success.
    if (chips)
        return -1;
    chips = new (std::nothrow) Chip[size_t(num > 0 ? num : 0)]();
    if (!chips)
        return 1;
    chip_count = num;
    init_tables();
    for (int i = 0; i < num; i++) {
        Chip &c = chips[i];
        c.clock = clock;
        // A rate of 0 would otherwise be divided by when the tables are built.
        c.sample_rate = rate ? rate : 44100;
        // Cleared before the reset below, which writes register 0x1B and would call a port
        // handler.
        c.irq_handler = nullptr;
        c.port_handler = nullptr;
        // The tables come before the reset, because its register writes look up rates and steps in
        // them.
        init_chip_tables(c);
        c.lfo_tmra = lfo_step_of(c);
        c.lfo_ctr = 0;
        c.timer_a = c.timer_b = nullptr;
        register_state(i);
        YM2151_reset_chip(i);
    }
    state_save_register_func_postload(YM2151_postload);
    return 0;
}

void YM2151_shutdown()
{
    // The timers go before the records they refer to: their callbacks index chips by number.
    for (int i = 0; i < chip_count; i++) {
        stop_timer(chips[i].timer_a);
        stop_timer(chips[i].timer_b);
    }
    delete[] chips;
    chips = nullptr;
    chip_count = 0;
}

void YM2151_reset_chip(int chip)
{
    Chip &c = chips[chip];
    for (Operator &op : c.oper) {
        op = Operator{};
        // Zero would be the loudest level, so silence has to be set explicitly.
        op.volume = VOLUME_OFF;
        // The index key code 0 stands for: the modulated pitch path reads
        // the table around it.
        op.kc_i = 768;
    }
    c.lfo_phas = 0;
    c.lfo_wsel = 0;
    c.pmd = 0;
    c.amd = 0;
    c.lfa = 0;
    c.lfp = 0;
    c.test = 0;
    c.irq_ena = 0;
    c.lfo_rng = 1;
    stop_timer(c.timer_a);
    stop_timer(c.timer_b);
    c.TimAind = c.TimBind = c.TimAold = c.TimBold = 0;
    c.noise = c.noiseRNG = c.noise_p = 0;
    c.noise_f = c.noise_tab[0];
    c.csm_req = 0;
    c.status = 0;
    YM2151_write_reg(chip, 0x1B, 0);
    YM2151_write_reg(chip, 0x18, 0);
    // Writing the registers, not just zeroing the fields, sets what depends on them: operator
    // targets, rates, and steps for the half multiple. The handlers set by the caller survive a
    // reset.
    for (int r = 0x20; r < 0x100; r++)
        YM2151_write_reg(chip, r, 0);
}

void YM2151_write_reg(int chip, int r, int v)
{
    Chip &c = chips[chip];
    r &= 0xFF;
    v &= 0xFF;

    // From 0x40 on, the low five bits name the operator and the top three the parameter: 0x93 is
    // KS and AR of operator 19, C1 of channel 3.
    if (r >= 0x40) {
        Operator &op = c.oper[r & 0x1F];
        switch (r & 0xE0) {
        case 0x40: {  // DT1, MUL
            const uint32_t dt1_i = field(v, 4, 3) * 32;
            const uint32_t mul = field(v, 0, 4) ? field(v, 0, 4) * 2 : 1;
            // Compared before either field is stored, so the frequency is worked out once even if
            // both change.
            const bool changed = dt1_i != op.dt1_i || mul != op.mul;
            if (dt1_i != op.dt1_i) {
                op.dt1_i = dt1_i;
                calc_dt1(c, op);
            }
            op.mul = mul;
            if (changed)
                calc_freq(c, op);
            break;
        }
        case 0x60:  // TL
            op.tl = field(v, 0, 7) << 3;
            break;
        case 0x80: {  // KS, AR
            // KS 0 to 3 becomes a shift of 5 to 2: the top key code 127 then adds 3 at KS 0 and 31
            // at KS 3.
            const uint32_t ks = 5 - field(v, 6, 2);
            const uint32_t ar = rate_of(field(v, 0, 5));
            if (ks == op.ks && ar == op.ar)
                break;
            // The shift enters every rate, so a new KS also renews decay and release; a new AR
            // touches the attack alone.
            const bool ks_changed = ks != op.ks;
            op.ks = ks;
            op.ar = ar;
            calc_attack(c, op);
            if (ks_changed)
                calc_rates(c, op);
            break;
        }
        case 0xA0:  // AMS-EN, D1R
            op.AMmask = field(v, 7, 1) ? 0xFFFFFFFFu : 0;
            op.d1r = rate_of(field(v, 0, 5));
            op.dltaD1 = c.eg_rates[op.d1r + (op.kc >> op.ks)];
            break;
        case 0xC0: {  // DT2, D2R
            const uint32_t dt2 = dt2_steps[field(v, 6, 2)];
            if (dt2 != op.dt2) {
                op.dt2 = dt2;
                calc_freq(c, op);
            }
            op.d2r = rate_of(field(v, 0, 5));
            op.dltaD2 = c.eg_rates[op.d2r + (op.kc >> op.ks)];
            break;
        }
        default:  // 0xE0: D1L, RR
            op.d1l = sustain_levels[field(v, 4, 4)];
            // A 4-bit rate on the scale of the 5-bit ones. Even RR 0 gives 34, just past the zero
            // entries.
            op.rr = field(v, 0, 4) * 4 + 34;
            op.dltaRR = c.eg_rates[op.rr + (op.kc >> op.ks)];
            break;
        }
        return;
    }

    if (r >= 0x20) {
        const int ch = r & 7;
        // In the order of the operator numbers. ops[0], the M1, also stands for the channel in the
        // comparisons below, since KC and KF are written to all four.
        Operator *ops[4] = {&c.oper[SLOT_M1 + ch], &c.oper[SLOT_M2 + ch], &c.oper[SLOT_C1 + ch],
                            &c.oper[SLOT_C2 + ch]};
        switch (r & 0x38) {
        case 0x20: {  // RL, FB, CONNECT
            const uint32_t fb = field(v, 3, 3);
            // FB 1 to 7 become shifts of 7 to 13.
            ops[0]->fb_sh = fb ? fb + 6 : 0;
            c.pan[2 * ch] = field(v, 6, 1) ? 0xFFFFFFFFu : 0;
            c.pan[2 * ch + 1] = field(v, 7, 1) ? 0xFFFFFFFFu : 0;
            c.connect[ch] = field(v, 0, 3);
            set_connect(c, ch);
            break;
        }
        case 0x28: {  // KC: octave and note
            const uint32_t kc = field(v, 0, 7);
            if (kc == ops[0]->kc)
                break;
            // Only 12 of every 16 key codes are notes, and subtracting kc / 4 closes the gaps:
            // 0x4A gives (74 - 18) x 64 + 768 = 4352. The key fraction already set is kept.
            const uint32_t kc_i = key_code_index(kc, ops[0]->kc_i);
            for (Operator *op : ops) {
                op->kc = kc;
                op->kc_i = kc_i;
                // The key code moves the detune, the pitch and the envelope rates; the detune goes
                // first because the frequency includes it.
                calc_dt1(c, *op);
                calc_freq(c, *op);
                calc_attack(c, *op);
                calc_rates(c, *op);
            }
            break;
        }
        case 0x30: {  // KF: 1/64 semitones
            const uint32_t kf = field(v, 2, 6);
            if (kf == (ops[0]->kc_i & 0x3F))
                break;
            for (Operator *op : ops) {
                // The fraction affects only the pitch, so detune and rates, which depend on the
                // key code, stay as they are.
                op->kc_i = (op->kc_i & ~0x3Fu) | kf;
                calc_freq(c, *op);
            }
            break;
        }
        default:  // 0x38: PMS, AMS
            ops[0]->pms = field(v, 4, 3);
            ops[0]->ams = field(v, 0, 2);
            break;
        }
        return;
    }

    switch (r) {
    case 0x01:  // TEST: bit 1 holds the LFO at phase 0
        c.test = uint8_t(v);
        if (field(v, 1, 1))
            c.lfo_phas = 0;
        break;
    case 0x08: {  // KEY ON: channel in bits 0-2, then M1, C1, M2, C2
        const int ch = int(field(v, 0, 3));
        static constexpr int slot_of_bit[4] = {SLOT_M1, SLOT_C1, SLOT_M2, SLOT_C2};
        for (int b = 0; b < 4; b++) {
            Operator &op = c.oper[slot_of_bit[b] + ch];
            if (field(v, 3 + b, 1)) {
                // Writing key on again for a held key changes nothing; a restart needs a key off
                // in between.
                if (!op.key) {
                    op.key = 1;
                    key_on(op);
                }
            } else if (op.key) {
                op.key = 0;
                // An operator that is already off stays off and is not sent back to release.
                if (op.state > EG_RELEASE)
                    op.state = EG_RELEASE;
            }
        }
        break;
    }
    case 0x0F:  // NE, NFRQ
        c.noise = uint32_t(v);
        c.noise_f = c.noise_tab[field(v, 0, 5)];
        break;
    case 0x10:  // CLKA1: timer A bits 9-2
        // A new value does not disturb a running period: it is read when the timer next starts or
        // overflows.
        c.TimAind = (c.TimAind & 3) | (uint32_t(v) << 2);
        break;
    case 0x11:  // CLKA2: timer A bits 1-0
        c.TimAind = (c.TimAind & 0x3FC) | field(v, 0, 2);
        break;
    case 0x12:  // CLKB
        c.TimBind = uint32_t(v);
        break;
    case 0x14:  // CSM, flag resets, IRQ enables, timer starts
        // Also read later: bits 2 and 3 let the timers set their flags, bit 7 turns on CSM, and
        // bits 0 and 1 tell YM2151_postload which timers run.
        c.irq_ena = uint32_t(v);
        if (field(v, 5, 1))
            clear_flag(c, 2);
        if (field(v, 4, 1))
            clear_flag(c, 1);
        // A start bit on a running timer leaves its period alone; it starts only after being
        // stopped.
        if (field(v, 1, 1)) {
            if (!c.timer_b)
                start_timer_b(c, chip, c.TimBind);
        } else {
            stop_timer(c.timer_b);
        }
        if (field(v, 0, 1)) {
            if (!c.timer_a)
                start_timer_a(c, chip, c.TimAind);
        } else {
            stop_timer(c.timer_a);
        }
        break;
    case 0x18:  // LFRQ
        c.lfo_tmr = 0;
        // Each step of the upper four bits doubles the LFO's speed: the threshold runs from 1024
        // << 18 at 0 down to 8192 at 15, and the lower four bits refine it through lfo_ctra.
        c.lfo_ovr = 1024u << (18 - field(v, 4, 4));
        c.lfo_ctra = 16 + field(v, 0, 4);
        break;
    case 0x19:  // PMD (bit 7 set) or AMD
        // The two depths share one register, so a write changes one and keeps the other.
        if (field(v, 7, 1))
            c.pmd = int8_t(field(v, 0, 7));
        else
            c.amd = uint8_t(field(v, 0, 7));
        break;
    case 0x1B:  // CT2, CT1, W
        c.ct = uint8_t(field(v, 6, 2));
        c.lfo_wsel = uint8_t(field(v, 0, 2));
        if (c.port_handler)
            c.port_handler(0, c.ct);
        break;
    default:
        errorlog_write("YM2151 Write %02x to undocumented register #%02x\n", v, r);
        break;
    }
}

int YM2151_read_status(int chip) { return int(chips[chip].status); }

void YM2151_set_irq_handler(int chip, void (*handler)(int irq)) { chips[chip].irq_handler = handler; }

void YM2151_set_port_write_handler(int chip, void (*handler)(int offset, int data))
{
    chips[chip].port_handler = handler;
}

void YM2151_update_one(int chip, int16_t **buffers, int length)
{
    Chip &c = chips[chip];
    int16_t *left = buffers[0];
    int16_t *right = buffers[1];
    for (int i = 0; i < length; i++) {
        // Envelopes move before the output is formed; LFO, noise, CSM and phases after it. The LFO
        // has to come before the phases, which use its new pitch value.
        for (Operator &op : c.oper)
            advance_envelope(op);

        int l = 0, r = 0;
        for (int ch = 0; ch < 8; ch++) {
            const int out = channel_output(c, ch);
            // The pan masks let the sample through whole or make it 0.
            l += out & int(c.pan[2 * ch]);
            r += out & int(c.pan[2 * ch + 1]);
        }
        left[i] = clip16(l);
        right[i] = clip16(r);

        advance_lfo(c);
        advance_noise(c);
        advance_csm(c);
        advance_phases(c);
    }
}

void YM2151_timer_A_callback(int32_t chip)
{
    Chip &c = chips[chip];
    // Restarted from the register, so a value written during the last period takes effect now.
    start_timer_a(c, chip, c.TimAind);
    if (c.irq_ena & 0x04)
        timer_flag(c, 1);
    // CSM needs only its own enable bit, not the flag's; the generator acts on the request at its
    // next sample.
    if (c.irq_ena & 0x80)
        c.csm_req = 2;
}

void YM2151_timer_B_callback(int32_t chip)
{
    Chip &c = chips[chip];
    // Timer B reloads the same way but has no part in CSM.
    start_timer_b(c, chip, c.TimBind);
    if (c.irq_ena & 0x08)
        timer_flag(c, 2);
}

void YM2151_postload()
{
    for (int i = 0; i < chip_count; i++) {
        Chip &c = chips[i];
        // Loaded values are bounded before the targets and timers below are derived from them.
        sanitise_loaded(c);
        // The targets are not saved and follow from the loaded algorithm numbers.
        for (int ch = 0; ch < 8; ch++)
            set_connect(c, ch);
        // The running timers follow the loaded start bits, each with a whole
        // period of the value it was started with.
        if (c.irq_ena & 0x01)
            start_timer_a(c, i, c.TimAold);
        else
            stop_timer(c.timer_a);
        if (c.irq_ena & 0x02)
            start_timer_b(c, i, c.TimBold);
        else
            stop_timer(c.timer_b);
    }
}
