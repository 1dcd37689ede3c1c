// The YM2610: its port map and reads, the SSG's pitch, ADPCM-A and delta-T
// playback from fixture ROMs made by the encoders, end flags and their
// control, the mix and its clamp, the timer bridge, the interface's names and
// handlers, a loaded state playing on exactly as the saved one and its
// timers running as the loaded state says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "adpcm_encoders.h"
#include "core/memory/memregion.h"
#include "core/state.h"
#include "signal.h"
#include "sound/ay8910.h"
#include "sound/ym2610.h"
#include "sound/ym2610intf.h"
#include "sound_machine.h"
#include "support/state_memfile.h"
#include "support/state_registry.h"

namespace {

constexpr int RATE = 44100;
constexpr int CLOCK = 8000000;

int irq_state = -1;
int irq_changes = 0;
void board_irq(int state)
{
    irq_state = state;
    irq_changes++;
}

// One started YM2610 (or YM2610B) with optional sample ROMs.
struct Ym {
    explicit Ym(const std::vector<uint8_t> &adpcma = {}, const std::vector<uint8_t> &deltat = {}, int type = SOUND_YM2610,
                int rate = RATE)
        : machine(rate)
    {
        state_save_reset();
        irq_state = -1;
        irq_changes = 0;
        rec.ssg.num = 1;
        rec.ssg.clock = CLOCK;
        rec.ssg.ssg_mixing_level[0] = 25;
        rec.ssg.irq_handler[0] = board_irq;
        rec.adpcma_region[0] = REGION_SOUND1;
        rec.deltat_region[0] = REGION_SOUND2;
        rec.fm_mixing_level[0] = (100 | MIXER_PAN_LEFT << 8) | (100 | MIXER_PAN_RIGHT << 8) << 16;
        region(REGION_SOUND1, adpcma);
        region(REGION_SOUND2, deltat);
        machine.add_sound(type, &rec);
        started = machine.start();
        sound_reset();
    }
    ~Ym()
    {
        free_memory_region(REGION_SOUND1);
        free_memory_region(REGION_SOUND2);
        state_save_reset();
    }
    static void region(int num, const std::vector<uint8_t> &bytes)
    {
        free_memory_region(num);
        if (bytes.empty())
            return;
        ASSERT_EQ(new_memory_region(num, uint32_t(bytes.size()), 0), 0);
        std::copy(bytes.begin(), bytes.end(), memory_region(num));
    }
    void a(int r, int v)
    {
        YM2610_write(0, 0, r);
        YM2610_write(0, 1, v);
    }
    void b(int r, int v)
    {
        YM2610_write(0, 2, r);
        YM2610_write(0, 3, v);
    }
    struct Out {
        std::vector<int16_t> left, right;
    };
    Out run(int n, void (*update)(int, int16_t **, int) = YM2610_update_one)
    {
        Out o{std::vector<int16_t>(n), std::vector<int16_t>(n)};
        int16_t *bufs[2] = {o.left.data(), o.right.data()};
        update(0, bufs, n);
        return o;
    }
    // ADPCM-A channel ch over 256-byte blocks first..last, at full level,
    // on both sides unless told otherwise (bit 7 left, bit 6 right).
    void adpcma_play(int ch, int first, int last, int pan = 0xC0)
    {
        b(0x01, 0x3F);
        b(0x08 + ch, pan | 0x1F);
        b(0x10 + ch, first & 0xFF);
        b(0x18 + ch, first >> 8);
        b(0x20 + ch, last & 0xFF);
        b(0x28 + ch, last >> 8);
        b(0x00, 1 << ch);
    }
    // Channel index ch (0-5) at full level, every operator a carrier, FNUM 618
    // block 4; keyed on unless told otherwise.
    void fm_note(int ch, bool key = true)
    {
        const int bank = ch >= 3, c = ch % 3;
        auto w = [&](int r, int v) { bank ? b(r, v) : a(r, v); };
        for (int op = 0; op < 16; op += 4) {
            w(0x30 + op + c, 0x01);
            w(0x40 + op + c, 0x00);
            w(0x50 + op + c, 0x1F);
            w(0x80 + op + c, 0xFF);
        }
        w(0xB0 + c, 0x07);
        w(0xA4 + c, 0x22);
        w(0xA0 + c, 0x6A);
        if (key)
            a(0x28, 0xF0 | (bank << 2) | c);
    }
    void deltat_play(int first, int last, int delta, int control = 0x80)
    {
        a(0x11, 0xC0);
        a(0x12, first & 0xFF);
        a(0x13, first >> 8);
        a(0x14, last & 0xFF);
        a(0x15, last >> 8);
        a(0x19, delta & 0xFF);
        a(0x1A, delta >> 8);
        a(0x1B, 0xFF);
        a(0x10, control);
    }
    YM2610Interface rec{};
    SoundMachine machine;
    int started = 1;
};

std::vector<uint8_t> padded(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size, 0x08);  // nibble 0 with the sign bit: the smallest step down, then up...
    return bytes;
}

