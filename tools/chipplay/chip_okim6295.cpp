// chipplay row of the OKIM6295: one chip at full level; --clock is its sample
// rate (7,576 Hz on CPS1), --rom its sample ROM with the phrase table at its
// start, and port 0 the command and data port.
#include <cstdio>
#include <string>

#include "chipplay/chipplay.h"
#include "chipplay/sample_rom.h"
#include "core/memory/memregion.h"
#include "sound/adpcm.h"

namespace {

OKIM6295Interface record;

const char *build(const ChipplaySetup &setup, BoardSound &entry)
{
    if (const char *why = chipplay_load_sample_rom(setup, REGION_SOUND1, "OKIM6295"))
        return why;
    record = OKIM6295Interface{1, {setup.clock, setup.clock}, {REGION_SOUND1, REGION_SOUND1}, {100, 100}};
    entry = BoardSound{SOUND_OKIM6295, &record};
    return nullptr;
}

void release() { chipplay_free_sample_rom(REGION_SOUND1); }

// Phrases 0-3 on the four voices, started again every quarter second so that
// all four keep decoding for the whole minute.
const std::string bench_text = [] {
    std::string s;
    for (int quarter = 0; quarter < 4 * 60; quarter++) {
        for (int v = 0; v < OKIM6295_VOICES; v++) {
            char line[48];
            std::snprintf(line, sizeof line, "w 0 0x%02X\nw 0 0x%02X\n", 0x80 | v, 0x10 << v);
            s += line;
        }
        s += "t 250\n";
    }
    return s;
}();

const ChipplayChip row = {
    "okim6295", 7576, false, build, release, {OKIM6295_data_0_w}, bench_text.c_str(),
};

}  // namespace

CHIPPLAY_REGISTER(row)
