// The YM2151: pitch and level measured on scripts played through the chip's
// interface, stream and mixer; operator order, algorithms and feedback delay,
// envelopes, noise and stereo placement on the core itself; timers and their IRQ; a key-on in
// the middle of a frame; chunked rendering; save states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "audio_analysis.h"
#include "chipplay/chipplay.h"
#include "core/state.h"
#include "sound/ym2151.h"
#include "sound/ym2151intf.h"
#include "sound_machine.h"
#include "support/state_memfile.h"
#include "support/state_registry.h"

namespace {

constexpr int CLOCK = 3579545;
constexpr int RATE = 44100;

// ---- scripts ----------------------------------------------------------------------------

std::string reg(int r, int v)
{
    char line[40];
    std::snprintf(line, sizeof line, "w 0 0x%02X\nw 1 0x%02X\n", r, v);
    return line;
}

// Channel 0 as a plain sine on both outputs: algorithm 7, only C2 audible at
// the given TL, instant attack, no decay.
std::string sine_patch(int kc, int tl)
{
    std::string s = reg(0x20, 0xC7) + reg(0x28, kc);
    for (int slot = 0; slot < 32; slot += 8) {
        s += reg(0x40 + slot, 0x01);
        s += reg(0x60 + slot, slot == 24 ? tl : 0x7F);
        s += reg(0x80 + slot, 0x1F);
        s += reg(0xE0 + slot, 0x0F);
    }
    return s;
}

const std::string key_on_c2 = reg(0x08, 0x40);

// The left output of a script played for the given seconds.
std::vector<int16_t> play(const std::string &script, double seconds)
{
    ChipplaySetup setup;
    setup.rate = RATE;
    ChipplayOutput out;
    std::string error;
    EXPECT_TRUE(chipplay_play("ym2151", script, setup, seconds, out, error)) << error;
    EXPECT_EQ(out.channels, 2);
    return stereo_side(out.samples, 0);
}

std::vector<int16_t> tail(const std::vector<int16_t> &s, size_t skip)
{
    return std::vector<int16_t>(s.begin() + long(std::min(skip, s.size())), s.end());
}

// ---- the core on its own ------------------------------------------------------------------

// Chips of the core on a machine without a sound system; the registry and
// the timers are fresh for each.
class Core {
public:
    explicit Core(int num = 1, int rate = RATE)
    {
        state_save_reset();
        EXPECT_EQ(YM2151_init(num, CLOCK, rate), 0);
    }
    ~Core()
    {
        YM2151_shutdown();
        state_save_reset();
    }
    Core(const Core &) = delete;
    Core &operator=(const Core &) = delete;

    static void write(int chip, const std::vector<std::pair<int, int>> &regs)
    {
        for (auto [r, v] : regs)
            YM2151_write_reg(chip, r, v);
    }

    // length samples of the left output.
    static std::vector<int16_t> render(int chip, int length) { return render_stereo(chip, length).first; }
    // length samples of both outputs, left then right.
    static std::pair<std::vector<int16_t>, std::vector<int16_t>> render_stereo(int chip, int length)
    {
        std::vector<int16_t> left(static_cast<size_t>(length)), right(static_cast<size_t>(length));
        int16_t *b[2] = {left.data(), right.data()};
        YM2151_update_one(chip, b, length);
        return {std::move(left), std::move(right)};
    }

