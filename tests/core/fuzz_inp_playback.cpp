// Fuzz target for ".inp" recordings: every input is played back past its
// 32-byte header into the ports of a small game with buttons, a reset row and
// a dial, frame by frame with the analog reads, until the log has run out.
#include <cstddef>
#include <cstdint>

#include "base/fileio.h"
#include "base/options.h"
#include "core/common.h"
#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/input/input.h"
#include "osd/headless/null_platform.h"

namespace {

INPUT_PORTS_START(fuzz_ports)
    PORT_START
    PORT_BIT(0x01, IP_ACTIVE_LOW, IPT_COIN1)
    PORT_BIT_IMPULSE(0x02, IP_ACTIVE_LOW, IPT_COIN2, 2)
    PORT_BIT(0x10, IP_ACTIVE_LOW, IPT_BUTTON1)
    PORT_BIT(0xec, IP_ACTIVE_LOW, IPT_UNKNOWN)
    PORT_START
    PORT_BIT(0x01, IP_ACTIVE_HIGH, IPT_JOYSTICK_UP | IPF_4WAY)
    PORT_BIT(0x02, IP_ACTIVE_HIGH, IPT_JOYSTICK_DOWN | IPF_4WAY)
    PORT_BIT(0x04, IP_ACTIVE_HIGH, IPT_JOYSTICK_LEFT | IPF_4WAY)
    PORT_BIT(0x08, IP_ACTIVE_HIGH, IPT_JOYSTICK_RIGHT | IPF_4WAY)
    PORT_BITX(0x8000, IP_ACTIVE_HIGH, IPT_SERVICE | IPF_RESETCPU, "Reset", KEYCODE_F3, IP_JOY_NONE)
    PORT_START
    PORT_BIT(0xff00, IP_ACTIVE_LOW, IPT_UNKNOWN)
    PORT_ANALOG(0x00ff, 0x00, IPT_DIAL, 100, 10, 0, 0xff)
INPUT_PORTS_END

struct FuzzMachine {
    BoardSpec board{};
    FuzzMachine()
    {
        null_platform_reset();
        code_init();
        board.frames_per_second = 60.0f;
        board.vblank_duration = 2500;
        Machine->drv = &board;
        Machine->input_ports = input_port_allocate(input_ports_fuzz_ports);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzMachine machine;
    inputport_reset_state();
    for (int32_t &f : input_analog_init)
        f = 1;
    FakeFileHandle *log = new FakeFileHandle{};
    log->type = RAM_FILE;
    log->data.assign(data, data + size);
    log->length = int(size);
    log->offset = 32;
    playback_file = log;
    // Each frame takes at least one 40-byte record while the log lasts.
    for (size_t frame = 0; frame < size / 40 + 3; frame++) {
        inputports_update_frame();
        inputport_vblank_end();
        readinputport(2);
    }
    playback_file = nullptr;
    osd_fclose(log);
    return 0;
}
