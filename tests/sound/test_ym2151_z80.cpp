// A Z80 sound program drives the YM2151 as on a CPS1 board: it writes the
// chip through the register and data addresses, takes the timer's IRQ in
// its IM 1 routine and changes the note from there; the mixed output is
// measured for both notes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "audio_analysis.h"
#include "core/state.h"
#include "cpu/z80/z80_machine.h"
#include "sound/ym2151intf.h"
#include "sound_machine.h"

namespace {

constexpr int Z80_CLOCK = 3579545;
constexpr int YM_CLOCK = 3579580;
constexpr int RATE = 44100;
constexpr int SLICES_PER_SECOND = 1200;

void irq_to_z80(int state) { z80_set_irq_line(0, state ? LINE_ASSERT : LINE_CLEAR); }
int irq_ack(int) { return 0xff; }

// The chip at 0xF000 (register) and 0xF001 (data; status when read).
data8_t bus_read(offs_t a)
{
    a &= 0xffff;
    return a == 0xf001 ? YM2151_status_port_0_r(0) : Z80Machine::mem[a];
}

void bus_write(offs_t a, data8_t v)
{
    a &= 0xffff;
    if (a == 0xf000)
        YM2151_register_port_0_w(0, v);
    else if (a == 0xf001)
        YM2151_data_port_0_w(0, v);
    else
        Z80Machine::mem[a] = v;
}

std::vector<int16_t> output;  // interleaved stereo, frame by frame

void frame_end(int32_t)
{
    const int n = mixer_samples_this_frame();
    sound_update();
    output.insert(output.end(), null_platform.audio_last, null_platform.audio_last + 2 * n);
}

TEST(YM2151Z80, AProgramPlaysItsNotesAndCountsTheTimerTicks)
{
    std::ifstream f(std::string(Z80_FIXTURES) + "/ym2151_tune.bin", std::ios::binary);
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(image.empty());

    state_save_reset();
    SoundMachine machine(RATE, 0, true);
    YM2151Interface record{};
    record.num = 1;
    record.clock = YM_CLOCK;
    record.mixing_level[0] = (100 | MIXER_PAN_LEFT << 8) | (100 | MIXER_PAN_RIGHT << 8) << 16;
    record.irq_handler[0] = irq_to_z80;
    machine.add_sound(SOUND_YM2151, &record);
    ASSERT_EQ(machine.start(), 0);
    sound_reset();

    Z80Machine::setup();
    z80_bus.read = bus_read;
    z80_bus.write = bus_write;
    z80_set_irq_callback(irq_ack);
    Z80Machine::load(0, image);
    output.clear();
    timer_pulse(SoundMachine::frame_time(), 0, frame_end);

    // The Z80 runs a slice, then emulated time moves on past it.
    const double seconds = 0.4;
    for (int slice = 0; slice < int(seconds * SLICES_PER_SECOND); slice++) {
        z80_execute(Z80_CLOCK / SLICES_PER_SECOND);
        SoundMachine::advance(1.0 / SLICES_PER_SECOND);
    }
    z80_bus_reset();

    // Timer A = 800 ticks every (1024 - 800) x 64 clocks; a tick's routine
    // runs in the slice after it.
    const double period = 224.0 * 64 / YM_CLOCK;
    const int ticks = int(seconds / period);
    EXPECT_GE(Z80Machine::mem[0xd000], ticks - 1);
    EXPECT_LE(Z80Machine::mem[0xd000], ticks);

    // A4 until tick 50, then A5.
    const std::vector<int16_t> left = stereo_side(output, 0);
    ASSERT_GE(left.size(), size_t(0.39 * RATE));
    auto segment = [&](double from, double to) {
        return std::vector<int16_t>(left.begin() + long(from * RATE), left.begin() + long(to * RATE));
    };
    const double change = 50 * period;
    EXPECT_NEAR(cents(pitch_hz(segment(0.02, change - 0.005), RATE), 440.0), 0.0, 3.0);
    EXPECT_NEAR(cents(pitch_hz(segment(change + 0.005, 0.39), RATE), 880.0), 0.0, 3.0);
    state_save_reset();
}

}  // namespace
