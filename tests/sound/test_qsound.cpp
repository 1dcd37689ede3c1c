// QSound: the pan law, the frequency ratio and the pitch that plays
// clock / 166 samples a second, the register map, key on by volume, the
// output with its loops and 16-bit wrap-around, reads beyond the ROM, writes
// that do not update the stream, and save states.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/memregion.h"
#include "core/state.h"
#include "sound/qsound.h"
#include "sound_machine.h"
#include "sound_state.h"

namespace {

// Output rate and clock that give a frequency ratio of exactly 2, so that the
// 16-bit pitch 0x8000 steps one byte per output sample.
constexpr int kUnitRate = 16000;
constexpr int kUnitClock = 332000;
constexpr int kOneBytePerSample = 0x8000;

// Every ROM byte differs from its neighbours: byte a holds a x 3 + 1.
std::vector<uint8_t> counting_rom(size_t length)
{
    std::vector<uint8_t> rom(length);
    for (size_t a = 0; a < length; a++)
        rom[a] = uint8_t(a * 3 + 1);
    return rom;
}

int8_t rom_value(uint32_t a) { return int8_t(uint8_t(a * 3 + 1)); }

class QSoundMachine {
public:
    QSoundMachine(const std::vector<uint8_t> &rom, int output_rate = kUnitRate, int clock = kUnitClock)
        : m(output_rate, 0, true)
    {
        state_save_reset();
        if (!rom.empty()) {
            EXPECT_EQ(new_memory_region(REGION_SOUND1, uint32_t(rom.size()), 0), 0);
            std::memcpy(memory_region(REGION_SOUND1), rom.data(), rom.size());
        }
        intf = QSoundInterface{clock, REGION_SOUND1, {100, 100}};
        m.add_sound(SOUND_QSOUND, &intf);
        started = m.start();
    }
    ~QSoundMachine()
    {
        free_memory_region(REGION_SOUND1);
        state_save_reset();
    }

    // Through the three write ports, as the sound processor writes.
    static void write(int reg, int value)
    {
        qsound_data_h_w(0, data8_t(value >> 8));
        qsound_data_l_w(0, data8_t(value));
        qsound_cmd_w(0, data8_t(reg));
    }

    static void channel(int ch, int address, int end, int loop, int pitch, int pan, int volume)
    {
        write(ch * 8 + 1, address);
        write(ch * 8 + 5, end);
        write(ch * 8 + 4, loop);
        write(ch * 8 + 2, pitch);
        write(0x80 + ch, pan);
        write(ch * 8 + 6, volume);
    }

    struct Output {
        std::vector<int16_t> left, right;
    };
    static Output run(int n)
    {
        Output o{std::vector<int16_t>(static_cast<size_t>(n)), std::vector<int16_t>(static_cast<size_t>(n))};
        int16_t *buffers[2] = {o.left.data(), o.right.data()};
        qsound_update(0, buffers, n);
        return o;
    }