    SoundMachine machine{RATE, 0, true};
};

// Register writes of sine_patch for the core, with one operator slot audible.
std::vector<std::pair<int, int>> patch_regs(int algorithm, int audible_slot, int kc = 0x4A)
{
    std::vector<std::pair<int, int>> r = {{0x20, 0xC0 | algorithm}, {0x28, kc}};
    for (int slot = 0; slot < 32; slot += 8) {
        r.push_back({0x40 + slot, 0x01});
        r.push_back({0x60 + slot, slot == audible_slot ? 0x00 : 0x7F});
        r.push_back({0x80 + slot, 0x1F});
        r.push_back({0xE0 + slot, 0x0F});
    }
    return r;
}

bool any_sound(const std::vector<int16_t> &s)
{
    for (int16_t v : s)
        if (v)
            return true;
    return false;
}

// ---- tables ------------------------------------------------------------------------------

// Every 1/64 semitone of the phase table within 3 cents of equal temperament
// from its first entry, and rising throughout.
TEST(YM2151Tables, PhaseTableFollowsEqualTemperament)
{
    const double first = YM2151_phase_rom(0);
    for (int i = 0; i < 768; i++) {
        const double ideal = first * std::pow(2.0, i / 768.0);
        EXPECT_LT(std::fabs(cents(YM2151_phase_rom(i), ideal)), 3.0) << "entry " << i;
        if (i > 0) {
            EXPECT_GT(YM2151_phase_rom(i), YM2151_phase_rom(i - 1)) << "entry " << i;
        }
    }
}

// ---- pitch -------------------------------------------------------------------------------

struct NoteCase {
    int kc;
    double hz;
    double tolerance_cents;
    friend std::ostream &operator<<(std::ostream &os, const NoteCase &c)
    {
        return os << "KC 0x" << std::hex << c.kc << std::dec << " (" << c.hz << " Hz)";
    }
};

class YM2151Pitch : public ::testing::TestWithParam<NoteCase> {};

TEST_P(YM2151Pitch, KeyCodeSoundsItsNote)
{
    const NoteCase c = GetParam();
    const std::vector<int16_t> out = play(sine_patch(c.kc, 0) + key_on_c2 + "t 1000\n", 1.0);
    const double f = pitch_hz(tail(out, 441), RATE);
    EXPECT_NEAR(cents(f, c.hz), 0.0, c.tolerance_cents) << "measured " << f << " Hz";
}

// Key code: octave in bits 4-6, note in bits 0-3 (C# D D# - E F F# - G G# A
// - A# B C -); 0x4A is A4.
INSTANTIATE_TEST_SUITE_P(Notes, YM2151Pitch,
                         ::testing::Values(NoteCase{0x4A, 440.0, 2.0}, NoteCase{0x3A, 220.0, 3.0},
                                           NoteCase{0x5A, 880.0, 3.0}, NoteCase{0x40, 277.1826, 3.0},
                                           NoteCase{0x44, 329.6276, 3.0}, NoteCase{0x4E, 523.2511, 3.0},
                                           NoteCase{0x7A, 3520.0, 3.0}, NoteCase{0x1A, 55.0, 3.0}));

TEST(YM2151Pitch, EachOctaveDoublesThePitch)
{
    double below = 0;
    for (int octave = 1; octave <= 7; octave++) {
        const std::vector<int16_t> out = play(sine_patch(octave << 4 | 0x0A, 0) + key_on_c2 + "t 1000\n", 1.0);
        const double f = pitch_hz(tail(out, 441), RATE);
        // The two lowest octaves lose a little to the table's rounding.
        if (below > 0) {
            EXPECT_NEAR(cents(f, 2 * below), 0.0, octave <= 2 ? 1.5 : 0.1) << "octave " << octave;
        }
        below = f;
    }
}

// ---- level -------------------------------------------------------------------------------

TEST(YM2151Level, EachTotalLevelStepIsThreeQuartersOfADecibel)
{
    const double full = level_db(tail(play(sine_patch(0x4A, 0) + key_on_c2 + "t 200\n", 0.2), 441));
    for (int tl : {1, 2, 3, 4, 8, 16, 24, 32}) {
        const double db = level_db(tail(play(sine_patch(0x4A, tl) + key_on_c2 + "t 200\n", 0.2), 441));
        EXPECT_NEAR(db - full, -0.75 * tl, 0.1) << "TL " << tl;
    }
}

// ---- stereo placement ---------------------------------------------------------------------

// Register 0x20 + ch: bit 6 enables the left output, bit 7 the right. A
// channel with one enable sounds on that side only, whichever channel.
struct PanCase {
    int channel;
    bool left;
};

class YM2151Pan : public ::testing::TestWithParam<PanCase> {};

TEST_P(YM2151Pan, AChannelWithOneEnableSoundsOnThatSideOnly)
{
    const int ch = GetParam().channel;
    Core core;
    // Algorithm 7 with only C2 (slot ch + 24) audible, on one side.
    Core::write(0, {{0x20 + ch, (GetParam().left ? 0x40 : 0x80) | 7}, {0x28 + ch, 0x4A}});
    for (int slot = ch; slot < 32; slot += 8)
        Core::write(0, {{0x40 + slot, 0x01}, {0x60 + slot, slot >= 24 ? 0x00 : 0x7F}, {0x80 + slot, 0x1F},
                        {0xE0 + slot, 0x0F}});
    Core::write(0, {{0x08, 0x40 | ch}});
    const auto [left, right] = Core::render_stereo(0, 2000);
    EXPECT_EQ(any_sound(left), GetParam().left) << "left, channel " << ch;
    EXPECT_EQ(any_sound(right), !GetParam().left) << "right, channel " << ch;
}

INSTANTIATE_TEST_SUITE_P(Sides, YM2151Pan,
                         ::testing::Values(PanCase{0, true}, PanCase{0, false}, PanCase{5, true}, PanCase{7, false}),
                         [](const auto &info) {
                             return "ch" + std::to_string(info.param.channel) + (info.param.left ? "_left" : "_right");
                         });

// ---- operators, algorithms, feedback ---------------------------------------------------------

// Register slots 0, 8, 16, 24 are M1, M2, C1, C2; key-on bits 3-6 are M1,
// C1, M2, C2.
TEST(YM2151Operators, KeyOnBitsReachTheirOperators)
{
    const int slot_of_bit[4] = {0, 16, 8, 24};
    for (int bit = 0; bit < 4; bit++) {
        for (int audible = 0; audible < 4; audible++) {
            Core core;
            Core::write(0, patch_regs(7, slot_of_bit[audible]));
            Core::write(0, {{0x08, 0x08 << bit}});
            EXPECT_EQ(any_sound(Core::render(0, 200)), bit == audible)
                << "key bit " << (3 + bit) << ", audible slot " << slot_of_bit[audible];
        }
    }
}

// An operator alone is heard only where its algorithm sends it to the sum.
TEST(YM2151Operators, AlgorithmsChooseTheCarriers)
{
    // Carrier sets by algorithm, bits in slot order M1, M2, C1, C2.
    const int carriers[8] = {0b1000, 0b1000, 0b1000, 0b1000, 0b1100, 0b1110, 0b1110, 0b1111};
    const int slot[4] = {0, 8, 16, 24};
    for (int algorithm = 0; algorithm < 8; algorithm++) {
        for (int op = 0; op < 4; op++) {
            Core core;
            Core::write(0, patch_regs(algorithm, slot[op]));
            Core::write(0, {{0x08, 0x78}});
            EXPECT_EQ(any_sound(Core::render(0, 200)), bool(carriers[algorithm] >> op & 1))
                << "algorithm " << algorithm << ", slot " << slot[op];
        }
    }
}

// M1 reaches its target one sample after it is computed: alone in algorithm
// 7 it follows C2's output by one sample. (With FB 0 its own last two outputs
// still move its phase a little, so the two agree within a step of the sine.)
TEST(YM2151Operators, FirstModulatorArrivesOneSampleLate)
{
    std::vector<int16_t> m1, c2;
    {
        Core core;
        Core::write(0, patch_regs(7, 0));
        Core::write(0, {{0x08, 0x78}});
        m1 = Core::render(0, 300);
    }
    {
        Core core;
        Core::write(0, patch_regs(7, 24));
        Core::write(0, {{0x08, 0x78}});
        c2 = Core::render(0, 300);
    }
    ASSERT_NE(c2[0], 0);
    EXPECT_EQ(m1[0], 0);
    long same_sample = 0;
    for (size_t i = 1; i < 300; i++) {
        ASSERT_NEAR(m1[i], c2[i - 1], 64) << "sample " << i;
        same_sample += std::abs(m1[i] - c2[i]);
    }
    EXPECT_GT(same_sample, 299 * 64);
}

// Feedback turns M1's sine into a brighter wave: with FB 7 the output leaves
// the sine that FB 0 gives.
TEST(YM2151Operators, FeedbackChangesTheFirstModulatorsWave)
{
    auto render_fb = [](int fb) {
        Core core;
        Core::write(0, patch_regs(7, 0));
        Core::write(0, {{0x20, 0xC7 | fb << 3}, {0x08, 0x78}});
        return Core::render(0, 300);
    };
    const std::vector<int16_t> plain = render_fb(0), fed = render_fb(7);
    int differing = 0;
    for (size_t i = 0; i < plain.size(); i++)
        differing += std::abs(plain[i] - fed[i]) > 1000;
    EXPECT_GT(differing, 50);
}

// ---- envelopes and noise ------------------------------------------------------------------------

// AR 31 reaches full level at once at every key code: its output equals that
// of an operator keyed again at full level. AR 0 never leaves silence.
TEST(YM2151Envelope, AttackRateZeroNeverSoundsAndThirtyOneIsInstant)
{
    for (int ar : {0, 31}) {
        for (int kc : {0x00, 0x4A, 0x7E}) {
            Core core;
            Core::write(0, patch_regs(7, 24, kc));
            Core::write(0, {{0x98, 0xC0 | ar}, {0x08, 0x40}});  // KS 3: the largest key scaling
            const std::vector<int16_t> fresh = Core::render(0, 2000);
            if (ar == 0) {
                EXPECT_FALSE(any_sound(fresh)) << "KC " << kc;
                continue;
            }
            // Key off and on again within one sample: the phase restarts
            // with the envelope still at full level.
            Core::write(0, {{0x08, 0x00}, {0x08, 0x40}});
            EXPECT_EQ(fresh, Core::render(0, 2000)) << "KC " << kc;
        }
    }
}

TEST(YM2151Envelope, ReleaseFadesToSilenceAndKeyOnRestarts)
{
    Core core;
    Core::write(0, patch_regs(7, 24));
    Core::write(0, {{0x08, 0x40}});
    ASSERT_TRUE(any_sound(Core::render(0, 100)));
    Core::write(0, {{0x08, 0x00}});
    Core::render(0, 4410);  // RR 15 is gone well within 0.1 s
    EXPECT_FALSE(any_sound(Core::render(0, 100)));
    Core::write(0, {{0x08, 0x40}});
    EXPECT_TRUE(any_sound(Core::render(0, 100)));
}

// Sustain level 15 is far below level 14 (992 against 448 of the envelope's
// 1024 steps, where 14 more 3 dB steps would give 480): with D2R 0 the decay
// stops at the sustain level, audible at 14 and silent at 15.
TEST(YM2151Envelope, SustainLevel15IsFarBelowLevel14)
{
    for (int sl : {14, 15}) {
        Core core;
        Core::write(0, patch_regs(7, 24));
        // D1R 31 reaches the sustain level at once; D2R 0 holds it.
        Core::write(0, {{0xB8, 0x1F}, {0xD8, 0x00}, {0xF8, (sl << 4) | 0x0F}, {0x08, 0x40}});
        Core::render(0, 4410);
        const std::vector<int16_t> held = Core::render(0, 2000);
        int peak = 0;
        for (int16_t v : held)
            peak = std::max(peak, std::abs(int(v)));
        if (sl == 14)
            EXPECT_GT(peak, 0) << "level 14 still sounds";
        else
            EXPECT_EQ(peak, 0) << "level 15 is below the audible envelope";
    }
}

// The noise takes channel 7's C2 at one steady magnitude of both signs; a
// C2 that is not keyed (its envelope silent) gives no noise.
TEST(YM2151Noise, NoiseReplacesChannel7sLastOperatorWhileItSounds)
{
    for (bool keyed : {true, false}) {
        Core core;
        Core::write(0, {{0x27, 0xC7}, {0x5F, 0x01}, {0x7F, 0x00}, {0x9F, 0x1F}, {0xFF, 0x0F}, {0x0F, 0x80 | 0x10}});
        Core::write(0, {{0x08, keyed ? 0x47 : 0x07}});
        const std::vector<int16_t> out = Core::render(0, 2000);
        int positive = 0, negative = 0;
        for (int16_t v : out) {
            positive += v > 0;
            negative += v < 0;
        }
        if (keyed) {
            EXPECT_GT(positive, 100);
            EXPECT_GT(negative, 100);
            for (int16_t v : out)
                ASSERT_EQ(std::abs(v), std::abs(out[0]));
        } else {
            EXPECT_EQ(positive + negative, 0);
        }
    }
}

// At an output rate of clock / 64 the fastest noise period shifts the
// 17-bit register once a sample: the signs follow a model of the register,
// new bit 16 = NOT (bit 0 XOR bit 3), from 0 at reset, with a sample's
// sign taken before that sample's shift.
TEST(YM2151Noise, TheSignsFollowThe17BitShiftRegister)
{
    Core core(1, CLOCK / 64);
    Core::write(0, {{0x27, 0xC7}, {0x5F, 0x01}, {0x7F, 0x00}, {0x9F, 0x1F}, {0xFF, 0x0F}, {0x0F, 0x80 | 0x1F}});
    Core::write(0, {{0x08, 0x47}});
    const std::vector<int16_t> out = Core::render(0, 400);
    uint32_t rng = 0;
    for (size_t n = 0; n < out.size(); n++) {
        ASSERT_NE(out[n], 0) << "sample " << n;
        ASSERT_EQ(out[n] > 0, bool(rng & 0x10000)) << "sample " << n;
        rng = (rng >> 1) | ((~(rng ^ (rng >> 3)) & 1) << 16);
    }
}

// PM depth moves the pitch only with a PMS above 0.
TEST(YM2151Lfo, PitchModulationNeedsASensitivity)
{
    auto render = [](int pmd, int pms) {
        Core core;
        Core::write(0, patch_regs(7, 24));
        Core::write(0, {{0x18, 0xF0}, {0x19, 0x80 | pmd}, {0x1B, 0x02}, {0x38, pms << 4}, {0x08, 0x40}});
        return Core::render(0, 4410);
    };
    const std::vector<int16_t> still = render(0, 7);
    EXPECT_EQ(render(127, 0), still);
    EXPECT_NE(render(127, 7), still);
}

// ---- timers and IRQ ----------------------------------------------------------------------------

std::vector<double> irq_times;
std::vector<int> irq_states;
int ack_register_value;  // written to 0x14 when the IRQ rises: the interrupt routine's acknowledge

void record_irq(int state)
{
    irq_states.push_back(state);
    if (state) {
        irq_times.push_back(timer_get_time());
        if (ack_register_value)
            YM2151_write_reg(0, 0x14, ack_register_value);
    }
}

YM2151Interface irq_record()
{
    YM2151Interface r{};
    r.num = 1;
    r.clock = CLOCK;
    r.mixing_level[0] = (100 | MIXER_PAN_LEFT << 8) | (100 | MIXER_PAN_RIGHT << 8) << 16;
    r.irq_handler[0] = record_irq;
    return r;
}

class YM2151Timers : public ::testing::Test {
protected:
    YM2151Timers()
    {
        state_save_reset();
        irq_times.clear();
        irq_states.clear();
        ack_register_value = 0;
        machine.add_sound(SOUND_YM2151, &record);
        EXPECT_EQ(machine.start(), 0);
        sound_reset();
    }
    ~YM2151Timers() override { state_save_reset(); }

