// The AY-3-8910: tone pitch, the volume steps, the sixteen envelope shapes
// against the data sheet's diagrams, the envelope's position at fast step
// rates and after a load, the noise register, the stream-update rule of
// register writes, the ports' warnings and the chip bookkeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "signal.h"
#include "sound/ay8910.h"
#include "sound/sndchips.h"
#include "sound_machine.h"

namespace {

// One started AY-3-8910 at the given output rate and clock.
struct AyFixture {
    AyFixture(int rate, int clock) : machine(rate)
    {
        rec.num = 1;
        rec.clock = clock;
        rec.ssg_mixing_level[0] = 100;
        machine.add_sound(SOUND_AY8910, &rec);
        EXPECT_EQ(machine.start(), 0);
        AY8910_chip_reset();
    }
    void reg(int r, int v)
    {
        AY8910_write(0, 0, r);
        AY8910_write(0, 1, v);
    }
    // n samples of each of the three outputs.
    std::vector<std::vector<int16_t>> run(int n)
    {
        std::vector<std::vector<int16_t>> out(3, std::vector<int16_t>(n));
        int16_t *b[3] = {out[0].data(), out[1].data(), out[2].data()};
        AY8910_update(0, b, n);
        return out;
    }
    AY8910Interface rec{};
    SoundMachine machine;
};

// With the clock at 8 times the output rate one register unit of a period
// lasts exactly one output sample.
constexpr int UNIT_RATE = 8000;
constexpr int UNIT_CLOCK = 8 * UNIT_RATE;

struct ToneCase {
    int clock, rate, period;
};

class AyTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(AyTone, PlaysClockOverSixteenTimesThePeriod)
{
    const ToneCase tc = GetParam();
    AyFixture ay(tc.rate, tc.clock);
    ay.reg(7, 0x3E);  // tone A only
    ay.reg(8, 15);
    ay.reg(0, tc.period & 0xFF);
    ay.reg(1, tc.period >> 8);
    const auto out = ay.run(tc.rate * 2);
    const double expected = double(tc.clock) / (16.0 * tc.period);
    EXPECT_NEAR(measured_frequency(out[0], tc.rate, peak(out[0]) / 2.0), expected, expected * 0.005);
}

INSTANTIATE_TEST_SUITE_P(Periods, AyTone,
                         ::testing::Values(ToneCase{2000000, 44100, 284}, ToneCase{2000000, 44100, 1000},
                                           ToneCase{1500000, 48000, 100}, ToneCase{2000000, 44100, 4095},
                                           ToneCase{4000000, 22050, 600}));

TEST(Ay8910, ToneAndNoisePeriodZeroPlayAsOne)
{
    for (int r : {0, 6}) {
        std::vector<std::vector<int16_t>> results;
        for (int period : {0, 1, 2}) {
            AyFixture ay(44100, 1000000);
            ay.reg(7, r == 0 ? 0x3E : 0x37);  // tone A alone, or noise alone on A
            ay.reg(8, 15);
            ay.reg(r, period);
            results.push_back(ay.run(2000)[0]);
        }
        EXPECT_EQ(results[0], results[1]) << "register " << r;
        EXPECT_NE(results[1], results[2]) << "register " << r;
    }
}

TEST(Ay8910, FixedVolumesFallThreeDecibelsAStepAndZeroIsSilent)
{
    AyFixture ay(UNIT_RATE, UNIT_CLOCK);
    ay.reg(7, 0x3F);  // tones and noise off: each output holds its volume
    int full = 0;
    for (int v = 15; v >= 0; v--) {
        ay.reg(8, v);
        const int level = ay.run(4)[0][3];
        if (v == 15) {
            full = level;
            EXPECT_EQ(level, 32767);
        } else if (v == 0) {
            EXPECT_EQ(level, 0);
        } else {
            EXPECT_NEAR(db(double(level) / full), -3.0 * (15 - v), 0.05) << "volume " << v;
        }
    }
}

// The data sheet draws each shape as its first ramp and what follows it:
// '\' falling, '/' rising, '_' holding at 0, '^' holding at full scale.
struct ShapeCase {
    int shape;
    const char *drawing;  // first segment, then the second (a ramp repeats alternately with the first)
};

int shape_level(const char *drawing, int steps)
{
    const int segment = steps / 32, position = steps % 32;
    char c = drawing[0];
    if (segment > 0) {
        const char second = drawing[1];
        if (second == '_' || second == '^')
            c = second;
        else
            c = segment % 2 ? second : drawing[0];
    }
    switch (c) {
    case '\\': return 31 - position;
    case '/': return position;
    case '^': return 31;
    default: return 0;
    }
}

class AyShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(AyShape, FollowsTheDataSheetDrawing)
{
    const ShapeCase sc = GetParam();
    AyFixture ay(UNIT_RATE, UNIT_CLOCK);
    ay.reg(7, 0x3F);
    ay.reg(8, 0x10);  // channel A follows the envelope
    ay.reg(11, 2);    // two samples per envelope step
    ay.reg(12, 0);
    ay.reg(13, sc.shape);
    const auto out = ay.run(4 * 64 + 40)[0];
    const int *levels = ay8910_chips[0].volume_levels;
    for (int k = 0; k < int(out.size()); k++)
        ASSERT_EQ(out[k], levels[shape_level(sc.drawing, (k + 1) / 2)]) << "shape " << sc.shape << " sample " << k;
}

INSTANTIATE_TEST_SUITE_P(
    AllSixteen, AyShape,
    ::testing::Values(ShapeCase{0, "\\_"}, ShapeCase{1, "\\_"}, ShapeCase{2, "\\_"}, ShapeCase{3, "\\_"},
                      ShapeCase{4, "/_"}, ShapeCase{5, "/_"}, ShapeCase{6, "/_"}, ShapeCase{7, "/_"},
                      ShapeCase{8, "\\\\"}, ShapeCase{9, "\\_"}, ShapeCase{10, "\\/"}, ShapeCase{11, "\\^"},
                      ShapeCase{12, "//"}, ShapeCase{13, "/^"}, ShapeCase{14, "/\\"}, ShapeCase{15, "/_"}));

TEST(Ay8910, EnvelopePeriodZeroRunsAtTwiceTheRateOfPeriodOne)
{
    std::vector<int16_t> half, one;
    for (int period : {0, 1}) {
        AyFixture ay(UNIT_RATE, UNIT_CLOCK);
        ay.reg(7, 0x3F);
        ay.reg(8, 0x10);
        ay.reg(11, period);
        ay.reg(13, 8);  // falling saw, repeating
        (period ? one : half) = ay.run(400)[0];
    }
    for (int k = 0; k < 199; k++)
        ASSERT_EQ(half[k], one[2 * k + 1]) << "sample " << k;
}

// The volume table is the record's last field: a read past chip 0's lands
// in chip 1's record, unused by these tests, which holds a pattern that is no
// level while the guard lives.
struct PoisonedNextRecord {
    PoisonedNextRecord() { std::memset(static_cast<void *>(&ay8910_chips[1]), 0x55, sizeof ay8910_chips[1]); }
    ~PoisonedNextRecord() { ay8910_chips[1] = Ay8910Chip{}; }
};

// Envelope period 0 steps the envelope hundreds of times a sample at low
// output rates or high clocks; its position must stay one of the 32 steps.
struct FastEnvelopeCase {
    int rate, clock, shape;
};

void PrintTo(const FastEnvelopeCase &c, std::ostream *os)
{
    *os << c.rate << " Hz, clock " << c.clock << ", shape " << c.shape;
}

class AyFastEnvelope : public ::testing::TestWithParam<FastEnvelopeCase> {};

TEST_P(AyFastEnvelope, EverySampleIsALevelOfTheVolumeTable)
{
    const FastEnvelopeCase &c = GetParam();
    AyFixture ay(c.rate, c.clock);
    const PoisonedNextRecord poison;
    ay.reg(7, 0x3F);  // tones and noise off: channel A holds its volume
    ay.reg(8, 0x10);  // on the envelope
    ay.reg(11, 0);
    ay.reg(12, 0);
    ay.reg(13, c.shape);
    const int *levels = ay8910_chips[0].volume_levels;
    const std::set<int> table(levels, levels + 32);
    const int64_t period = ay8910_chips[0].env_period;
    std::set<int> heard;
    const auto out = ay.run(2000);
    for (size_t i = 0; i < out[0].size(); i++) {
        const int v = out[0][i];
        ASSERT_EQ(table.count(v), 1u) << "sample " << i << ": " << v << " is no level of the table";
        heard.insert(v);
        // Where the ramps put it after the steps of i + 1 samples; an
        // alternating shape turns round after every 32 steps.
        const int64_t steps = int64_t(i + 1) * 32768 / period;
        int attack = (c.shape & 4) ? 0x1F : 0;
        if ((c.shape & 2) && (steps / 32) % 2)
            attack ^= 0x1F;
        ASSERT_EQ(v, levels[(31 - steps % 32) ^ attack]) << "sample " << i;
    }
    EXPECT_GT(heard.size(), 1u) << "the envelope moves";
}

INSTANTIATE_TEST_SUITE_P(RatesAndClocks, AyFastEnvelope, ::testing::Values(
    FastEnvelopeCase{1000, 2000000, 8},
    FastEnvelopeCase{2000, 2000000, 8},
    FastEnvelopeCase{44100, 30000000, 8},
    FastEnvelopeCase{1000, 2000000, 14}    // alternating: the direction flips with every wrap
));

TEST(Ay8910, ALoadedEnvelopePositionStaysInsideTheVolumeTable)
{
    AyFixture ay(UNIT_RATE, UNIT_CLOCK);
    const PoisonedNextRecord poison;
    ay.reg(7, 0x3F);
    ay.reg(8, 0x10);
    ay.reg(11, 1);
    ay.reg(13, 8);
    // What a state file put into the record, then the registers' restore.
    Ay8910Chip &p = ay8910_chips[0];
    p.env_step = 100;
    p.attack = 0x40;
    AY8910_restore_registers(0, p.regs);
    const std::set<int> table(p.volume_levels, p.volume_levels + 32);
    const auto out = ay.run(8);
    for (int16_t v : out[0])
        EXPECT_EQ(table.count(v), 1u) << v << " is no level of the table";
}

// A state file can hold any count. One far below zero (no saved state holds
// one) is bound on load, so the counting down that follows never overflows:
// the sanitizer build stops at the first overflow.
struct LoadedCount {
    const char *name;
    int &(*field)(Ay8910Chip &);
};

class AyLoadedCount : public ::testing::TestWithParam<LoadedCount> {};

TEST_P(AyLoadedCount, FarBelowZeroIsBoundOnLoad)
{
    AyFixture ay(UNIT_RATE, UNIT_CLOCK);
    ay.reg(0, 1);
    ay.reg(6, 1);
    ay.reg(7, 0x36);     // channel A: tone and noise
    ay.reg(8, 0x10);     // channel A follows the envelope
    ay.reg(11, 1);
    ay.reg(13, 0x0e);    // a triangle: the envelope never holds
    Ay8910Chip &p = ay8910_chips[0];
    const std::set<int> table(p.volume_levels, p.volume_levels + 32);
    const LoadedCount &c = GetParam();
    for (int v : {INT32_MIN, INT32_MIN + 1, -0x7ff00000, -1}) {
        c.field(p) = v;
        AY8910_restore_registers(0, p.regs);
        EXPECT_EQ(table.count(p.env_volume), 1u) << c.name << " loaded as " << v;
        const auto out = ay.run(16);
        for (int16_t s : out[0])
            EXPECT_GE(s, 0) << c.name << " loaded as " << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Counters, AyLoadedCount, ::testing::Values(
    LoadedCount{"envelope", [](Ay8910Chip &p) -> int & { return p.env_count; }},
    LoadedCount{"noise", [](Ay8910Chip &p) -> int & { return p.noise_count; }},
    LoadedCount{"tone_a", [](Ay8910Chip &p) -> int & { return p.count[0]; }}
), [](const auto &info) { return std::string(info.param.name); });

// An envelope count above its period (no saved state holds one) is bound to
// the period on load: the envelope steps on as from a count of the period
// itself, where a count left as loaded would hold it until that count ran down.
TEST(Ay8910, ALoadedEnvelopeCountAboveItsPeriodIsBoundToIt)
{
    auto play_after_load = [](int64_t count_over_period) {
        AyFixture ay(UNIT_RATE, UNIT_CLOCK);
        ay.reg(7, 0x3F);     // tones and noise off: channel A holds its volume
        ay.reg(8, 0x10);     // on the envelope
        ay.reg(11, 2);
        ay.reg(13, 0x0e);    // a triangle: the envelope never holds
        Ay8910Chip &p = ay8910_chips[0];
        p.env_count = int(std::min<int64_t>(p.env_period + count_over_period, INT32_MAX));
        AY8910_restore_registers(0, p.regs);
        return ay.run(256)[0];
    };
    const std::vector<int16_t> from_the_period = play_after_load(0);
    EXPECT_GT(std::set<int16_t>(from_the_period.begin(), from_the_period.end()).size(), 16u) << "the envelope steps";
    for (int64_t over : {int64_t(1), int64_t(32768), int64_t(INT32_MAX)})  // 32768: one sample's count
        EXPECT_EQ(play_after_load(over), from_the_period) << "loaded as the period + " << over;
}

TEST(Ay8910, NoiseRepeatsWithThePeriodOfItsOwnShiftRegister)
{
    // The register as the chip defines it: shifted right, 0x28000 folded in
    // when bit 0 is set. Its cycle from the reset value 1:
    int rng = 1, cycle = 0;
    do {
        if (rng & 1)
            rng ^= 0x28000;
        rng >>= 1;
        cycle++;
    } while (rng != 1);
    ASSERT_NE(cycle, (1 << 17) - 1) << "not a maximal-length register";

    AyFixture ay(UNIT_RATE, UNIT_CLOCK);
    ay.reg(7, 0x37);  // noise alone on channel A
    ay.reg(8, 15);
    ay.reg(6, 1);     // one noise step per sample
    const auto out = ay.run(3 * cycle)[0];
    int highs = 0;
    for (int k = 0; k < 2 * cycle; k++) {
        ASSERT_EQ(out[k], out[k + cycle]) << "sample " << k;
        highs += out[k] != 0;
    }
    EXPECT_GT(highs, cycle * 9 / 10);
    EXPECT_LT(highs, cycle * 11 / 10);
    // No shorter period: the cycle's proper divisors are 3 and cycle / 3.
    for (int shorter : {3, cycle / 3}) {
        int differ = 0;
        for (int k = 0; k < cycle; k++)
            differ += out[k] != out[k + shorter];
        EXPECT_GT(differ, 0) << "period " << shorter;
    }
}

struct WriteCase {
    int reg, first, second;
    bool updates;  // the second write brings the stream up to date
};

class AyWriteUpdate : public ::testing::TestWithParam<WriteCase> {};

TEST_P(AyWriteUpdate, OnlySoundChangingWritesBringTheStreamUpToDate)
{
    const WriteCase wc = GetParam();
    AyFixture ay(44100, 2000000);
    ay.reg(wc.reg, wc.first);
    SoundMachine::advance(0.002);
    const int before = stream_channel(ay8910_chips[0].channel)->buffer_pos;
    ay.reg(wc.reg, wc.second);
    const int after = stream_channel(ay8910_chips[0].channel)->buffer_pos;
    EXPECT_EQ(after != before, wc.updates);
}

INSTANTIATE_TEST_SUITE_P(Registers, AyWriteUpdate,
                         ::testing::Values(WriteCase{0, 10, 10, false}, WriteCase{0, 10, 11, true},
                                           WriteCase{8, 5, 5, false}, WriteCase{7, 0x38, 0x3F, true},
                                           WriteCase{13, 8, 8, true}, WriteCase{14, 1, 2, false},
                                           WriteCase{15, 1, 2, false}));

std::vector<std::string> port_calls;
int read_a(int) { port_calls.push_back("read A"); return 0x5A; }
void write_a(int, int data) { port_calls.push_back("write A " + std::to_string(data)); }

TEST(Ay8910, PortsWarnAgainstTheirDirectionAndStillStoreTheValue)
{
    port_calls.clear();
    AyFixture ay(44100, 2000000);
    ay.machine.log.clear();
    struct {
        bool with_functions;
        int enable;
        const char *expected_log;
    } cases[] = {
        {true, 0x40, "warning: read from 8910 #0 Port A set as output\n"},
        {false, 0x00, "PC 0000: warning - read 8910 #0 Port A\n"},
    };
    for (auto &c : cases) {
        ay8910_chips[0].port_a_read = c.with_functions ? read_a : nullptr;
        ay.reg(7, c.enable);
        ay.machine.log.clear();
        AY8910_write(0, 0, 14);
        const int v = AY8910_read(0);
        EXPECT_EQ(ay.machine.log.text(), c.expected_log);
        if (c.with_functions) {
            EXPECT_EQ(v, 0x5A);
        }
    }

    ay8910_chips[0].port_a_write = nullptr;
    ay.reg(7, 0x00);
    ay.machine.log.clear();
    ay.reg(14, 0x33);
    EXPECT_EQ(ay.machine.log.text(), "warning: write to 8910 #0 Port A set as input - ignored\n");
    EXPECT_EQ(ay8910_chips[0].regs[14], 0x33);
    ay.reg(7, 0x40);
    ay.machine.log.clear();
    ay.reg(14, 0x55);
    EXPECT_EQ(ay.machine.log.text(), "PC 0000: warning - write 55 to 8910 #0 Port A\n");

    // Register 7 hands port A its level when the direction bit changes.
    port_calls.clear();
    ay8910_chips[0].port_a_write = write_a;
    ay.reg(7, 0x00);
    ay.reg(7, 0x01);
    ay.reg(7, 0x41);
    EXPECT_EQ(port_calls, (std::vector<std::string>{"write A 255", "write A 85"}));
}

TEST(Ay8910, GroupsOfChipsTakeConsecutiveRecordsUpToFive)
{
    SoundMachine m(44100);
    AY8910Interface two{}, three{};
    two.num = 2;
    two.clock = 2000000;
    three.num = 3;
    three.clock = 1000000;
    m.add_sound(SOUND_AY8910, &two);
    m.add_sound(SOUND_AY8910, &three);
    ASSERT_EQ(m.start(), 0);
    EXPECT_EQ(AY8910_chip_base(), 2);
    EXPECT_STREQ(mixer_get_name(ay8910_chips[4].channel + 2), "AY-8910 #2 Ch C");
    EXPECT_NE(ay8910_chips[1].step_unit, ay8910_chips[2].step_unit);  // each group keeps its clock

    // The reset covers every record in use.
    AY8910_write_reg(4, 0, 99);
    AY8910_chip_reset();
    EXPECT_EQ(ay8910_chips[4].regs[0], 0);

    // A sixth chip does not fit.
    const BoardSound more{SOUND_AY8910, &two};
    EXPECT_EQ(AY8910_chip_start_ym(&more), 1);
    EXPECT_EQ(AY8910_chip_start(&more), 1);
}

TEST(Ay8910, AYmGroupStoppedGivesItsRecordsBack)
{
    SoundMachine m(44100);
    AY8910Interface one{};
    one.num = 1;
    one.clock = 2000000;
    m.add_sound(SOUND_AY8910, &one);
    ASSERT_EQ(m.start(), 0);
    AY8910Interface two = one;
    two.num = 2;
    const BoardSound ym{SOUND_AY8910, &two};
    ASSERT_EQ(AY8910_chip_start_ym(&ym), 0);
    EXPECT_EQ(AY8910_chip_base(), 1);
    AY8910_chip_stop_ym();
    // Back to one record in use: the next group starts after it again.
    ASSERT_EQ(AY8910_chip_start_ym(&ym), 0);
    EXPECT_EQ(AY8910_chip_base(), 1);
    AY8910_chip_stop_ym();
}

}  // namespace

namespace {

TEST(Ay8910, PortHandlersOfEachChipReachItsRecordOnTheirByteLane)
{
    SoundMachine m(44100);
    AY8910Interface two{};
    two.num = 2;
    two.clock = 2000000;
    m.add_sound(SOUND_AY8910, &two);
    ASSERT_EQ(m.start(), 0);
    AY8910_chip_reset();
    struct Write {
        write16_handler handler;
        data16_t data, mem_mask;
        int selected;  // the chip's selected register afterwards
    };
    // Chip 1's 16-bit control handlers: the low lane, then the high lane.
    const Write control[] = {
        {AY8910_control_port_1_lsb_w, 0x0305, 0xFF00, 5},
        {AY8910_control_port_1_lsb_w, 0x0306, 0x00FF, 5},   // the low byte is not written
        {AY8910_control_port_1_msb_w, 0x0B06, 0x00FF, 11},
        {AY8910_control_port_1_msb_w, 0x0C06, 0xFF00, 11},  // the high byte is not written
    };
    for (const Write &w : control) {
        w.handler(0, w.data, w.mem_mask);
        EXPECT_EQ(ay8910_chips[1].selected_reg, w.selected);
    }
    AY8910_write_port_1_msb_w(0, 0x4200, 0x00FF);
    AY8910_write_port_1_lsb_w(0, 0x0017, 0x00FF);  // ignored
    EXPECT_EQ(ay8910_chips[1].regs[11], 0x42);
    EXPECT_EQ(AY8910_read_port_1_r(0), 0x42);
    EXPECT_EQ(AY8910_read_port_1_msb_r(0, 0), 0x4200);
    EXPECT_EQ(ay8910_chips[0].regs[11], 0) << "chip 0 untouched";
    AY8910_control_port_0_w(0, 0x19);  // 4 bits of register number
    AY8910_write_port_0_w(0, 0x0D);
    EXPECT_EQ(ay8910_chips[0].regs[9], 0x0D);
    EXPECT_EQ(AY8910_read_port_0_lsb_r(0, 0), 0x0D);
}

}  // namespace