    SoundMachine m;
    QSoundInterface intf{};
    int started = -1;
};

constexpr int kPanLeft = 0x10;
constexpr int kPanCentre = 0x20;
constexpr int kPanRight = 0x30;

// ---- pan law and rates ----------------------------------------------------------------------------

struct PanCase {
    int pan;
    int left, right;
};

class QSoundPan : public ::testing::TestWithParam<PanCase> {};

TEST_P(QSoundPan, GainsFollowTheSquareRootLaw)
{
    QSoundMachine q(counting_rom(16));
    QSoundMachine::write(0x80 + 3, GetParam().pan);
    EXPECT_EQ(qsound_channel(3)->left_gain, GetParam().left);
    EXPECT_EQ(qsound_channel(3)->right_gain, GetParam().right);
    EXPECT_EQ(qsound_channel(3)->pan, GetParam().pan);
}

// 256 x sqrt(p / 32), truncated: p = 1 gives 45, p = 30 gives 247.
INSTANTIATE_TEST_SUITE_P(Pans, QSoundPan,
                         ::testing::Values(PanCase{kPanLeft, 256, 0}, PanCase{kPanCentre, 181, 181},
                                           PanCase{kPanRight, 0, 256}, PanCase{0x11, 251, 45},
                                           PanCase{0x12, 247, 64}, PanCase{0x2e, 64, 247},
                                           // Beyond the range: all to the right.
                                           PanCase{0x00, 0, 256}, PanCase{0x3f, 0, 256}, PanCase{0x0f, 0, 256}));

TEST(QSoundPan, PowerStaysNearConstantAcrossTheField)
{
    QSoundMachine q(counting_rom(16));
    int previous_left = 257;
    for (int pan = kPanLeft; pan <= kPanRight; pan++) {
        QSoundMachine::write(0x80, pan);
        const QSoundChannel *c = qsound_channel(0);
        const int power = c->left_gain * c->left_gain + c->right_gain * c->right_gain;
        EXPECT_LE(power, 256 * 256) << "pan " << pan;
        EXPECT_GE(power, 256 * 256 - 4 * 256) << "pan " << pan;
        EXPECT_LT(c->left_gain, previous_left) << "pan " << pan;
        previous_left = c->left_gain;
    }
}

TEST(QSoundRates, TheFrequencyRatioAt44100)
{
    QSoundMachine q(counting_rom(16), 44100, QSOUND_CLOCK);
    EXPECT_NEAR(qsound_frequency_ratio(), 8.74245, 1e-4);  // 4,000,000 / 166 / 44,100 x 16
}

TEST(QSoundRates, Pitch0x1000PlaysClockOver166SamplesASecond)
{
    QSoundMachine q(counting_rom(0x10000), 48000, QSOUND_CLOCK);
    QSoundMachine::channel(0, 0, 0xffff, 0, 0x1000, kPanCentre, 0x100);
    QSoundMachine::run(48000);
    EXPECT_NEAR(qsound_channel(0)->address, QSOUND_CLOCK / 166.0, 1.5);
    EXPECT_EQ(qsound_channel(0)->key_on, 1);
}

// ---- register map ------------------------------------------------------------------------------------

struct RegisterCase {
    const char *label;
    int reg;
    int value;
    int channel;                 // -1: nothing may change
    int QSoundChannel::*field;
    int stored;
};

class QSoundRegisters : public ::testing::TestWithParam<RegisterCase> {};

// Each write changes exactly one field of one channel, or nothing.
TEST_P(QSoundRegisters, AWriteReachesOneFieldOfOneChannel)
{
    const RegisterCase &c = GetParam();
    QSoundMachine q(counting_rom(16));
    for (int ch = 0; ch < QSOUND_CHANNELS; ch++)
        QSoundMachine::write(ch * 8 + 1, 0x100 + ch);  // distinct channels
    std::vector<QSoundChannel> before;
    for (int ch = 0; ch < QSOUND_CHANNELS; ch++)
        before.push_back(*qsound_channel(ch));
    QSoundMachine::write(c.reg, c.value);
    for (int ch = 0; ch < QSOUND_CHANNELS; ch++) {
        QSoundChannel want = before[size_t(ch)];
        if (ch == c.channel)
            want.*c.field = c.stored;
        EXPECT_EQ(std::memcmp(qsound_channel(ch), &want, sizeof want), 0) << "channel " << ch;
    }
    if (c.channel >= 0) {
        EXPECT_EQ(qsound_channel(c.channel)->*c.field, c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Map, QSoundRegisters,
    ::testing::Values(RegisterCase{"bank_of_the_next_channel", 0x00, 0x1ff, 1, &QSoundChannel::bank, 0x7f0000},
                      RegisterCase{"bank_of_channel_15_sets_channel_0", 0x78, 0x0003, 0, &QSoundChannel::bank,
                                   0x30000},
                      RegisterCase{"address", 0x11, 0xbeef, 2, &QSoundChannel::address, 0xbeef},
                      RegisterCase{"pitch_times_the_ratio", 0x1a, 0x1234, 3, &QSoundChannel::pitch, 0x2468},
                      RegisterCase{"register3", 0x23, 0x55aa, 4, &QSoundChannel::register3, 0x55aa},
                      RegisterCase{"loop_length", 0x2c, 0x0400, 5, &QSoundChannel::loop_length, 0x0400},
                      RegisterCase{"end", 0x35, 0x8000, 6, &QSoundChannel::end, 0x8000},
                      RegisterCase{"field_7_is_nothing", 0x3f, 0x1234, -1, nullptr, 0},
                      RegisterCase{"register9_of_channel_0", 0xba, 0x77, 0, &QSoundChannel::register9, 0x77},
                      RegisterCase{"register9_of_channel_15", 0xc9, 0x66, 15, &QSoundChannel::register9, 0x66},
                      RegisterCase{"0x90_is_ignored", 0x90, 0x1234, -1, nullptr, 0},
                      RegisterCase{"0xb9_is_ignored", 0xb9, 0x1234, -1, nullptr, 0},
                      RegisterCase{"0xca_is_ignored", 0xca, 0x1234, -1, nullptr, 0},
                      RegisterCase{"0xff_is_ignored", 0xff, 0x1234, -1, nullptr, 0}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(QSoundRegisters, VolumeKeysOnAndOffPitchZeroKeysOff)
{
    QSoundMachine q(counting_rom(0x100));
    QSoundMachine::channel(0, 0x10, 0xf0, 0, 0x4000, kPanLeft, 0x40);
    const QSoundChannel *c = qsound_channel(0);
    EXPECT_EQ(c->key_on, 1);
    QSoundMachine::run(5);
    const int phase = c->phase, address = c->address, held = c->held_sample;
    ASSERT_NE(held, 0);

    QSoundMachine::write(6, 0x20);  // a new volume on a playing channel does not restart it
    EXPECT_EQ(c->volume, 0x20);
    EXPECT_EQ(c->key_on, 1);
    EXPECT_EQ(c->phase, phase);
    EXPECT_EQ(c->address, address);
    EXPECT_EQ(c->held_sample, held);

    QSoundMachine::write(6, 0);
    EXPECT_EQ(c->key_on, 0);
    QSoundMachine::write(6, 0x40);  // keyed on anew: phase and held sample start from 0
    EXPECT_EQ(c->key_on, 1);
    EXPECT_EQ(c->phase, 0);
    EXPECT_EQ(c->held_sample, 0);
    QSoundMachine::write(2, 0);
    EXPECT_EQ(c->key_on, 0);
    EXPECT_EQ(c->pitch, 0);
}

// ---- output ------------------------------------------------------------------------------------------------

struct PlayCase {
    const char *label;
    int loop_length;
    std::vector<int> addresses;  // ROM address of each output; -1 silence
};

class QSoundPlay : public ::testing::TestWithParam<PlayCase> {};

// A pitch of 0x10000 moves one byte per output; the first output after
// key-on holds 0. Volume 0x40 panned left gives the byte itself.
TEST_P(QSoundPlay, OutputsWalkTheRomToTheEndAndLoopBack)
{
    const PlayCase &c = GetParam();
    QSoundMachine q(counting_rom(0x20000));
    QSoundMachine::write(0x78, 1);  // channel 0 in bank 1
    QSoundMachine::channel(0, 0x10, 0x14, c.loop_length, kOneBytePerSample, kPanLeft, 0x40);
    const QSoundMachine::Output o = QSoundMachine::run(int(c.addresses.size()));
    for (size_t i = 0; i < c.addresses.size(); i++) {
        const int want = c.addresses[i] < 0 ? 0 : rom_value(0x10000 + uint32_t(c.addresses[i]));
        EXPECT_EQ(o.left[i], want) << "output " << i;
        EXPECT_EQ(o.right[i], 0) << "output " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loops, QSoundPlay,
    ::testing::Values(PlayCase{"no_loop_keys_off_at_the_end", 0, {-1, 0x11, 0x12, 0x13, -1, -1, -1}},
                      PlayCase{"loop_of_3", 3, {-1, 0x11, 0x12, 0x13, 0x11, 0x12, 0x13, 0x11, 0x12}},
                      PlayCase{"loop_of_1", 1, {-1, 0x11, 0x12, 0x13, 0x13, 0x13, 0x13}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(QSoundPlay, SixteenLoudChannelsWrapAroundTheSixteenBitSum)
{
    QSoundMachine q(std::vector<uint8_t>(0x100, 0x7f));
    for (int ch = 0; ch < QSOUND_CHANNELS; ch++)
        QSoundMachine::channel(ch, 0, 0xf0, 0, kOneBytePerSample, kPanLeft, 0x7fff);
    const QSoundMachine::Output o = QSoundMachine::run(4);
    // Each channel adds (127 x 0x7fff) >> 6 = 65022; sixteen make 1040352,
    // which is 57312 modulo 65536, or -8224 as a signed 16-bit sum.
    EXPECT_EQ(o.left[1], -8224);
    EXPECT_EQ(o.left[3], -8224);
}

TEST(QSoundPlay, ReadsBeyondTheRomGiveSilence)
{
    QSoundMachine q(counting_rom(0x18));
    QSoundMachine::channel(0, 0x14, 0x40, 0, kOneBytePerSample, kPanLeft, 0x40);
    QSoundMachine::write(0x00, 1);  // channel 1 in bank 1, wholly beyond the ROM
    QSoundMachine::channel(1, 0x00, 0x40, 0, kOneBytePerSample, kPanRight, 0x40);
    const QSoundMachine::Output o = QSoundMachine::run(8);
    const std::vector<int16_t> left{0, rom_value(0x15), rom_value(0x16), rom_value(0x17), 0, 0, 0, 0};
    EXPECT_EQ(o.left, left);
    EXPECT_EQ(o.right, std::vector<int16_t>(8, 0));
}

TEST(QSoundPlay, WithoutASampleRomEveryReadIsSilence)
{
    QSoundMachine q({});
    ASSERT_EQ(q.started, 0);
    QSoundMachine::channel(0, 0, 0x40, 0, kOneBytePerSample, kPanCentre, 0x1000);
    const QSoundMachine::Output o = QSoundMachine::run(8);
    EXPECT_EQ(o.left, std::vector<int16_t>(8, 0));
}

// ---- streams, sound off and save states -------------------------------------------------------------------

TEST(QSoundStream, RegisterWritesApplyToTheWholeFrame)
{
    QSoundMachine q(std::vector<uint8_t>(0x100, 0x40));
    ASSERT_STREQ(mixer_get_name(0), "QSound L (Lt)");
    ASSERT_STREQ(mixer_get_name(1), "QSound R (Rt)");
    SoundMachine::advance(0.5 * SoundMachine::frame_time());
    QSoundMachine::channel(0, 0, 0xf0, 0x80, kOneBytePerSample, kPanLeft, 0x40);
    EXPECT_EQ(stream_channel(0)->buffer_pos, 0) << "a write brought the stream up to date";
    sound_update();
    // The frame is generated at its end, from its first sample with the new registers.
    EXPECT_EQ(stream_channel(0)->buffer[0], 0);
    EXPECT_EQ(stream_channel(0)->buffer[1], 0x40);
    EXPECT_EQ(stream_channel(1)->buffer[1], 0);
}

TEST(QSoundStream, WithSoundOffRegistersAreStillStored)
{
    QSoundMachine q(counting_rom(16), 0);
    EXPECT_EQ(q.started, 0);
    QSoundMachine::write(0x01, 0x4321);
    EXPECT_EQ(qsound_channel(0)->address, 0x4321);
    EXPECT_EQ(qsound_status_r(0), 0x80);
}

TEST(QSoundState, ALoadRestoresTheChannelsAndTheDataLatch)
{
    QSoundMachine q(counting_rom(0x10000), 44100, QSOUND_CLOCK);
    QSoundMachine::channel(0, 0x100, 0x900, 0x200, 0x2345, 0x14, 0x3000);
    QSoundMachine::channel(7, 0x400, 0x480, 0, 0x0800, 0x2c, 0x1000);
    QSoundMachine::run(100);
    qsound_data_h_w(0, 0x12);
    qsound_data_l_w(0, 0x34);

    MemStateFile f;
    save_sound_state(f);
    const QSoundMachine::Output after = QSoundMachine::run(700);
    qsound_data_h_w(0, 0x99);
    QSoundMachine::write(6, 0);
    QSoundMachine::write(0x80 + 7, kPanLeft);
    QSoundMachine::write(7 * 8 + 1, 0);

    ASSERT_EQ(load_sound_state(f), 0);
    const QSoundMachine::Output again = QSoundMachine::run(700);
    EXPECT_EQ(again.left, after.left);
    EXPECT_EQ(again.right, after.right);
    qsound_cmd_w(0, 0x09);  // commits the restored latch to channel 1's address
    EXPECT_EQ(qsound_channel(1)->address, 0x1234);
}

// A damaged file may hold any channel state; generating from it stays
// defined (the sanitizer build sees any overflow) and reads stay in the ROM.
TEST(QSoundState, ADamagedStateIsPlayedWithoutFault)
{
    QSoundMachine q(counting_rom(0x100));
    QSoundMachine::channel(0, 0x10, 0x80, 0x40, 0x1000, kPanCentre, 0x100);
    MemStateFile f;
    save_sound_state(f);
    // Channel 0's entries follow the header in name order: address, bank,
    // data_latch (2 bytes), end, held_sample, key_on, left_gain,
    // loop_length, pan, phase, pitch, register3, register9, right_gain, volume.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            f.data[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put32(24, 0x7ffffff0);                                        // address
    put32(28, 0x7fff0000);                                        // bank
    put32(34, 0x7fffffff);                                        // end
    put32(38, 0x7fffffff);                                        // held_sample
    put32(46, 0x7fffffff);                                        // left_gain
    put32(50, 0x80000000);                                        // loop_length
    put32(58, 0x7fffffff);                                        // phase
    put32(62, 0x7fffffff);                                        // pitch
    put32(78, 0x7fffffff);                                        // volume
    ASSERT_EQ(load_sound_state(f), 0);
    // The step is kept to what the pitch register can give at this rate.
    ASSERT_EQ(qsound_channel(0)->pitch, int(float(0xffff) * qsound_frequency_ratio()));
    ASSERT_EQ(qsound_channel(0)->key_on, 1);
    const QSoundMachine::Output o = QSoundMachine::run(64);
    for (int i = 1; i < 64; i++)
        EXPECT_EQ(o.right[size_t(i)], 0) << "reads beyond the ROM give 0 (" << i << ")";
}

}  // namespace
