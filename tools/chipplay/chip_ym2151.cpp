// chipplay row of the YM2151: one chip, its two outputs panned left and right
// at full level; port 0 selects the register, port 1 writes its data.
#include <cstdio>
#include <string>

#include "chipplay/chipplay.h"
#include "sound/mixer.h"
#include "sound/ym2151intf.h"

namespace {

YM2151Interface record;

const char *build(const ChipplaySetup &setup, BoardSound &entry)
{
    record = YM2151Interface{};
    record.num = 1;
    record.clock = setup.clock;
    record.mixing_level[0] = (100 | MIXER_PAN_LEFT << 8) | (100 | MIXER_PAN_RIGHT << 8) << 16;
    entry = BoardSound{SOUND_YM2151, &record};
    return nullptr;
}

// Every channel keyed, each with its own algorithm and pitch, feedback, the
// LFO moving pitch and level on half of them, both outputs on.
const std::string bench_text = [] {
    std::string s = "w 0 0x18\nw 1 0xC0\nw 0 0x19\nw 1 0x90\nw 0 0x19\nw 1 0x20\nw 0 0x1B\nw 1 0x02\n";
    auto reg = [&s](int r, int v) {
        char line[32];
        std::snprintf(line, sizeof line, "w 0 0x%02X\nw 1 0x%02X\n", r, v);
        s += line;
    };
    for (int ch = 0; ch < 8; ch++) {
        reg(0x20 + ch, 0xC0 | 0x20 | ch);            // both outputs, FB 4, algorithm ch
        reg(0x28 + ch, 0x20 + 0x11 * (ch % 5));      // key code
        reg(0x38 + ch, ch & 1 ? 0x31 : 0x00);        // PMS 3, AMS 1 on odd channels
        for (int slot = 0; slot < 32; slot += 8) {
            const int op = slot + ch;
            reg(0x40 + op, 0x01 + slot / 8);         // MUL
            reg(0x60 + op, slot == 24 ? 0x08 : 0x20);// TL
            reg(0x80 + op, 0x1F);                    // AR 31
            reg(0xA0 + op, 0x80 | 0x02);             // AM on, D1R 2
            reg(0xC0 + op, 0x01);                    // D2R 1
            reg(0xE0 + op, 0x4F);                    // D1L 4, RR 15
        }
        reg(0x08, 0x78 | ch);                        // key on all four
    }
    return s;
}();

const ChipplayChip row = {
    "ym2151", 3579545, true, build, nullptr,
    {YM2151_register_port_0_w, YM2151_data_port_0_w},
    bench_text.c_str(),
};

}  // namespace

CHIPPLAY_REGISTER(row)
