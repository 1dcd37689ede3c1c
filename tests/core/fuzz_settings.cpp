// Fuzz target for the settings files: an input's first byte chooses the file
// that the rest becomes: default.cfg, the game's file as it is, or the game's
// file behind a header and reference records that pass the checks (so that
// the live records, counters and mixer block see arbitrary bytes). Both files
// are then loaded into the ports of a small game and written back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "base/fileio.h"
#include "base/options.h"
#include "core/common.h"
#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/input/input.h"
#include "core/settings.h"
#include "osd/headless/null_platform.h"
#include "support/fuzz_file.h"

namespace {

INPUT_PORTS_START(fuzz_ports)
    PORT_START
    PORT_BIT(0x01, IP_ACTIVE_LOW, IPT_COIN1)
    PORT_BIT(0x02, IP_ACTIVE_LOW, IPT_BUTTON1)
    PORT_BITX(0x04, IP_ACTIVE_LOW, IPT_BUTTON2, "Fire", KEYCODE_Z, IP_JOY_NONE)
    PORT_START
    PORT_DIPNAME(0x03, 0x03, DEF_STR(Lives))
    PORT_DIPSETTING(0x03, "3")
    PORT_DIPSETTING(0x02, "4")
    PORT_START
    PORT_ANALOG(0x00ff, 0x80, IPT_DIAL, 50, 10, 0, 0xff)
INPUT_PORTS_END

constexpr GameDriver game = {"src/drivers/cps1", &empty_driver, "fz", "Fuzz", "1990",
                             "Test", nullptr, nullptr, nullptr, nullptr, 0};

void mixer_read(FakeFileHandle *f)
{
    uint8_t block[32];
    osd_fread(f, block, sizeof block);
}
void mixer_write(FakeFileHandle *f)
{
    const uint8_t block[32] = {};
    osd_fwrite(f, block, sizeof block);
}

const std::string folder = fuzzfile::path("settings");

struct FuzzMachine {
    BoardSpec board{};
    FuzzMachine()
    {
        null_platform_reset();
        code_init();
        board.frames_per_second = 60.0f;
        board.vblank_duration = 2500;
        Machine->drv = &board;
        Machine->gamedrv = &game;
        cfgdir = folder.c_str();
        settings_mixer_read_config = mixer_read;
        settings_mixer_write_config = mixer_write;
        Machine->input_ports_default = input_port_allocate(input_ports_fuzz_ports);
    }
};

void put_u32(FakeFileHandle *f, uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    osd_fwrite(f, b, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzMachine machine;
    if (size == 0)
        return 0;
    const int kind = data[0] % 3;
    data++;
    size--;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (kind == 0 && !fuzzfile::put(folder + "/default.cfg", data, size))
        return 0;
    if (kind == 1 && !fuzzfile::put(folder + "/fz.cfg", data, size))
        return 0;
    if (kind == 2) {
        std::filesystem::create_directories(folder, ec);
        FakeFileHandle *f = osd_fopen("fz", nullptr, OSD_FILETYPE_CONFIG, 1);
        if (!f)
            return 0;
        osd_fwrite(f, "KIZOCFG\x08", 8);
        int n = 0;
        while (Machine->input_ports_default[n].type != IPT_END)
            n++;
        put_u32(f, uint32_t(n));
        for (int i = 0; i < n; i++)
            input_port_write(f, &Machine->input_ports_default[i]);
        osd_fwrite(f, data, int(size));
        osd_fclose(f);
    }

    std::copy(std::begin(inputport_defaults_builtin), std::end(inputport_defaults_builtin),
              std::begin(inputport_defaults));
    inputport_reset_state();
    input_port_free(Machine->input_ports);
    Machine->input_ports = input_port_allocate(input_ports_fuzz_ports);
    load_input_port_settings();
    save_input_port_settings();
    return 0;
}
