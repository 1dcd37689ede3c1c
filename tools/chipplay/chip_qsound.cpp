// chipplay row of QSound: its two outputs panned left and right at full
// level; --rom is the sample ROM, ports 0 and 1 the data latch's high and low
// bytes, port 2 the register the latch is written to.
#include <cstdio>
#include <string>

#include "chipplay/chipplay.h"
#include "chipplay/sample_rom.h"
#include "core/memory/memregion.h"
#include "sound/qsound.h"

namespace {

QSoundInterface record;

const char *build(const ChipplaySetup &setup, BoardSound &entry)
{
    if (const char *why = chipplay_load_sample_rom(setup, REGION_SOUND1, "QSound"))
        return why;
    record = QSoundInterface{setup.clock, REGION_SOUND1, {100, 100}};
    entry = BoardSound{SOUND_QSOUND, &record};
    return nullptr;
}

void release() { chipplay_free_sample_rom(REGION_SOUND1); }

// All sixteen channels looping through their own part of the ROM, each at
// its own pitch and place in the stereo field.
const std::string bench_text = [] {
    std::string s;
    auto reg = [&s](int r, int v) {
        char line[64];
        std::snprintf(line, sizeof line, "w 0 0x%02X\nw 1 0x%02X\nw 2 0x%02X\n", (v >> 8) & 0xff, v & 0xff, r);
        s += line;
    };
    for (int ch = 0; ch < QSOUND_CHANNELS; ch++) {
        reg(((ch + QSOUND_CHANNELS - 1) % QSOUND_CHANNELS) * 8, ch & 3);  // the bank, through the channel before
        reg(ch * 8 + 1, 0x100 * ch);      // start
        reg(ch * 8 + 5, 0xff00);          // end
        reg(ch * 8 + 4, 0x4000);          // loop back by 0x4000
        reg(ch * 8 + 2, 0x0800 + 0x123 * ch);  // pitch
        reg(0x80 + ch, 0x10 + 2 * ch);    // pan
        reg(ch * 8 + 6, 0x2000);          // volume: keys the channel on
    }
    s += "t 60000\n";
    return s;
}();

const ChipplayChip row = {
    "qsound", QSOUND_CLOCK, true, build, release, {qsound_data_h_w, qsound_data_l_w, qsound_cmd_w},
    bench_text.c_str(),
};

}  // namespace

CHIPPLAY_REGISTER(row)