    static void write(int r, int v)
    {
        YM2151_register_port_0_w(0, data8_t(r));
        YM2151_data_port_0_w(0, data8_t(v));
    }

    YM2151Interface record = irq_record();
    SoundMachine machine{RATE, 0, true};
};

struct PeriodCase {
    bool timer_b;
    int value;
    double cycles;  // chip clocks per period
    friend std::ostream &operator<<(std::ostream &os, const PeriodCase &c)
    {
        return os << (c.timer_b ? "timer B = " : "timer A = ") << c.value;
    }
};

class YM2151TimerPeriod : public YM2151Timers, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(YM2151TimerPeriod, FiresEveryPeriodOfItsValue)
{
    const PeriodCase c = GetParam();
    if (c.timer_b) {
        ack_register_value = 0x2A;  // reset flag B, IRQ B on, timer B running
        write(0x12, c.value);
        write(0x14, 0x0A);
    } else {
        ack_register_value = 0x15;
        write(0x10, c.value >> 2);
        write(0x11, c.value & 3);
        write(0x14, 0x05);
    }
    const double period = c.cycles / CLOCK;
    SoundMachine::advance(period * 5.5);
    ASSERT_EQ(irq_times.size(), 5u);
    for (size_t i = 1; i < irq_times.size(); i++)
        EXPECT_NEAR(irq_times[i] - irq_times[i - 1], period, period * 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Extremes, YM2151TimerPeriod,
                         ::testing::Values(PeriodCase{false, 1023, 64}, PeriodCase{false, 0, 65536},
                                           PeriodCase{true, 255, 1024}, PeriodCase{true, 0, 262144}));

// The IRQ rises with the first flag and falls with the last one reset.
TEST_F(YM2151Timers, IrqFollowsTheFirstAndLastFlag)
{
    write(0x10, 0xFF);
    write(0x11, 0x03);
    write(0x12, 0xFF);
    write(0x14, 0x0F);
    SoundMachine::advance(1100.0 / CLOCK);
    EXPECT_EQ(YM2151_status_port_0_r(0), 3);
    EXPECT_EQ(irq_states, std::vector<int>{1});
    write(0x14, 0x1F);  // reset A: B is still set
    EXPECT_EQ(irq_states, std::vector<int>{1});
    write(0x14, 0x2C);  // reset B, both timers stopped
    EXPECT_EQ(irq_states, (std::vector<int>{1, 0}));
    EXPECT_EQ(YM2151_status_port_0_r(0), 0);
    SoundMachine::advance(2000.0 / CLOCK);
    EXPECT_EQ(irq_states.size(), 2u);
}

// CSM: timer A keys every operator that is not keyed.
TEST_F(YM2151Timers, CsmKeysOnWithTimerA)
{
    for (const auto &[r, v] : patch_regs(7, 24))
        write(r, v);
    write(0x10, 0xF0);
    write(0x14, 0x81);
    sound_update();
    EXPECT_FALSE(any_sound(stereo_side(std::vector<int16_t>(null_platform.audio_last, null_platform.audio_last + 1470), 0)));
    SoundMachine::advance(SoundMachine::frame_time());
    sound_update();
    EXPECT_TRUE(any_sound(stereo_side(std::vector<int16_t>(null_platform.audio_last, null_platform.audio_last + 1470), 0)));
}

// ---- the interface ---------------------------------------------------------------------------

int port_offset = -1, port_data = -1;
void record_port(int offset, int data)
{
    port_offset = offset;
    port_data = data;
}

TEST(YM2151Interface, Cps1RecordNamesAndPansItsOutputsAndTheResetWritesThePort)
{
    state_save_reset();
    SoundMachine m(RATE, 0, true);
    YM2151Interface cps1{};
    cps1.num = 1;
    cps1.clock = 3579580;
    cps1.mixing_level[0] = (35 | MIXER_PAN_LEFT << 8) | (35 | MIXER_PAN_RIGHT << 8) << 16;
    cps1.port_write_handler[0] = record_port;
    m.add_sound(SOUND_YM2151, &cps1);
    ASSERT_EQ(m.start(), 0);
    EXPECT_STREQ(mixer_get_name(0), "YM2151 #0 Ch1 (Lt)");
    EXPECT_STREQ(mixer_get_name(1), "YM2151 #0 Ch2 (Rt)");
    EXPECT_EQ(mixer_channel(0)->pan_mode, MIXER_PAN_LEFT);
    EXPECT_EQ(mixer_channel(1)->pan_mode, MIXER_PAN_RIGHT);
    EXPECT_EQ(mixer_get_mixing_level(0), 35);
    EXPECT_EQ(mixer_get_mixing_level(1), 35);

    port_offset = port_data = -1;
    YM2151_register_port_0_w(0, 0x1B);
    YM2151_data_port_0_w(0, 0xC0);
    EXPECT_EQ(port_data, 3);
    sound_reset();
    EXPECT_EQ(port_offset, 0);
    EXPECT_EQ(port_data, 0);
    // Two data writes without a register write go to the same register.
    YM2151_data_port_0_w(0, 0x40);
    EXPECT_EQ(port_data, 1);
    YM2151_data_port_0_w(0, 0x80);
    EXPECT_EQ(port_data, 2);
    // The 16-bit forms act on low-byte writes only.
    YM2151_data_port_0_lsb_w(0, 0x00C0, 0xFF00);
    EXPECT_EQ(port_data, 3);
    YM2151_data_port_0_lsb_w(0, 0x0000, 0x00FF);
    EXPECT_EQ(port_data, 3);
    state_save_reset();
}

// Mode 0 names a core that is not built: the start fails and the handlers
// stay quiet; so do chip 2's, which has no chip behind it.
TEST(YM2151Interface, WithoutTheCoreTheHandlersDoNothing)
{
    state_save_reset();
    SoundMachine m(RATE, 0, true);
    YM2151Interface one{};
    one.num = 1;
    one.clock = CLOCK;
    const BoardSound entry{SOUND_YM2151, &one};
    EXPECT_EQ(YM2151_chip_start_common(&entry, 0), 1);
    YM2151_register_port_0_w(0, 0x14);
    YM2151_data_port_0_w(0, 0x3F);  // would start both timers
    EXPECT_EQ(YM2151_status_port_0_r(0), 0);
    EXPECT_EQ(timer_count_active(), 0);

    m.add_sound(SOUND_YM2151, &one);
    ASSERT_EQ(m.start(), 0);
    YM2151_register_port_2_w(0, 0x14);
    YM2151_data_port_2_w(0, 0x3F);
    EXPECT_EQ(YM2151_status_port_2_r(0), 0);
    const int before = timer_count_active();
    YM2151_register_port_0_w(0, 0x14);
    YM2151_data_port_0_w(0, 0x03);
    EXPECT_EQ(timer_count_active(), before + 2);
    state_save_reset();
}

// ---- streams: a write inside a frame -------------------------------------------------------------

// A key-on 1.5 frames in sounds from that point of the second frame, not
// from its start or its end.
TEST(YM2151Stream, KeyOnHalfwayThroughAFrameSoundsFromThere)
{
    const std::vector<int16_t> out = play(sine_patch(0x4A, 0) + "t 25\n" + key_on_c2 + "t 25\n", 0.05);
    size_t first = 0;
    while (first < out.size() && out[first] == 0)
        first++;
    const double expected = 0.025 * RATE;
    EXPECT_NEAR(double(first), expected, 3.0);
}

// ---- rendering in pieces ---------------------------------------------------------------------------

// A busy patch: two channels with feedback, LFO on pitch and level with the
// noise wave, the noise generator on channel 7.
void busy_patch(int chip)
{
    Core::write(chip, {{0x18, 0xE5}, {0x19, 0xC0}, {0x19, 0x30}, {0x1B, 0x03}, {0x0F, 0x85}});
    for (int ch : {0, 3, 7}) {
        Core::write(chip, {{0x20 + ch, 0xC0 | 0x28 | (ch == 7 ? 7 : ch)}, {0x28 + ch, 0x3A + 4 * ch}, {0x30 + ch, 0x40},
                           {0x38 + ch, 0x53}});
        for (int slot = 0; slot < 32; slot += 8) {
            const int op = slot + ch;
            Core::write(chip, {{0x40 + op, 0x10 * slot / 8 + 1 + slot / 8},
                               {0x60 + op, 0x10 + slot / 2},
                               {0x80 + op, 0x40 | (14 + slot / 4)},
                               {0xA0 + op, 0x85},
                               {0xC0 + op, 0x40 * (slot / 8) | 0x03},
                               {0xE0 + op, 0x37}});
        }
        Core::write(chip, {{0x08, 0x78 | ch}});
    }
}

TEST(YM2151Render, RandomChunksEqualOneCall)
{
    Core core(2);
    busy_patch(0);
    busy_patch(1);
    const int total = 20000;
    const std::vector<int16_t> whole = Core::render(0, total);
    std::vector<int16_t> pieces;
    std::mt19937 random(2151);
    while (int(pieces.size()) < total) {
        const int n = std::min(int(random() % 700), total - int(pieces.size()));
        const std::vector<int16_t> part = Core::render(1, n);
        pieces.insert(pieces.end(), part.begin(), part.end());
    }
    ASSERT_TRUE(any_sound(whole));
    EXPECT_EQ(pieces, whole);
}

// ---- save states ---------------------------------------------------------------------------------

TEST(YM2151State, ALoadedStatePlaysOnAsTheSavedOneDid)
{
    Core core;
    MemStateFile file;
    busy_patch(0);
    Core::render(0, 5000);
    file.save();
    const std::vector<int16_t> after_save = Core::render(0, 10000);
    // Something else entirely in between: other routing, keys off, LFO reset.
    Core::write(0, {{0x20, 0x00}, {0x23, 0x05}, {0x08, 0x00}, {0x08, 0x03}, {0x01, 0x02}, {0x0F, 0x00}});
    Core::render(0, 3000);
    ASSERT_EQ(file.load(), 0);
    EXPECT_EQ(Core::render(0, 10000), after_save);
}

// The values the chip works out from its registers and its rates (each
// operator's phase step, detune and envelope rates, the LFO's and the noise's
// steps) are worked out again on a load, whatever the file holds; values
// that stand for a register no state holds (the LFO's rate) are kept to what
// a write of it gives, and a position to what lies within one step. Saved
// where the row's damage is kept to (the fastest LFO), the chip plays on
// exactly as saved.
struct DamagedYm2151 {
    const char *label;
    std::vector<std::pair<int, int>> writes;  // after the busy patch, before the save
    bool every_operator;                // the entries of all 32 operators, else the chip's
    std::vector<const char *> entries;
    uint32_t value;
    uint32_t kept_bits;                 // bits of the saved value the damage leaves
    friend std::ostream &operator<<(std::ostream &os, const DamagedYm2151 &c) { return os << c.label; }
};

class YM2151DamagedState : public ::testing::TestWithParam<DamagedYm2151> {};

TEST_P(YM2151DamagedState, PlaysOnAsTheSavedOneDid)
{
    const DamagedYm2151 &row = GetParam();
    Core core;
    MemStateFile file;
    busy_patch(0);
    Core::write(0, row.writes);
    Core::render(0, 5000);
    file.save();
    const std::vector<int16_t> after_save = Core::render(0, 10000);

    const std::vector<StateRegistryEntry> entries = state_registry_entries();
    auto damage = [&](const std::string &module, const char *name) {
        const StateRegistryEntry *e = state_registry_find(entries, module, 0, name);
        ASSERT_NE(e, nullptr) << module << " " << name;
        uint32_t saved = 0;
        for (int b = 0; b < 4; b++)
            saved |= uint32_t(file.data[e->offset + size_t(b)]) << (8 * b);
        e->put(file.data, 0, (row.value & ~row.kept_bits) | (saved & row.kept_bits));
    };
    for (int op = 0; op < (row.every_operator ? 32 : 1); op++) {
        char module[32];
        std::snprintf(module, sizeof module, "YM2151.op%02i", op);
        for (const char *name : row.entries)
            damage(row.every_operator ? module : "YM2151.registers", name);
    }
    ASSERT_EQ(file.load(), 0);
    EXPECT_EQ(Core::render(0, 10000), after_save);
}

INSTANTIATE_TEST_SUITE_P(
    State, YM2151DamagedState,
    ::testing::Values(
        DamagedYm2151{"OperatorSteps", {}, true, {"freq", "dt1", "dltaAR", "dltaD1", "dltaD2", "dltaRR"}, 0x7fffffff, 0},
        DamagedYm2151{"KeyCodeIndex", {}, true, {"kc_i"}, 0x7fffffff, 0x3F},  // its low bits hold the key fraction
        DamagedYm2151{"LfoStep", {}, false, {"lfo_tmra"}, 0x7fffffff, 0},
        DamagedYm2151{"NoiseStep", {}, false, {"noise_f"}, 2, 0},
        DamagedYm2151{"NoisePositionPastAStep", {}, false, {"noise_p"}, 0xffff0000, 0xFFFF},
        DamagedYm2151{"LfoPeriodBelowTheShortest", {{0x18, 0xFF}}, false, {"lfo_ovr"}, 2, 0},
        // On the sawtooth, whose value is the LFO's phase.
        DamagedYm2151{"LfoIncrementPastTheLargest", {{0x18, 0xFF}, {0x1B, 0x00}}, false, {"lfo_ctra"}, 0x7fffffff, 0}),
    [](const auto &info) { return std::string(info.param.label); });

// A state saved at one output rate plays at its pitch at another: the phase
// steps come from the running chip's tables.
TEST(YM2151State, AStateSavedAtAnotherRatePlaysAtItsPitch)
{
    MemStateFile file;
    {
        Core at_half(1, RATE / 2);
        Core::write(0, patch_regs(7, 24));
        Core::write(0, {{0x08, 0x40}});
        Core::render(0, 2000);
        file.save();
    }
    Core core;
    ASSERT_EQ(file.load(), 0);
    const double f = pitch_hz(Core::render(0, RATE / 2), RATE);
    EXPECT_NEAR(cents(f, 440.0), 0.0, 3.0) << "measured " << f << " Hz";
}

// Every byte of the chip's state damaged: the loaded values are kept inside
// the tables they index, so playing on and writing registers stays in bounds
// (the sanitizer build checks the reads).
TEST(YM2151State, ADamagedStateFileKeepsTheGeneratorInsideItsTables)
{
    for (uint8_t fill : {uint8_t(0xFF), uint8_t(0x80), uint8_t(0x00)}) {
        Core core;
        MemStateFile file;
        busy_patch(0);
        file.save();
        std::fill(file.data.begin() + long(sizeof(StateFileHeader)), file.data.end(), fill);
        ASSERT_EQ(file.load(), 0);
        Core::render(0, 3000);
        for (int ch = 0; ch < 8; ch++)
            Core::write(0, {{0x08, ch}});  // keys off, so that the patch keys on afresh
        busy_patch(0);
        Core::write(0, {{0x28, 0x7F}, {0x30, 0xFC}, {0x38, 0x77}, {0x19, 0xFF}, {0x1B, 0x03}});
        EXPECT_TRUE(any_sound(Core::render(0, 3000))) << "fill " << int(fill);
    }
}

struct RearmCase {
    const char *label;
    bool running_when_saved;
    bool running_when_loaded;
    friend std::ostream &operator<<(std::ostream &os, const RearmCase &c) { return os << c.label; }
};

class YM2151StateTimers : public YM2151Timers, public ::testing::WithParamInterface<RearmCase> {};

// A load sets the timers running as the loaded start bits say: a stopped
// timer starts again, a timer started since the save stops.
TEST_P(YM2151StateTimers, LoadRearmsTheTimersFromTheLoadedRegisters)
{
    const RearmCase c = GetParam();
    MemStateFile file;
    ack_register_value = 0x15;
    write(0x10, 0xF0);  // (1024 - 960) x 64 clocks: about 1.1 ms
    write(0x14, c.running_when_saved ? 0x05 : 0x04);
    file.save();
    write(0x14, c.running_when_loaded ? 0x05 : 0x04);
    ASSERT_EQ(file.load(), 0);
    irq_times.clear();
    SoundMachine::advance(0.0115);
    EXPECT_EQ(irq_times.size(), c.running_when_saved ? 10u : 0u) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Cases, YM2151StateTimers,
                         ::testing::Values(RearmCase{"stopped since the save", true, false},
                                           RearmCase{"started since the save", false, true}),
                         [](const auto &info) { return info.param.running_when_saved ? "Restarts" : "Stops"; });

}  // namespace