TEST(Ym2610, TheSsgPlaysPeriod284At440Hertz)
{
    Ym ym;
    ASSERT_EQ(ym.started, 0);
    ym.a(0x07, 0x3E);
    ym.a(0x08, 0x0F);
    ym.a(0x00, 284 & 0xFF);
    ym.a(0x01, 284 >> 8);
    const int ssg = ym2610_chips[0].ssg;
    std::vector<int16_t> a(RATE), b(RATE), c(RATE);
    int16_t *bufs[3] = {a.data(), b.data(), c.data()};
    AY8910_update(ssg, bufs, RATE);
    EXPECT_NEAR(measured_frequency(a, RATE, peak(a) / 2.0), 2000000.0 / (16 * 284), 2.0);
    EXPECT_NEAR(measured_frequency(a, RATE, peak(a) / 2.0), 440.0, 0.5);
}

TEST(Ym2610, PortOneDataReachesTheSsgDeltaTModeOrFmByAddress)
{
    Ym ym;
    const Ym2610Chip &chip = ym2610_chips[0];
    ym.a(0x02, 0x55);  // SSG tone B fine
    EXPECT_EQ(ay8910_chips[chip.ssg].regs[2], 0x55);
    ym.a(0x12, 0x34);  // delta-T start low
    EXPECT_EQ(chip.deltat.start, 0x34u << 8);
    ym.a(0x26, 0xC8);  // timer B
    EXPECT_EQ(chip.core.state.timer_b, 0xC8);
    ym.a(0x32, 0x07);  // channel index 2, operator 1 MUL
    EXPECT_EQ(chip.channels[2].operators[OP1].multiple, 14);
    ym.b(0x32, 0x05);  // channel index 5
    EXPECT_EQ(chip.channels[5].operators[OP1].multiple, 10);
    ym.b(0x09, 0x40);  // ADPCM-A channel 1 pan right
    EXPECT_EQ(chip.adpcma[1].pan, &adpcma_mix[1]);
    EXPECT_EQ(chip.regs[0x109], 0x40);
    EXPECT_EQ(chip.regs[0x032], 0x07);
}

TEST(Ym2610, ReadsGiveTheStatusTheSsgTheIdAndTheEndFlags)
{
    Ym ym;
    Ym2610Chip &chip = ym2610_chips[0];
    chip.core.state.status = 0xFF;
    EXPECT_EQ(YM2610_read(0, 0), 0x83);
    chip.core.state.status = 0x02;
    chip.core.state.busy_expire = timer_get_time() + 1.0;  // only a loaded state sets it
    EXPECT_EQ(YM2610_read(0, 0), 0x82);
    chip.core.state.busy_expire = timer_get_time() - 1.0;
    EXPECT_EQ(YM2610_read(0, 0), 0x02);
    EXPECT_EQ(chip.core.state.busy_expire, 0);

    ym.a(0x0E, 0x00);  // SSG port A, no port function
    ym.machine.log.clear();
    YM2610_write(0, 0, 0x0B);
    ym.a(0x0B, 0x9C);
    YM2610_write(0, 0, 0x0B);
    EXPECT_EQ(YM2610_read(0, 1), 0x9C);
    YM2610_write(0, 0, 0xFF);
    EXPECT_EQ(YM2610_read(0, 1), 1);
    YM2610_write(0, 0, 0x30);
    EXPECT_EQ(YM2610_read(0, 1), 0);
    chip.arrivedFlag = 0x85;
    EXPECT_EQ(YM2610_read(0, 2), 0x85);
    EXPECT_EQ(YM2610_read(0, 3), 0);
}

TEST(Ym2610, AnAdpcmAToneOfOneKilohertzPlaysAtOneKilohertz)
{
    const double nibble_rate = CLOCK / 432.0;
    const auto rom = padded(encode_adpcma(sine_samples(1000, nibble_rate, 40000, 1500)), 0x10000);
    Ym ym(rom);
    ym.adpcma_play(0, 0, 0x4D);  // 0x4E00 bytes: more than a second
    const auto out = ym.run(RATE);
    EXPECT_TRUE(ym2610_chips[0].adpcma[0].flag);
    EXPECT_NEAR(measured_frequency(out.left, RATE), 1000, 10);
    EXPECT_GT(peak(out.left), 1000);
    EXPECT_EQ(out.left, out.right);
}

