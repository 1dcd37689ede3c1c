// Z80 sound programs drive the OKIM6295 and QSound through their memory-map
// handlers as the boards' programs do: the OKIM6295 program polls the status
// to see its phrases end in emulated time; the QSound program writes its
// registers through the data latch. The mixed output is measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adpcm_fixture.h"
#include "core/memory/memregion.h"
#include "core/state.h"
#include "cpu/z80/z80_machine.h"
#include "sound/adpcm.h"
#include "sound/qsound.h"
#include "sound_machine.h"

namespace {

using namespace adpcm_fixture;

constexpr int Z80_CLOCK = 3579545;
constexpr int RATE = 44100;
constexpr int SLICES_PER_SECOND = 1200;

// A row of the sound processor's memory map; offsets count from its start.
struct MapRow {
    uint16_t start, end;
    read8_handler read;
    write8_handler write;
};
std::vector<MapRow> map;

const MapRow *row_at(offs_t a)
{
    for (const MapRow &r : map)
        if (a >= r.start && a <= r.end)
            return &r;
    return nullptr;
}

data8_t bus_read(offs_t a)
{
    a &= 0xffff;
    const MapRow *r = row_at(a);
    return r && r->read ? r->read(a - r->start) : Z80Machine::mem[a];
}

void bus_write(offs_t a, data8_t v)
{
    a &= 0xffff;
    if (const MapRow *r = row_at(a); r && r->write)
        r->write(a - r->start, v);
    else
        Z80Machine::mem[a] = v;
}

std::vector<int16_t> output;  // mono, or interleaved stereo
int output_channels = 1;

void frame_end(int32_t)
{
    const int n = mixer_samples_this_frame();
    sound_update();
    output.insert(output.end(), null_platform.audio_last, null_platform.audio_last + output_channels * n);
}

std::vector<uint8_t> fixture(const char *name)
{
    std::ifstream f(std::string(Z80_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void put_rom(const std::vector<uint8_t> &rom)
{
    ASSERT_EQ(new_memory_region(REGION_SOUND1, uint32_t(rom.size()), 0), 0);
    std::memcpy(memory_region(REGION_SOUND1), rom.data(), rom.size());
}

// Loads the program, then runs it slice by slice with emulated time moving on
// after each; after_slice(n) is called with the slice number.
template <typename AfterSlice>
void run_program(const std::vector<uint8_t> &image, double seconds, AfterSlice after_slice)
{
    Z80Machine::setup();
    z80_bus.read = bus_read;
    z80_bus.write = bus_write;
    Z80Machine::load(0, image);
    output.clear();
    timer_pulse(SoundMachine::frame_time(), 0, frame_end);
    for (int slice = 0; slice < int(seconds * SLICES_PER_SECOND); slice++) {
        z80_execute(Z80_CLOCK / SLICES_PER_SECOND);
        SoundMachine::advance(1.0 / SLICES_PER_SECOND);
        after_slice(slice);
    }
    z80_bus_reset();
}

// Upward zero crossings of one side between two times.
int crossings(int side, double from, double to)
{
    int n = 0;
    int16_t previous = 0;
    for (long i = long(from * RATE); i < long(to * RATE); i++) {
        const int16_t s = output[size_t(i * output_channels + side)];
        n += previous < 0 && s >= 0;
        previous = s;
    }
    return n;
}

int16_t peak(int side, double from, double to)
{
    int16_t p = 0;
    for (long i = long(from * RATE); i < long(to * RATE); i++)
        p = std::max<int16_t>(p, int16_t(std::abs(output[size_t(i * output_channels + side)])));
    return p;
}

class SoundZ80 : public ::testing::Test {
protected:
    void SetUp() override { state_save_reset(); }
    void TearDown() override
    {
        map.clear();
        free_memory_region(REGION_SOUND1);
        state_save_reset();
    }
};

TEST_F(SoundZ80, AnOkiProgramSeesItsPhrasesEndInEmulatedTime)
{
    const std::vector<uint8_t> image = fixture("oki_phrases.bin");
    ASSERT_FALSE(image.empty());
    PhraseRom rom;
    rom.add(1, encode(sine(1000, 7576, 758)));  // 0.1 s
    rom.add(2, std::vector<uint8_t>(400, 0x1));
    put_rom(rom.bytes);

    SoundMachine machine(RATE);
    const OKIM6295Interface oki{1, {7576, 7576}, {REGION_SOUND1, REGION_SOUND1}, {100, 100}};
    machine.add_sound(SOUND_OKIM6295, &oki);
    ASSERT_EQ(machine.start(), 0);
    output_channels = 1;
    map = {{0xf002, 0xf002, OKIM6295_status_0_r, OKIM6295_data_0_w}};

    int ended_in_slice = -1;
    run_program(image, 0.3, [&](int slice) {
        if (ended_in_slice < 0 && (Z80Machine::mem[0xd000] || Z80Machine::mem[0xd001]))
            ended_in_slice = slice;
    });
    // 758 nibbles at 7,576 Hz end in slice 120; the voice's output trails by
    // a sample, and the program sees it in the slice after.
    EXPECT_GE(ended_in_slice, 120);
    EXPECT_LE(ended_in_slice, 122);
    EXPECT_GT(Z80Machine::mem[0xd000] | Z80Machine::mem[0xd001] << 8, 1000) << "polls while it played";
    EXPECT_EQ(Z80Machine::mem[0xd002], 0xf4) << "voice 1 stopped, voice 2 playing";
    EXPECT_EQ(Z80Machine::mem[0xd003], 0xf0);

    ASSERT_GE(output.size(), size_t(0.29 * RATE));
    EXPECT_NEAR(crossings(0, 0.01, 0.09), 80, 2) << "the 1 kHz phrase";
    EXPECT_GT(peak(0, 0.01, 0.09), 1000);
}

TEST_F(SoundZ80, AQSoundProgramPlaysANoteThroughTheDataLatch)
{
    const std::vector<uint8_t> image = fixture("qsound_note.bin");
    ASSERT_FALSE(image.empty());
    // Bank 1 holds a square wave of 24 bytes a period: 1,004 Hz at
    // 4,000,000 / 166 bytes a second.
    std::vector<uint8_t> rom(0x20000, 0);
    for (size_t a = 0x10000; a < rom.size(); a++)
        rom[a] = (a / 12) % 2 ? 0xc0 : 0x40;
    put_rom(rom);

    SoundMachine machine(RATE, 0, true);
    const QSoundInterface qsound{QSOUND_CLOCK, REGION_SOUND1, {100, 100}};
    machine.add_sound(SOUND_QSOUND, &qsound);
    ASSERT_EQ(machine.start(), 0);
    output_channels = 2;
    map = {{0xd000, 0xd000, nullptr, qsound_data_h_w},
           {0xd001, 0xd001, nullptr, qsound_data_l_w},
           {0xd002, 0xd002, nullptr, qsound_cmd_w},
           {0xd007, 0xd007, qsound_status_r, nullptr}};

    run_program(image, 0.3, [](int) {});
    EXPECT_EQ(Z80Machine::mem[0xe000], 1);
    ASSERT_GE(output.size(), size_t(2 * 0.29 * RATE));
    for (int side = 0; side < 2; side++) {
        EXPECT_NEAR(crossings(side, 0.02, 0.15), 130, 3) << "side " << side;
        EXPECT_GT(peak(side, 0.02, 0.15), 500) << "side " << side;
        // 0x1000 bytes last 0.17 s; without a loop the channel then stops.
        EXPECT_EQ(peak(side, 0.2, 0.29), 0) << "side " << side;
    }
}

}  // namespace
