// chipplay row of the YM2610: one chip with its FM outputs panned left and
// right and its SSG centred; ports 0-3 are address A, data A, address B and
// data B. --rom gives the sample ROM that both ADPCM-A and delta-T read;
// without one they get 64 KiB of a fixed pattern, so that every unit plays.
#include <cstdio>
#include <string>

#include "chipplay/chipplay.h"
#include "core/memory/memregion.h"
#include "sound/mixer.h"
#include "sound/ym2610intf.h"

namespace {

YM2610Interface record;

const char *build(const ChipplaySetup &setup, BoardSound &entry)
{
    record = YM2610Interface{};
    record.ssg.num = 1;
    record.ssg.clock = setup.clock;
    record.ssg.ssg_mixing_level[0] = 25;
    record.adpcma_region[0] = REGION_SOUND1;
    record.deltat_region[0] = REGION_SOUND2;
    record.fm_mixing_level[0] = (100 | MIXER_PAN_LEFT << 8) | (100 | MIXER_PAN_RIGHT << 8) << 16;
    const uint32_t size = setup.rom.empty() ? 0x10000 : uint32_t(setup.rom.size());
    for (int region : {REGION_SOUND1, REGION_SOUND2}) {
        if (new_memory_region(region, size, 0) != 0)
            return "no memory for the sample ROM";
        uint8_t *rom = memory_region(region);
        uint32_t x = 0x12345678;
        for (uint32_t i = 0; i < size; i++) {
            x = x * 1103515245u + 12345u;
            rom[i] = setup.rom.empty() ? uint8_t(x >> 24) : setup.rom[i];
        }
    }
    entry = BoardSound{SOUND_YM2610, &record};
    return nullptr;
}

void release()
{
    free_memory_region(REGION_SOUND1);
    free_memory_region(REGION_SOUND2);
}

// Four FM channels with their own algorithms and the LFO, six ADPCM-A
// channels over the first 32 KiB, delta-T repeating, the SSG's three tones.
const std::string bench_text = [] {
    std::string s;
    auto w = [&s](int bank, int r, int v) {
        char line[48];
        std::snprintf(line, sizeof line, "w %d 0x%02X\nw %d 0x%02X\n", 2 * bank, r, 2 * bank + 1, v);
        s += line;
    };
    w(0, 0x22, 0x0B);
    for (int bank = 0; bank < 2; bank++)
        for (int ch = 1; ch < 3; ch++) {
            for (int op = 0; op < 16; op += 4) {
                w(bank, 0x30 + op + ch, 0x11 + op / 4);
                w(bank, 0x40 + op + ch, op == 12 ? 0x04 : 0x20);
                w(bank, 0x50 + op + ch, 0x1F);
                w(bank, 0x60 + op + ch, 0x82);
                w(bank, 0x70 + op + ch, 0x01);
                w(bank, 0x80 + op + ch, 0x4F);
            }
            w(bank, 0xB0 + ch, 0x20 | (bank * 4 + ch));
            w(bank, 0xB4 + ch, 0xC0 | 0x33);
            w(bank, 0xA4 + ch, 0x20 + ch);
            w(bank, 0xA0 + ch, 0x40 + 0x30 * bank);
        }
    for (int v : {0xF1, 0xF2, 0xF5, 0xF6})
        w(0, 0x28, v);
    w(1, 0x01, 0x3F);
    for (int c = 0; c < 6; c++) {
        w(1, 0x08 + c, 0xDF);
        w(1, 0x10 + c, c * 0x10);
        w(1, 0x18 + c, 0);
        w(1, 0x20 + c, c * 0x10 + 0x7F);
        w(1, 0x28 + c, 0);
    }
    w(1, 0x00, 0x3F);
    const int dt[][2] = {{0x11, 0xC0}, {0x12, 0x00}, {0x13, 0x00}, {0x14, 0xFF}, {0x15, 0x00},
                         {0x19, 0x00}, {0x1A, 0x60}, {0x1B, 0xC0}, {0x10, 0x90}};
    for (auto &rv : dt)
        w(0, rv[0], rv[1]);
    const int ssg[][2] = {{0x00, 0x1C}, {0x01, 0x01}, {0x02, 0xD5}, {0x04, 0x77}, {0x05, 0x02},
                          {0x07, 0x38}, {0x08, 0x0C}, {0x09, 0x0C}, {0x0A, 0x0C}};
    for (auto &rv : ssg)
        w(0, rv[0], rv[1]);
    return s;
}();

const ChipplayChip row = {
    "ym2610", 8000000, true, build, release,
    {YM2610_control_port_0_A_w, YM2610_data_port_0_A_w, YM2610_control_port_0_B_w, YM2610_data_port_0_B_w},
    bench_text.c_str(),
};

}  // namespace

CHIPPLAY_REGISTER(row)
