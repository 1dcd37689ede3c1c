// The OPN FM engine through a bare test chip: pitch and multiple, the
// carriers of each algorithm, envelope rates and levels, key-on rules, LFO
// AM and PM (a modulated step past the int range included), channel 3's
// modes, the timers, status and interrupt, and that a run split into pieces
// gives the same samples as one run.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "opn_test_chip.h"
#include "signal.h"
#include "support/capture.h"

namespace {

constexpr int RATE = 44100;
constexpr int CH = 1;  // channel index 1: register offset 1, key-on code 1

// Register offsets of logical operators 1-4.
constexpr int op_offset[5] = {0, 0x0, 0x8, 0x4, 0xC};

// A plain voice on channel index 1: the given algorithm, the operators in
// audible (bit n-1 for operator n) at TL 0 and the rest at TL 127, every
// operator attacking at once and holding at full level.
void voice(OpnTestChip &c, int algorithm, int audible, int mul = 1, int feedback = 0)
{
    for (int n = 1; n <= 4; n++) {
        const int o = op_offset[n] + CH;
        c.reg(0x30 + o, mul);
        c.reg(0x40 + o, (audible >> (n - 1)) & 1 ? 0 : 0x7F);
        c.reg(0x50 + o, 0x1F);
        c.reg(0x60 + o, 0);
        c.reg(0x70 + o, 0);
        c.reg(0x80 + o, 0xFF);
    }
    c.reg(0xB0 + CH, (feedback << 3) | algorithm);
    c.reg(0xB4 + CH, 0xC0);
}

void frequency(OpnTestChip &c, int fnum, int block)
{
    c.reg(0xA4 + CH, (block << 3) | (fnum >> 8));
    c.reg(0xA0 + CH, fnum & 0xFF);
}

void key_on(OpnTestChip &c, int ops = 0xF) { c.reg(0x28, (ops << 4) | CH); }

// Operator 4 alone at FNUM 618, block 4, keyed on.
void plain_note(OpnTestChip &c)
{
    voice(c, 7, 0x8);
    frequency(c, 618, 4);
    key_on(c);
}

double opn_pitch(int fnum, int block, int clock) { return fnum * std::ldexp(1.0, block - 1) * clock / (144.0 * 1048576); }

struct PitchCase {
    int fnum, block, clock, mul;
    double factor;  // of the base pitch
};

class OpnPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(OpnPitch, FollowsFnumBlockClockAndMultiple)
{
    const PitchCase pc = GetParam();
    OpnTestChip c(pc.clock, RATE);
    voice(c, 7, 0x8, pc.mul);
    frequency(c, pc.fnum, pc.block);
    key_on(c);
    const double expected = opn_pitch(pc.fnum, pc.block, pc.clock) * pc.factor;
    EXPECT_NEAR(measured_frequency(c.render(RATE * 2), RATE), expected, expected * 0.002);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, OpnPitch,
    ::testing::Values(PitchCase{618, 4, 8000000, 1, 1}, PitchCase{1000, 2, 8000000, 1, 1},
                      PitchCase{618, 4, 4000000, 1, 1}, PitchCase{2047, 5, 8000000, 1, 1},
                      // MUL 0 is half the base pitch, MUL n is n times it.
                      PitchCase{618, 2, 8000000, 0, 0.5}, PitchCase{618, 2, 8000000, 3, 3},
                      PitchCase{618, 2, 8000000, 15, 15}));

TEST(Opn, MiddleCAtEightMegahertzIs261Point9Hertz)
{
    OpnTestChip c(8000000, RATE);
    voice(c, 7, 0x8);
    frequency(c, 618, 4);
    key_on(c);
    EXPECT_NEAR(measured_frequency(c.render(RATE * 2), RATE), 261.9, 0.1);
}

// Which operators reach the output in each algorithm (bit n-1 for operator n),
// as the connection diagrams draw them.
constexpr int carriers[8] = {0x8, 0x8, 0x8, 0x8, 0xA, 0xE, 0xE, 0xF};

TEST(Opn, EachAlgorithmOutputsExactlyItsCarriers)
{
    for (int algorithm = 0; algorithm < 8; algorithm++)
        for (int n = 1; n <= 4; n++) {
            OpnTestChip c;
            voice(c, algorithm, 1 << (n - 1));
            frequency(c, 618, 4);
            key_on(c);
            const bool heard = peak(c.render(2000)) > 1000;
            EXPECT_EQ(heard, ((carriers[algorithm] >> (n - 1)) & 1) != 0)
                << "algorithm " << algorithm << " operator " << n;
        }
}

TEST(Opn, InAlgorithmFiveOperatorOneModulatesTheOtherThreeAlike)
{
    std::vector<std::vector<int16_t>> out;
    for (int n = 2; n <= 4; n++) {
        OpnTestChip c;
        voice(c, 5, 1 | (1 << (n - 1)));
        frequency(c, 618, 4);
        key_on(c);
        out.push_back(c.render(3000));
    }
    OpnTestChip plain;
    voice(plain, 5, 0x2);
    frequency(plain, 618, 4);
    key_on(plain);
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(out[0], out[2]);
    EXPECT_NE(out[0], plain.render(3000)) << "operator 1 must modulate";
}

TEST(Opn, WithoutFeedbackANegativeOperatorOneSumStillLowersTheSineIndexByOne)
{
    // Operator 1 held at sine index 1 (fnum 0: no phase step), its two last
    // outputs set by hand; the new output lands in op1_history[1].
    auto output = [](uint32_t phase, int32_t older, int32_t newer) {
        OpnTestChip c;
        voice(c, 7, 0x1);
        frequency(c, 0, 0);
        key_on(c);
        OpnChannel &ch = c.channel(CH);
        ch.operators[OP1].phase = phase;
        ch.op1_history[0] = older;
        ch.op1_history[1] = newer;
        c.render(1);
        return ch.op1_history[1];
    };
    EXPECT_EQ(output(0x10000, -1, 0), output(0x00000, 0, 0));
    EXPECT_NE(output(0x10000, 0, 0), output(0x00000, 0, 0));
    EXPECT_EQ(output(0x10000, 3, -2), output(0x10000, 0, 0)) << "a positive sum below one step changes nothing";
}

struct AttackCase {
    int ar, ks, block, fnum;
    bool instant;
};

class OpnAttack : public ::testing::TestWithParam<AttackCase> {};

TEST_P(OpnAttack, RatesAboveNinetyThreeAttackInOneSample)
{
    const AttackCase ac = GetParam();
    OpnTestChip c;
    voice(c, 7, 0xF);
    c.reg(0x50 + CH, (ac.ks << 6) | ac.ar);  // operator 1
    frequency(c, ac.fnum, ac.block);
    key_on(c);
    c.render(1);
    const OpnSlot &op = c.channel(CH).operators[OP1];
    EXPECT_EQ(op.env_counter == 0, ac.instant);
    EXPECT_EQ(op.eg_state == EG_DEC, ac.instant);
}

// Key code = block * 4 + the fnum's key-code bits; the offset is the key code >> (3 - KS).
INSTANTIATE_TEST_SUITE_P(Rates, OpnAttack,
                         ::testing::Values(AttackCase{31, 0, 0, 100, true}, AttackCase{30, 0, 3, 100, false},  // key code 12: offset 1
                                           AttackCase{30, 0, 7, 2000, true},   // key code 31: offset 3
                                           AttackCase{30, 3, 0, 100, false},  // key code 0
                                           AttackCase{30, 3, 0, 0x400, true},  // key code 2
                                           AttackCase{30, 1, 1, 100, false},   // key code 4: offset 1
                                           AttackCase{30, 1, 2, 100, true},    // key code 8: offset 2
                                           AttackCase{20, 0, 7, 2047, false},  // 72 + 3
                                           AttackCase{20, 3, 7, 2047, true}));  // 72 + 31

TEST(Opn, AttackFallsExponentiallyToFullLevelThenDecayStopsAtTheSustainLevel)
{
    for (int sl = 0; sl < 16; sl++) {
        OpnTestChip c;
        voice(c, 7, 0x8);
        const int o = op_offset[4] + CH;
        c.reg(0x50 + o, 0x10);              // AR 16: a visible attack
        c.reg(0x60 + o, 0x1F);              // D1R 31
        c.reg(0x70 + o, 0x00);              // D2R 0: the sustain level holds
        c.reg(0x80 + o, (sl << 4) | 0x0F);
        frequency(c, 618, 4);
        key_on(c);
        const OpnSlot &op = c.channel(CH).operators[OP4];
        int previous = op.env_counter, samples = 0;
        while (op.eg_state == EG_ATT && samples < 100000) {
            c.render(1);
            ASSERT_LE(op.env_counter, previous);
            previous = op.env_counter;
            samples++;
        }
        ASSERT_EQ(op.eg_state, EG_DEC) << "SL " << sl;
        EXPECT_GT(samples, 10);
        c.render(20000);
        EXPECT_EQ(op.eg_state, EG_SUS);
        // 3 dB (32 units of 3/32 dB) a step; SL 15 is 93 dB.
        EXPECT_EQ(op.env_counter >> 16, sl < 15 ? sl * 32 : 992) << "SL " << sl;
        c.render(20000);
        EXPECT_EQ(op.env_counter >> 16, sl < 15 ? sl * 32 : 992) << "SL " << sl << " after holding";
    }
}

TEST(Opn, DecayRateZeroHoldsFullLevelAndReleaseEndsSilent)
{
    OpnTestChip c;
    plain_note(c);
    const OpnSlot &op = c.channel(CH).operators[OP4];
    c.render(30000);
    EXPECT_EQ(op.eg_state, EG_DEC);
    EXPECT_EQ(op.env_counter, 0);
    c.reg(0x28, CH);  // key off
    EXPECT_EQ(op.eg_state, EG_REL);
    c.render(30000);
    EXPECT_EQ(op.eg_state, EG_OFF);
    EXPECT_EQ(op.env_counter, OPN_ENV_SILENT);
    EXPECT_EQ(peak(c.render(100)), 0);
}

TEST(Opn, KeyOnWhileKeyedOnAndKeyOffWhileReleasedChangeNothing)
{
    OpnTestChip c;
    plain_note(c);
    c.render(500);
    const OpnSlot &op = c.channel(CH).operators[OP4];
    const uint32_t phase = op.phase;
    key_on(c);
    EXPECT_EQ(op.phase, phase);
    EXPECT_EQ(op.eg_state, EG_DEC);

    c.reg(0x28, CH);
    c.render(40000);
    ASSERT_EQ(op.eg_state, EG_OFF);
    c.reg(0x28, CH);
    EXPECT_EQ(op.eg_state, EG_OFF);
    key_on(c);
    EXPECT_EQ(op.eg_state, EG_ATT);
    EXPECT_EQ(op.phase, 0u);
}

TEST(Opn, FrequencyWritesTakeEffectAtTheNextRun)
{
    OpnTestChip c;
    plain_note(c);
    c.render(10);
    const int step = c.channel(CH).operators[OP4].phase_step;
    frequency(c, 1000, 4);
    EXPECT_EQ(c.channel(CH).operators[OP1].phase_step, -1) << "the channel is flagged";
    EXPECT_EQ(c.channel(CH).operators[OP4].phase_step, step) << "the old increment stays until the run";
    c.render(1);
    EXPECT_NE(c.channel(CH).operators[OP4].phase_step, step);
    EXPECT_NE(c.channel(CH).operators[OP1].phase_step, -1);
}

struct AmCase {
    int ams;
    double depth_db;  // the data sheet's AM depth
};

class OpnAm : public ::testing::TestWithParam<AmCase> {};

TEST_P(OpnAm, AmplitudeModulationSwingsByTheDepthOfAms)
{
    const AmCase am = GetParam();
    OpnTestChip c;
    voice(c, 7, 0x8);
    c.reg(0x60 + op_offset[4] + CH, 0x80);  // AM on
    c.reg(0xB4 + CH, 0xC0 | (am.ams << 4));
    c.reg(0x22, 0x08 | 0);                  // LFO on at 3.98 Hz, slow beside the windows
    frequency(c, 1000, 6);                  // about 1.7 kHz
    key_on(c);
    const auto out = c.render(RATE / 2);
    int lo = 1 << 30, hi = 0;
    for (size_t i = 0; i + 60 <= out.size(); i += 60) {
        const int p = peak(out, i, i + 60);
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    EXPECT_NEAR(db(double(hi) / lo), am.depth_db, 0.6) << "AMS " << am.ams;
}

INSTANTIATE_TEST_SUITE_P(Depths, OpnAm,
                         ::testing::Values(AmCase{0, 0.0}, AmCase{1, 1.4}, AmCase{2, 5.9}, AmCase{3, 11.8}));

TEST(Opn, WithTheLfoOffAmAndPmSensitivitiesChangeNothing)
{
    std::vector<std::vector<int16_t>> out;
    for (int sens : {0x00, 0x37}) {
        OpnTestChip c;
        voice(c, 7, 0x8);
        c.reg(0x60 + op_offset[4] + CH, sens ? 0x80 : 0);
        c.reg(0xB4 + CH, 0xC0 | sens);
        c.reg(0x22, 0x07);  // rate set, enable bit clear
        frequency(c, 618, 4);
        key_on(c);
        out.push_back(c.render(5000));
    }
    EXPECT_EQ(out[0], out[1]);
}

TEST(Opn, PitchModulationSwingsTheFrequencyByThePmSensitivity)
{
    OpnTestChip c;
    voice(c, 7, 0x8);
    c.reg(0xB4 + CH, 0xC0 | 7);  // PMS 7: 80 cents
    c.reg(0x22, 0x08 | 0);       // LFO at 3.98 Hz
    frequency(c, 1000, 6);
    key_on(c);
    const auto out = c.render(RATE / 2);
    double lo = 1e9, hi = 0;
    const size_t window = RATE / 100;
    for (size_t i = 0; i + window <= out.size(); i += window) {
        const double f = measured_frequency(std::vector<int16_t>(out.begin() + i, out.begin() + i + window), RATE);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    // About +-80 cents around the note: 160 cents from lowest to highest.
    EXPECT_NEAR(1200 * std::log2(hi / lo), 160, 20);
}

// FNUM 0 with a negative detune wraps below 0 and MUL 15 takes the step to
// just under 2^31: the pitch-modulated advance passes the int range and must
// wrap as the 32-bit phase does. The channel as a game's 18 writes set it.
TEST(Opn, PitchModulationOfAStepNearTheIntLimitWrapsWithThePhase)
{
    OpnTestChip c(8000000, RATE);
    for (int n = 1; n <= 4; n++) {
        const int o = op_offset[n] + CH;
        c.reg(0x30 + o, 0x7F);  // detune 7, MUL 15
        c.reg(0x40 + o, 0x00);
        c.reg(0x50 + o, 0x1F);
    }
    frequency(c, 0, 0);
    c.reg(0xB0 + CH, 0x07);
    c.reg(0xB4 + CH, 0xC7);     // PMS 7
    c.reg(0x22, 0x08 | 7);      // LFO on, fastest
    key_on(c);

    OpnChannel &ch = c.channel(CH);
    c.render(1);
    const int64_t step = ch.operators[OP1].phase_step;
    ASSERT_GT(step + step * ((32768 * ch.pm_depth) / 65536) / 1024, int64_t(INT32_MAX)) << "the step reaches past the limit";
    int modulated = 0;
    for (int i = 0; i < 4000; i++) {
        uint32_t before[4];
        for (int k = 0; k < 4; k++)
            before[k] = ch.operators[k].phase;
        c.render(1);
        const int v = (opn_work.lfo_pm * ch.pm_depth) / 65536;
        modulated += v != 0;
        for (int k = 0; k < 4; k++) {
            const int64_t s = ch.operators[k].phase_step;
            ASSERT_EQ(ch.operators[k].phase - before[k], uint32_t(s + s * v / 1024)) << "sample " << i << " operator " << k;
        }
    }
    EXPECT_GT(modulated, 1000);
}

TEST(Opn, ASplitRunGivesTheSameSamplesAsOneRun)
{
    auto setup = [](OpnTestChip &c) {
        voice(c, 4, 0xF, 2, 5);
        c.reg(0x60 + CH, 0x80);
        c.reg(0xB4 + CH, 0xC0 | 0x27);
        c.reg(0x22, 0x0E);
        frequency(c, 700, 5);
        key_on(c);
        // A second channel in the second bank, left only.
        for (int n = 1; n <= 4; n++) {
            c.reg(0x130 + op_offset[n] + 1, 1);
            c.reg(0x140 + op_offset[n] + 1, 0x10);
            c.reg(0x150 + op_offset[n] + 1, 0x0C);
            c.reg(0x160 + op_offset[n] + 1, 0x05);
            c.reg(0x180 + op_offset[n] + 1, 0x44);
        }
        c.reg(0x1B1, 0x3A);
        c.reg(0x1B5, 0x80);
        c.reg(0x1A5, 0x1A);
        c.reg(0x1A1, 0x33);
        c.reg(0x28, 0xF5);
    };
    OpnTestChip whole, split;
    setup(whole);
    setup(split);
    const int total = 6000;
    std::vector<int16_t> wl(total), wr(total), sl(total), sr(total);
    whole.render(wl.data(), wr.data(), total);
    int done = 0;
    for (int piece : {1, 17, 500, 1000, 2000, 2482}) {
        split.render(sl.data() + done, sr.data() + done, piece);
        done += piece;
    }
    ASSERT_EQ(done, total);
    EXPECT_EQ(wl, sl);
    EXPECT_EQ(wr, sr);
    EXPECT_NE(wl, wr);
}

TEST(Opn, ChannelThreeSpecialModeGivesOperatorsOneToThreeTheirOwnFrequencies)
{
    for (int mode : {0x00, 0x40, 0x80}) {
        OpnTestChip c;
        c.reg(0x27, mode);
        c.reg(0xA4 + 2, 0x22);
        c.reg(0xA0 + 2, 0x6A);                        // channel: 618 block 4
        c.reg(0xAD, 0x22); c.reg(0xA9, 0x80);         // operator 1
        c.reg(0xAE, 0x22); c.reg(0xAA, 0x90);         // operator 2
        c.reg(0xAC, 0x22); c.reg(0xA8, 0xA0);         // operator 3
        c.reg(0x1AC, 0x3F); c.reg(0x1A8, 0xFF);       // second bank: ignored
        c.render(1);
        const OpnSlot *op = c.channel(2).operators;
        const OpnCore &core = c.core();
        EXPECT_EQ(core.ch3_latch, 0x22);
        if (mode == 0) {
            EXPECT_EQ(op[OP1].phase_step, op[OP4].phase_step);
            EXPECT_EQ(op[OP3].phase_step, op[OP4].phase_step);
        } else {
            // Each in proportion to its fnum (MUL 0 halves them all alike).
            const double base = op[OP4].phase_step / double(0x26A);
            EXPECT_NEAR(op[OP1].phase_step / base, 0x280, 1) << "mode " << mode;
            EXPECT_NEAR(op[OP2].phase_step / base, 0x290, 1) << "mode " << mode;
            EXPECT_NEAR(op[OP3].phase_step / base, 0x2A0, 1) << "mode " << mode;
        }
    }
}

TEST(Opn, CsmHoldsChannelThreesTotalLevelUntilTimerAOverflows)
{
    OpnTestChip c;
    c.reg(0x27, 0x80);
    c.reg(0x40 + 2, 0x20);  // operator 1 of channel index 2
    c.reg(0x41, 0x20);      // channel index 1 is not held
    const OpnSlot &op = c.channel(2).operators[OP1];
    EXPECT_EQ(op.total_level, 0x20 << 3);
    EXPECT_EQ(op.tl_latch, 0);
    EXPECT_EQ(c.channel(1).operators[OP1].tl_latch, 0x20 << 3);
    EXPECT_EQ(op.key_on, 0);
    opn_timer_over(&c.core(), 0);
    EXPECT_EQ(op.tl_latch, 0x20 << 3);
    for (const OpnSlot &o : c.channel(2).operators) {
        EXPECT_EQ(o.key_on, 1);
        EXPECT_EQ(o.eg_state, EG_ATT);
    }
    // Timer B does not key on.
    c.reg(0x28, 0x02);
    opn_timer_over(&c.core(), 1);
    EXPECT_EQ(c.channel(2).operators[OP1].key_on, 0);
}

struct TimerCase {
    int interval_timers;
    std::vector<int> mode_writes;           // successive writes to 0x27
    std::vector<OpnTimerCall> expected;
};

class OpnTimers : public ::testing::TestWithParam<TimerCase> {};

TEST_P(OpnTimers, LoadBitsStartStoppedTimersOnly)
{
    const TimerCase tc = GetParam();
    OpnTestChip c(8000000, RATE, tc.interval_timers);
    c.reg(0x24, 0xF0);
    c.reg(0x25, 0x02);  // timer A 962: 62 counts
    c.reg(0x26, 0xC8);  // timer B 200: 56 * 16 counts
    for (int v : tc.mode_writes)
        c.reg(0x27, v);
    EXPECT_EQ(c.timer_calls, tc.expected);
}

constexpr double COUNT = 144.0 / 8000000;
INSTANTIATE_TEST_SUITE_P(
    Loads, OpnTimers,
    ::testing::Values(
        TimerCase{1, {0x01}, {{0, 0, 62, COUNT}}},
        TimerCase{1, {0x02}, {{0, 1, 56 * 16, COUNT}}},
        TimerCase{1, {0x03}, {{0, 1, 56 * 16, COUNT}, {0, 0, 62, COUNT}}},
        // Set again while running: not restarted.
        TimerCase{1, {0x01, 0x01, 0x05}, {{0, 0, 62, COUNT}}},
        // Cleared: stopped with interval timers, kept without.
        TimerCase{1, {0x01, 0x00, 0x01}, {{0, 0, 62, COUNT}, {0, 0, 0, COUNT}, {0, 0, 62, COUNT}}},
        TimerCase{0, {0x01, 0x00, 0x01}, {{0, 0, 62, COUNT}}}));

TEST(Opn, TimerFlagsRaiseTheInterruptThroughTheMaskAndResetsDropIt)
{
    OpnTestChip c;
    OpnState &st = c.core().state;
    c.reg(0x27, 0x0F);  // both loaded, both flags enabled
    c.timer_calls.clear();
    opn_timer_over(&c.core(), 1);
    EXPECT_EQ(st.status, 0x02);
    EXPECT_EQ(c.irq_calls, std::vector<int>{1});
    // Interval timers re-arm themselves on overflow.
    ASSERT_EQ(c.timer_calls.size(), 1u);
    EXPECT_EQ(c.timer_calls[0].timer, 1);
    opn_timer_over(&c.core(), 0);
    EXPECT_EQ(st.status, 0x03);
    EXPECT_EQ(c.irq_calls, std::vector<int>{1}) << "the line is already up";

    c.reg(0x27, 0x2F);  // reset B's flag: A's keeps the line up
    EXPECT_EQ(st.status, 0x01);
    EXPECT_EQ(c.irq_calls, std::vector<int>{1});
    opn_mask_set(&st, 0x02);  // A's flag no longer counts
    EXPECT_EQ(c.irq_calls, (std::vector<int>{1, 0}));
    opn_mask_set(&st, 0x03);
    EXPECT_EQ(c.irq_calls, (std::vector<int>{1, 0, 1}));
    c.reg(0x27, 0x1F);
    EXPECT_EQ(st.status, 0x00);
    EXPECT_EQ(c.irq_calls, (std::vector<int>{1, 0, 1, 0}));

    // Without the enable bits an overflow sets no flag.
    c.reg(0x27, 0x03);
    opn_timer_over(&c.core(), 0);
    opn_timer_over(&c.core(), 1);
    EXPECT_EQ(st.status, 0x00);
}

TEST(Opn, SsgTypeEnvelopesAreLoggedAndIgnored)
{
    ErrorLogCapture log;
    OpnTestChip c;
    c.reg(0x90 + 0x4 + 1, 0x08);  // channel index 1, register position 1
    c.reg(0x190 + 0xC + 2, 0x0E);
    c.reg(0x90, 0x07);            // bit 3 clear: nothing logged
    EXPECT_EQ(log.text(), "OPN 0,1,1 :SSG-TYPE envelope selected (not supported )\n"
                          "OPN 0,5,3 :SSG-TYPE envelope selected (not supported )\n");
}

TEST(Opn, FirstLevelTableEntryAndSineTableShape)
{
    OpnTestChip c;
    EXPECT_EQ(opn_level_table[0], 8168);
    EXPECT_EQ(opn_level_table[1], -8168);
    // Each 512 entries further is one octave (half the amplitude) down.
    EXPECT_EQ(opn_level_table[512], 8168 >> 1);
    EXPECT_EQ(opn_level_table[512 * 12 + 1], -(8168 >> 12));
    // 256 entry pairs cover one octave: entry pair 128 is about -3 dB.
    EXPECT_NEAR(db(opn_level_table[256] / 8168.0), -3.01, 0.05);
    // The sine's peak has the least attenuation; the second half is negative.
    EXPECT_EQ(opn_sine_table[255], opn_sine_table[256]);
    EXPECT_LE(opn_sine_table[255], 2);
    EXPECT_EQ(opn_sine_table[512 + 255] & 1, 1);
    EXPECT_EQ(opn_sine_table[100] & 1, 0);
}

}  // namespace