// An ADPCM-A channel with only its left enable sounds on the left and
// leaves the right silent, and the reverse, whichever channel.
struct AdpcmAPanCase {
    int channel;
    bool left;
};

class Ym2610AdpcmAPan : public ::testing::TestWithParam<AdpcmAPanCase> {};

TEST_P(Ym2610AdpcmAPan, AChannelWithOneEnableSoundsOnThatSideOnly)
{
    const double nibble_rate = CLOCK / 432.0;
    Ym ym(padded(encode_adpcma(sine_samples(1000, nibble_rate, 4000, 1500)), 0x10000));
    const int ch = GetParam().channel;
    ym.adpcma_play(ch, 0, 0x07, GetParam().left ? 0x80 : 0x40);
    const auto out = ym.run(2000);
    EXPECT_EQ(peak(out.left) > 100, GetParam().left) << "left, channel " << ch;
    EXPECT_EQ(peak(out.right) > 100, !GetParam().left) << "right, channel " << ch;
    EXPECT_EQ(peak(GetParam().left ? out.right : out.left), 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, Ym2610AdpcmAPan,
                         ::testing::Values(AdpcmAPanCase{0, true}, AdpcmAPanCase{0, false}, AdpcmAPanCase{3, true},
                                           AdpcmAPanCase{5, false}),
                         [](const auto &info) {
                             return "ch" + std::to_string(info.param.channel) + (info.param.left ? "_left" : "_right");
                         });

TEST(Ym2610, ADeltaTToneOfOneKilohertzPlaysAtOneKilohertz)
{
    const int delta = 26012;  // about 22 kHz of nibbles at 8 MHz
    const double nibble_rate = delta * (CLOCK / 144.0) / 65536;
    const auto rom = padded(encode_deltat(sine_samples(1000, nibble_rate, 30000, 20000)), 0x10000);
    Ym ym({}, rom);
    ym.deltat_play(0, 0x39, delta);
    const auto out = ym.run(RATE / 2);
    EXPECT_TRUE(ym2610_chips[0].deltat.portstate);
    EXPECT_NEAR(measured_frequency(out.left, RATE), 1000, 10);
    EXPECT_GT(peak(out.left), 3000);
}

// A source panned to neither side is heard nowhere, however long it plays:
// a loud delta-T sample there leaves both outputs silent, and its unheard sum
// never runs past the int (which the sanitizer build would report).
TEST(Ym2610, ADeltaTSamplePannedToNeitherSidePlaysOnUnheard)
{
    const auto rom = padded(encode_deltat(std::vector<int>(30000, 30000)), 0x10000);
    Ym ym({}, rom);
    ym.deltat_play(0, 0x39, 26012);
    ym.a(0x11, 0x00);
    const auto out = ym.run(RATE / 4);
    EXPECT_TRUE(ym2610_chips[0].deltat.portstate);
    EXPECT_EQ(peak(out.left) + peak(out.right), 0);
}

TEST(Ym2610, OneBlockOfAdpcmAPlays510NibblesThenRaisesItsEndFlag)
{
    Ym ym(std::vector<uint8_t>(0x1000, 0x11));
    ym.adpcma_play(3, 5, 5);
    const AdpcmAChannel &ch = ym2610_chips[0].adpcma[3];
    int samples = 0;
    while (ch.flag && samples < 10000) {
        ASSERT_EQ(YM2610_read(0, 2), 0);
        ym.run(1);
        samples++;
    }
    EXPECT_EQ(ch.cur_addr - 2 * 5 * 256, 510u);
    EXPECT_EQ(YM2610_read(0, 2), 0x08);
    // Nibbles come at a third of the FM rate; the end is seen at the 511th.
    EXPECT_NEAR(samples, 511 * RATE / (CLOCK / 432.0), 1.5);
}

// Nibbles 7 and 15 in turn each raise the step index by nine rows, to the
// table's end in six nibbles; from the seventh on each moves the
// accumulator by 15/8 of the largest step, 1552, up then down: a square
// wave 2910 high, which the output gives at the full level's gain of 15/2
// (its lowest two bits dropped).
TEST(Ym2610, AdpcmANibblesThatRaiseTheStepEndOnTheLargestStep)
{
    Ym ym(std::vector<uint8_t>(0x1000, 0x7F));
    ym.adpcma_play(0, 0, 0);
    const auto out = ym.run(400);
    EXPECT_TRUE(ym2610_chips[0].adpcma[0].flag);
    const auto [lowest, highest] = std::minmax_element(out.left.begin(), out.left.end());
    EXPECT_NEAR(*highest - *lowest, 2910 * 15 / 2.0, 4);
}

struct FlagCase {
    int mask;              // written to 0x1C before the ends
    uint8_t set_before;    // arrivedFlag before that write
    uint8_t after_write;   // arrivedFlag right after it
    uint8_t after_ends;    // after ADPCM-A channel 0 and the delta-T end
};

class Ym2610Flags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(Ym2610Flags, RegisterOneCMasksAndClearsEndFlags)
{
    const FlagCase fc = GetParam();
    Ym ym(std::vector<uint8_t>(0x1000, 0x11), std::vector<uint8_t>(0x1000, 0x11));
    ym2610_chips[0].arrivedFlag = fc.set_before;
    ym.a(0x1C, fc.mask);
    EXPECT_EQ(YM2610_read(0, 2), fc.after_write);
    ym.adpcma_play(0, 1, 1);
    ym.deltat_play(1, 1, 0xFFFF);
    ym.run(3000);
    EXPECT_EQ(YM2610_read(0, 2), fc.after_ends);
}

INSTANTIATE_TEST_SUITE_P(Masks, Ym2610Flags,
                         ::testing::Values(FlagCase{0x00, 0x00, 0x00, 0x81}, FlagCase{0x00, 0x82, 0x02, 0x83},
                                           FlagCase{0x01, 0x03, 0x02, 0x82}, FlagCase{0x80, 0x00, 0x00, 0x01},
                                           FlagCase{0x81, 0x80, 0x00, 0x00}));

TEST(Ym2610, SamplesPastTheRomEndStopThere)
{
    // End beyond a 1 KiB ROM, and a start above its end: both stop at the ROM's end.
    for (auto [first, last] : {std::pair{1, 0x20}, std::pair{3, 1}}) {
        Ym ym(std::vector<uint8_t>(0x400, 0x77), std::vector<uint8_t>(0x400, 0x77));
        ym.adpcma_play(0, first, last);
        ym.deltat_play(first, last, 0xFFFF);
        ym.run(20000);
        const Ym2610Chip &chip = ym2610_chips[0];
        EXPECT_FALSE(chip.adpcma[0].flag);
        EXPECT_EQ(chip.adpcma[0].cur_addr, 0x800u);
        EXPECT_FALSE(chip.deltat.portstate);
    }
}

TEST(Ym2610, WithoutRomsKeyOnsAreRefusedWithAMessage)
{
    for (int rate : {RATE, 0}) {
        Ym ym({}, {}, SOUND_YM2610, rate);
        ASSERT_EQ(ym.started, 0);
        ym.machine.log.clear();
        ym.adpcma_play(2, 0, 1);
        ym.deltat_play(0, 1, 1000);
        ym.run(100);
        EXPECT_EQ(ym.machine.log.text(), "YM2610: ADPCM-A rom not mapped\n"
                                         "YM Delta-T ADPCM rom not mapped\n");
        EXPECT_FALSE(ym2610_chips[0].adpcma[2].flag);
        EXPECT_FALSE(ym2610_chips[0].deltat.portstate);
        sound_update();
    }
}

TEST(Ym2610, SilenceIsZeroAndLoudSumsClampToSixteenBits)
{
    Ym ym(std::vector<uint8_t>(0x1000, 0x77));
    const auto quiet = ym.run(200);
    EXPECT_EQ(peak(quiet.left), 0);
    EXPECT_EQ(peak(quiet.right), 0);
    // Four FM channels at full level, all in phase, and six ADPCM-A channels.
    for (int ch : {1, 2, 4, 5})
        ym.fm_note(ch, false);
    for (int v : {0xF1, 0xF2, 0xF5, 0xF6})
        ym.a(0x28, v);
    for (int c = 0; c < 6; c++)
        ym.adpcma_play(c, 0, 0x0F);
    const auto loud = ym.run(2000);
    int hi = -32768, lo = 32767;
    for (int16_t s : loud.left) {
        hi = std::max<int>(hi, s);
        lo = std::min<int>(lo, s);
    }
    EXPECT_EQ(hi, 32767);
    EXPECT_EQ(lo, -32768);
}

TEST(Ym2610, TheYm2610LogsItsUnplayedChannelsOncePerKeyOn)
{
    Ym ym;
    ym.machine.log.clear();
    ym.a(0x28, 0xF0);  // channel index 0
    ym.run(10);
    ym.run(10);
    ym.a(0x28, 0x00);
    ym.run(10);
    ym.a(0x28, 0x80);
    ym.a(0x28, 0x84);  // channel index 3
    ym.run(10);
    EXPECT_EQ(ym.machine.log.text(), "YM2610-0.CH0 is playing,Check whether the type of the chip is YM2610B\n"
                                     "YM2610-0.CH0 is playing,Check whether the type of the chip is YM2610B\n"
                                     "YM2610-0.CH3 is playing,Check whether the type of the chip is YM2610B\n");
}

TEST(Ym2610, TheYm2610BComputesAllSixChannelsAndNamesItsOutputs)
{
    Ym ym({}, {}, SOUND_YM2610B);
    ASSERT_EQ(ym.started, 0);
    ym.fm_note(0);
    EXPECT_GT(peak(ym.run(1000, YM2610B_update_one).left), 1000);
    EXPECT_STREQ(mixer_get_name(0), "YM2610B #0 Ch A");
    EXPECT_STREQ(mixer_get_name(3), "YM2610B #0 Ch1 (Lt)");
    EXPECT_STREQ(mixer_get_name(4), "YM2610B #0 Ch2 (Rt)");
}

TEST(Ym2610, InterfaceNamesTheOutputsAndThe16BitHandlersActOnTheLowByte)
{
    Ym ym;
    EXPECT_STREQ(mixer_get_name(0), "YM2610 #0 Ch A");
    EXPECT_STREQ(mixer_get_name(2), "YM2610 #0 Ch C");
    EXPECT_STREQ(mixer_get_name(3), "YM2610 #0 Ch1 (Lt)");  // the mixer marks the panned outputs
    EXPECT_STREQ(mixer_get_name(4), "YM2610 #0 Ch2 (Rt)");
    YM2610_control_port_0_A_lsb_w(0, 0x26, 0x00FF);  // high byte only: ignored
    YM2610_control_port_0_A_lsb_w(0, 0x1226, 0xFF00);
    YM2610_data_port_0_A_lsb_w(0, 0x77, 0xFF00);
    EXPECT_EQ(ym2610_chips[0].core.state.timer_b, 0x77);
    YM2610_control_port_0_A_w(0, 0xFF);
    EXPECT_EQ(YM2610_read_port_0_r(0), 1);
    EXPECT_EQ(YM2610_read_port_0_lsb_r(0, 0), 1);
}

TEST(Ym2610, TimerAOverflowsRaiseTheBoardInterruptAndReArm)
{
    Ym ym;
    ym.a(0x24, 0xFF);
    ym.a(0x25, 0x00);      // timer A 1020: 4 counts of 18 us
    ym.a(0x27, 0x05);      // load and flag A
    SoundMachine::advance(4 * 144.0 / CLOCK + 1e-7);
    EXPECT_EQ(YM2610_read(0, 0), 0x01);
    EXPECT_EQ(irq_state, 1);
    ym.a(0x27, 0x15);      // flag reset: the line drops; the timer runs on
    EXPECT_EQ(irq_state, 0);
    SoundMachine::advance(4 * 144.0 / CLOCK);
    EXPECT_EQ(irq_state, 1) << "the timer re-armed itself";
    ym.a(0x27, 0x10);      // stopped and cleared
    SoundMachine::advance(0.01);
    EXPECT_EQ(irq_state, 0);
    EXPECT_EQ(YM2610_read(0, 0), 0x00);
}

TEST(Ym2610, TheTimerBridgeKeepsARunningTimerAndStopsOnCountZero)
{
    Ym ym;
    YM2610_timer_handler(0, 1, 0, 1.0);  // nothing runs: nothing happens
    YM2610_timer_handler(0, 1, 10, 0.001);
    YM2610_timer_handler(0, 1, 1000, 0.001);  // kept: fires after 10 ms
    ym.a(0x27, 0x08);  // flag B enabled, timer not loaded through the register
    SoundMachine::advance(0.0099);
    EXPECT_EQ(YM2610_read(0, 0), 0x00);
    SoundMachine::advance(0.0002);
    EXPECT_EQ(YM2610_read(0, 0), 0x02);
    ym.a(0x27, 0x28);
    YM2610_timer_handler(0, 1, 0, 0.001);
    SoundMachine::advance(0.05);
    EXPECT_EQ(YM2610_read(0, 0), 0x00);
}

TEST(Ym2610, AKeyOnRightAfterAResetStarts)
{
    Ym ym;
    ym.fm_note(1);
    sound_reset();
    ym.a(0x28, 0xF1);
    EXPECT_EQ(ym2610_chips[0].channels[1].operators[OP4].eg_state, EG_ATT);
}

// ---- save states ------------------------------------------------------------------------------

TEST(Ym2610, ALoadedStatePlaysOnExactlyAsTheSavedOne)
{
    const auto arom = padded(encode_adpcma(sine_samples(700, CLOCK / 432.0, 20000, 1200)), 0x10000);
    const auto drom = padded(encode_deltat(sine_samples(300, 20000, 20000, 15000)), 0x10000);
    Ym ym(arom, drom);
    // FM: two channels with feedback, LFO AM and PM, a channel in the second bank.
    for (int r : {0x001, 0x102}) {
        auto w = [&](int reg, int v) { (r & 0x100) ? ym.b(reg, v) : ym.a(reg, v); };
        const int c = r & 3;
        for (int op = 0; op < 16; op += 4) {
            w(0x30 + op + c, 0x11 + op);
            w(0x40 + op + c, 0x08 + op);
            w(0x50 + op + c, 0x1C);
            w(0x60 + op + c, 0x85);
            w(0x70 + op + c, 0x03);
            w(0x80 + op + c, 0x37);
        }
        w(0xB0 + c, 0x2C);
        w(0xB4 + c, 0xF5);
        w(0xA4 + c, 0x1B);
        w(0xA0 + c, 0x44 + c);
    }
    ym.a(0x22, 0x0C);
    ym.a(0x28, 0xF1);
    ym.a(0x28, 0xF6);
    // SSG: a tone with noise and an envelope.
    ym.a(0x00, 0x50);
    ym.a(0x06, 0x07);
    ym.a(0x07, 0x36);
    ym.a(0x08, 0x10);
    ym.a(0x0B, 0x20);
    ym.a(0x0D, 0x0E);
    // ADPCM-A on three channels (one panned left), delta-T repeating.
    ym.adpcma_play(0, 0, 0x40);
    ym.b(0x0A, 0x9A);
    ym.adpcma_play(4, 0x10, 0x60);
    ym.b(0x0C, 0x5C);
    ym.adpcma_play(5, 0x20, 0x80);
    ym.a(0x1C, 0x02);
    ym.deltat_play(0, 0x20, 20000, 0x90);
    ym.a(0x1B, 0xA0);

    const int ssg = ym2610_chips[0].ssg;
    auto run_all = [&](int n) {
        auto o = ym.run(n);
        std::vector<int16_t> s(3 * n);
        int16_t *bufs[3] = {s.data(), s.data() + n, s.data() + 2 * n};
        AY8910_update(ssg, bufs, n);
        o.left.insert(o.left.end(), s.begin(), s.end());
        return o;
    };
    // After the save point: a stretch, a key-on of keys that are down (which
    // changes nothing), another stretch.
    auto play_on = [&] {
        auto o = run_all(15000);
        ym.a(0x28, 0xF1);
        const auto more = run_all(15000);
        o.left.insert(o.left.end(), more.left.begin(), more.left.end());
        o.right.insert(o.right.end(), more.right.begin(), more.right.end());
        return o;
    };
    run_all(3000);
    MemStateFile f;
    f.save();
    const auto reference = play_on();

    // Something else plays in between, then the state comes back.
    ym.a(0x28, 0x01);
    ym.b(0x00, 0xBF);
    ym.a(0x10, 0x01);
    ym.a(0x22, 0x00);
    ym.a(0x0D, 0x00);
    ym.a(0x00, 0x99);
    ym.a(0x08, 0x05);
    ym.b(0xB6, 0x00);
    ym.b(0x0C, 0x1F);
    ym.b(0x2D, 0x00);
    ym.a(0xA5, 0x3A);
    ym.a(0xA1, 0x10);
    run_all(1234);
    ASSERT_EQ(f.load(), 0);
    const auto replay = play_on();
    EXPECT_EQ(reference.left, replay.left);
    EXPECT_EQ(reference.right, replay.right);
    EXPECT_GT(peak(reference.left), 1000);
}

// The emulated timers are not saved: a load re-arms the ones the loaded
// counts say run, each with a whole period, and stops the others.
struct TimerLoadCase {
    int timer;        // 0: A, 1: B
    bool saved_running;
};

void PrintTo(const TimerLoadCase &c, std::ostream *os) { *os << "timer " << (c.timer ? 'B' : 'A'); }

class Ym2610TimerLoad : public ::testing::TestWithParam<TimerLoadCase> {};

TEST_P(Ym2610TimerLoad, TimersRunAsTheLoadedStateSays)
{
    const TimerLoadCase &c = GetParam();
    Ym ym;
    // Timer A 1020 runs 4 counts, timer B 255 runs 16; each raises its flag.
    const int load = c.timer == 0 ? 0x01 : 0x02, enable = c.timer == 0 ? 0x04 : 0x08, flag = 1 << c.timer;
    const double period = (c.timer == 0 ? 4 : 16) * 144.0 / CLOCK;
    ym.a(0x24, 0xFF);
    ym.a(0x25, 0x00);
    ym.a(0x26, 0xFF);
    ym.a(0x27, enable | (c.saved_running ? load : 0));
    MemStateFile f;
    f.save();
    ym.a(0x27, enable | (c.saved_running ? 0 : load));  // the other way round until the load
    ASSERT_EQ(f.load(), 0);
    SoundMachine::advance(period + 1e-7);
    EXPECT_EQ(YM2610_read(0, 0) & 3, c.saved_running ? flag : 0);
    if (c.saved_running) {
        EXPECT_EQ(irq_state, 1);
        ym.a(0x27, enable | load | 0x30);  // flags reset, the timer runs on
        SoundMachine::advance(period);
        EXPECT_EQ(YM2610_read(0, 0) & 3, flag) << "the re-armed timer re-arms itself";
    }
}

INSTANTIATE_TEST_SUITE_P(Timers, Ym2610TimerLoad, ::testing::Values(
    TimerLoadCase{0, true}, TimerLoadCase{0, false}, TimerLoadCase{1, true}, TimerLoadCase{1, false}),
    [](const auto &info) {
        return std::string(info.param.timer ? "B" : "A") + (info.param.saved_running ? "_saved_running" : "_saved_stopped");
    });

// A state file may hold any number in any entry. Saved while every part of
// the chip plays (FM with feedback on a computed channel and channel 3 in
// CSM mode, the SSG's tone and noise, ADPCM-A, slow delta-T), each row loads one
// value far outside what the chip can hold: the load keeps it to the
// chip's range, and the chip plays on (the sanitizer build reports any
// index, shift or sum that would leave its range). A step index between two
// rows' starts loads as it is. (8168 is the loudest output of the level table.)
struct LoadedYm2610 {
    const char *label;
    const char *module;
    const char *entry;
    int element;
    uint32_t value;
    int64_t (*field)();
    int64_t kept;
};

class Ym2610LoadedValue : public ::testing::TestWithParam<LoadedYm2610> {};

TEST_P(Ym2610LoadedValue, IsKeptToTheChipsRange)
{
    const LoadedYm2610 &row = GetParam();
    const auto arom = padded(encode_adpcma(sine_samples(700, CLOCK / 432.0, 20000, 1200)), 0x10000);
    const auto drom = padded(encode_deltat(sine_samples(300, 20000, 20000, 15000)), 0x10000);
    Ym ym(arom, drom);
    ym.fm_note(1);
    ym.a(0xB1, 0x3F);  // feedback 7, algorithm 7
    ym.fm_note(2);
    ym.a(0x27, 0x80);  // CSM: channel 3 keeps its levels until timer A overflows
    ym.a(0x00, 0x50);
    ym.a(0x06, 0x07);
    ym.a(0x07, 0x30);  // tone and noise on A
    ym.a(0x08, 0x0F);
    ym.adpcma_play(0, 0, 0x40);
    ym.deltat_play(0, 0x20, 200, 0x90);  // slow: hundreds of samples between two nibbles
    const int ssg = ym2610_chips[0].ssg;
    auto run_all = [&](int n) {
        ym.run(n);
        std::vector<int16_t> tones(3 * size_t(n));
        int16_t *bufs[3] = {tones.data(), tones.data() + n, tones.data() + 2 * n};
        AY8910_update(ssg, bufs, n);
    };
    run_all(2000);
    MemStateFile f;
    f.save();
    ASSERT_TRUE(state_put_value(f.data, row.module, 0, row.entry, row.element, row.value));
    ASSERT_EQ(f.load(), 0);
    EXPECT_EQ(row.field(), row.kept);
    run_all(4000);
    ym.b(0x01, 0x3F);  // a port-2/3 write at the loaded address
    ym.a(0x0D, 0x08);  // and one at the SSG's loaded register
}

Ym2610Chip &ym0() { return ym2610_chips[0]; }
Ay8910Chip &ssg0() { return ay8910_chips[ym2610_chips[0].ssg]; }

// clang-format off
const LoadedYm2610 loaded_ym2610[] = {
    {"StepIndexPastTheTable",  "YM2610.CH0", "a_step",   0, 0x7fffffff, [] { return int64_t(ym0().adpcma[0].step_index); }, 48 * 16},
    {"StepIndexBelowZero",     "YM2610.CH0", "a_step",   0, 0xffff0000, [] { return int64_t(ym0().adpcma[0].step_index); }, 0},
    {"StepIndexBetweenRows",   "YM2610.CH0", "a_step",   0, 17,         [] { return int64_t(ym0().adpcma[0].step_index); }, 17},
    {"AccumulatorPast12Bits",  "YM2610.CH0", "a_acc",    0, 0x7fffffff, [] { return int64_t(ym0().adpcma[0].acc); }, -1},
    {"AccumulatorFarBelow",    "YM2610.CH0", "a_acc",    0, 0x80000000, [] { return int64_t(ym0().adpcma[0].acc); }, 0},
    {"PortTwoAddress",         "YM2610",     "address1", 0, 0xffffff00, [] { return int64_t(ym0().address1); }, 0},
    {"SsgRegisterBelowZero",   "YM2610",     "SSG.selected", 0, 0xffffffff, [] { return int64_t(ssg0().selected_reg); }, 15},
    {"SsgNoisePast17Bits",     "YM2610",     "SSG.rng",  0, 0x7fffffff, [] { return int64_t(ssg0().rng); }, 0x1ffff},
    {"FeedbackPastTheLoudest", "YM2610.CH1", "feedback", 1, 0x80000000, [] { return int64_t(ym0().channels[1].op1_history[1]); }, -8168},
    {"EnvelopeBelowZero",      "YM2610.CH1.SLOT1", "volume", 0, 0x80000000, [] { return int64_t(ym0().channels[1].operators[OP1].env_counter); }, 0},
    {"EnvelopePastSilence",    "YM2610.CH1.SLOT4", "volume", 0, 0x7fffffff, [] { return int64_t(ym0().channels[1].operators[OP4].env_counter); }, OPN_ENV_SILENT},
    {"HeldTotalLevel",         "YM2610.CH2.SLOT1", "totallevel", 0, 0x7fffffff, [] { return int64_t(ym0().channels[2].operators[OP1].tl_latch); }, 0x7f << 3},
    {"KeyCodePastTheTable",    "YM2610.CH1", "keycode",  0, 0xff,       [] { return int64_t(ym0().channels[1].key_code); }, 31},
    {"ChannelThreeKeyCode",    "YM2610",     "slot3kc",  2, 0xff,       [] { return int64_t(ym0().core.ch3_code[2]); }, 31},
    {"ChannelThreeLatch",      "YM2610",     "slot3fh",  0, 0xff,       [] { return int64_t(ym0().core.ch3_latch); }, 0x3f},
    {"FrequencyLatch",         "YM2610",     "freq latch", 0, 0xff,     [] { return int64_t(ym0().core.state.freq_latch); }, 0x3f},
    {"TimerAPastTenBits",      "YM2610",     "TIMER A",  0, 0x80000400, [] { return int64_t(ym0().core.state.timer_a); }, 0},
    {"DeltaTAccumulator",      "YM2610",     "DeltaT.acc", 0, 0x7fffffff, [] { return int64_t(ym0().deltat.acc); }, 32767},
    {"DeltaTMidpoint",         "YM2610",     "DeltaT.next_leveling", 0, 0x80000000, [] { return int64_t(ym0().deltat.next_leveling); }, -32768},
    {"DeltaTStep",             "YM2610",     "DeltaT.adpcmd", 0, 0x80000000, [] { return int64_t(ym0().deltat.adpcmd); }, 127},
    {"DeltaTSlope",            "YM2610",     "DeltaT.resample_step", 0, 0x7fffffff, [] { return int64_t(ym0().deltat.resample_step); }, 0x7fffffff},
    // A phase step is kept to the step of the highest frequency number in block 7.
    {"PhaseStepPastTheFastest", "YM2610.CH1", "phasestep", 0, 0x7fffffff, [] { return int64_t(ym0().channels[1].freq_step) - ym0().core.fnum_steps[2047]; }, 0},
    {"ChannelThreePhaseStep",  "YM2610",     "slot3fc",  1, 0xffffffff, [] { return int64_t(ym0().core.ch3_step[1]) - ym0().core.fnum_steps[2047]; }, 0},
    // The positions between two nibbles keep their fraction only.
    {"AdpcmANibbleFraction",   "YM2610.CH0", "step",     0, 0x7fffffff, [] { return int64_t(ym0().adpcma[0].cur_frac); }, 0xffff},
    {"DeltaTNibbleFraction",   "YM2610",     "DeltaT.step", 0, 0xffff0000, [] { return int64_t(ym0().deltat.cur_frac); }, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(State, Ym2610LoadedValue, ::testing::ValuesIn(loaded_ym2610),
                         [](const auto &info) { return std::string(info.param.label); });

// No write makes the chip busy, so no state holds a busy time: one in a file
// (a time of another run, or any number) leaves the status free after the
// load, and a program that waits for it goes on.
TEST(Ym2610, ALoadedBusyTimeLeavesTheStatusFree)
{
    Ym ym;
    MemStateFile f;
    f.save();
    const std::vector<StateRegistryEntry> entries = state_registry_entries();
    const StateRegistryEntry *e = state_registry_find(entries, "YM2610", 0, "BusyExpire");
    ASSERT_NE(e, nullptr);
    const double far_ahead = 1e9;
    std::memcpy(f.data.data() + e->offset, &far_ahead, sizeof far_ahead);
    ASSERT_EQ(f.load(), 0);
    EXPECT_EQ(YM2610_read(0, 0) & 0x80, 0);
}

}  // namespace
