// chipplay row of the AY-3-8910: one chip, its three outputs mixed to mono at
// full level; port 0 selects the register, port 1 writes its data.
#include "chipplay/chipplay.h"
#include "sound/ay8910.h"

namespace {

AY8910Interface record;

const char *build(const ChipplaySetup &setup, BoardSound &entry)
{
    record = AY8910Interface{};
    record.num = 1;
    record.clock = setup.clock;
    record.ssg_mixing_level[0] = 100;
    entry = BoardSound{SOUND_AY8910, &record};
    return nullptr;
}

// Three tones, noise on channel B, channel C on a repeating triangle envelope.
constexpr const char *bench_text =
    "w 0 0\nw 1 0x1C\nw 0 1\nw 1 0x01\n"    // A: period 284, 440 Hz at 2 MHz
    "w 0 2\nw 1 0xD5\nw 0 3\nw 1 0x00\n"    // B
    "w 0 4\nw 1 0x77\nw 0 5\nw 1 0x02\n"    // C
    "w 0 6\nw 1 0x0F\n"                     // noise period
    "w 0 7\nw 1 0x2C\n"                     // tones on, noise on B only
    "w 0 8\nw 1 0x0F\nw 0 9\nw 1 0x0C\nw 0 10\nw 1 0x10\n"
    "w 0 11\nw 1 0x00\nw 0 12\nw 1 0x04\nw 0 13\nw 1 0x0E\n";

const ChipplayChip row = {
    "ay8910", 2000000, false, build, nullptr,
    {AY8910_control_port_0_w, AY8910_write_port_0_w},
    bench_text,
};

}  // namespace

CHIPPLAY_REGISTER(row)
