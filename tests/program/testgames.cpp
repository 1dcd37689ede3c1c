// The test games: a small board of a 68000 (and, for one record, a Z80 sound
// CPU) that the program under test runs in place of the real game list. The
// records cover a parent, a clone, a missing optional ROM, a vertical game,
// an audio CPU and a break signal. For the tests each frame appends the
// machine's coin count and the first bytes of work RAM to "ramtrace.bin"
// and writes the count of frames drawn so far to "drawn.txt", and the inputs are pressed in a pattern that differs from run to run.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/common.h"
#include "core/scheduling/cpuexec.h"
#include "core/scheduling/cpuintrf.h"
#include "core/scheduling/irq.h"
#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/lifecycle.h"
#include "core/memory/memory.h"
#include "core/romload.h"
#include "base/fileio.h"
#include "frontend/ui_frame.h"
#include "graphics/gfxdecode.h"
#include "graphics/pixel.h"
#include "osd/headless/null_platform.h"
#include "sound/soundlatch.h"
#include "testgame_crcs.h"

namespace {

uint16_t *workram;
uint16_t *videoram;
int frames;
int drawn_frames;

// ---- handlers --------------------------------------------------------------------------------

void sound_command_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (!(mem_mask & 0x00ff))
        soundlatch_w(0, data8_t(data));
}

void coin_w(offs_t, data16_t data, data16_t) { coin_counter_w(0, data & 1); }

MEMORY_READ16_START(board_read)
    {0x000000, 0x00ffff, MAP_ROM},               // program ROM
    {0x100000, 0x10ffff, MAP_RAM},               // work RAM
    {0x200000, 0x2007ff, MAP_RAM},               // video RAM: one pen per 8 x 8 tile, 32 x 28 tiles
    {0x300000, 0x300001, input_port_0_word_r},   // buttons
    {0x300002, 0x300003, input_port_1_word_r},   // DIP switches
MEMORY_END

MEMORY_WRITE16_START(board_write)
    {0x000000, 0x00ffff, MAP_ROM},
    {0x100000, 0x10ffff, MAP_RAM, &workram},
    {0x200000, 0x2007ff, MAP_RAM, &videoram},
    {0x400000, 0x400001, sound_command_w},       // sound latch, low byte
    {0x500000, 0x500001, coin_w},                // coin counter 0, bit 0
MEMORY_END

MEMORY_READ_START(sound_read)
    {0x0000, 0x0fff, MAP_ROM},
    {0x8000, 0x87ff, MAP_RAM},
    {0xa000, 0xa000, soundlatch_r},
MEMORY_END

MEMORY_WRITE_START(sound_write)
    {0x8000, 0x87ff, MAP_RAM},
MEMORY_END

INPUT_PORTS_START(testboard)
    PORT_START
    PORT_BIT(0x0001, IP_ACTIVE_HIGH, IPT_BUTTON1)
    PORT_BIT(0x0002, IP_ACTIVE_HIGH, IPT_BUTTON2)
    PORT_BIT(0x0004, IP_ACTIVE_HIGH, IPT_BUTTON3)
    PORT_BIT(0xfff8, IP_ACTIVE_HIGH, IPT_UNUSED)
    PORT_START
    PORT_DIPNAME(0x0003, 0x0002, "Lives")
    PORT_DIPSETTING(0x0001, "1")
    PORT_DIPSETTING(0x0002, "2")
    PORT_DIPSETTING(0x0003, "3")
    PORT_BIT(0xfffc, IP_ACTIVE_HIGH, IPT_UNUSED)
INPUT_PORTS_END

constexpr GfxSetLayout tile_layout = {
    .width = 8,
    .height = 8,
    .total = RGN_FRAC(1, 1),
    .planes = 1,
    .planeoffset = {0},
    .xoffset = {0, 1, 2, 3, 4, 5, 6, 7},
    .yoffset = {0, 8, 16, 24, 32, 40, 48, 56},
    .charincrement = 64,
};

constexpr GfxSetDecode board_gfx[] = {
    {REGION_GFX1, 0, &tile_layout, 0, 128},
    {-1, 0, nullptr, 0, 0},
};

// ---- video ------------------------------------------------------------------------------------

void board_palette(uint8_t *palette, uint16_t *, const uint8_t *)
{
    for (int i = 0; i < 256; i++) {
        palette[3 * i] = uint8_t(i);
        palette[3 * i + 1] = uint8_t(255 - i);
        palette[3 * i + 2] = uint8_t(i * 7);
    }
}

void board_update(osd_bitmap *bitmap, int32_t)
{
    drawn_frames++;
    for (int y = 0; y < 224; y++)
        for (int x = 0; x < 256; x++)
            plot_pixel(bitmap, x, y, Machine->pens[videoram[(y >> 3) * 32 + (x >> 3)] & 0xff]);
}

// The inputs of the next frame: a pattern seeded by the process, so that two
// runs press different buttons unless a playback decides them.
void press_buttons()
{
    static unsigned seed = unsigned(getpid()) * 2654435761u;
    seed = seed * 1103515245u + 12345u;
    null_platform_press("LCTRL", seed & 0x10000);
    null_platform_press("ALT", seed & 0x20000);
    null_platform_press("SPACE", seed & 0x40000);
}

// Work RAM in the 68000's byte order.
void trace_frame()
{
    if (std::FILE *f = std::fopen("ramtrace.bin", frames == 0 ? "wb" : "ab")) {
        const uint32_t coins = coin_count[0];
        const uint8_t count[4] = {uint8_t(coins >> 24), uint8_t(coins >> 16), uint8_t(coins >> 8), uint8_t(coins)};
        std::fwrite(count, 1, 4, f);
        for (int i = 0; i < 0x110 / 2; i++) {
            const uint8_t word[2] = {uint8_t(workram[i] >> 8), uint8_t(workram[i])};
            std::fwrite(word, 1, 2, f);
        }
        std::fclose(f);
    }
    frames++;
}

void board_eof()
{
    if (std::FILE *f = std::fopen("drawn.txt", "w")) {
        std::fprintf(f, "%d\n", drawn_frames);
        std::fclose(f);
    }
    trace_frame();
    press_buttons();
}

// The signal record: a signal comes in after the frame output that
// KIZO_TEST_SIGNAL_AT counts (3 by default): the one KIZO_TEST_SIGNAL names,
// "INT" (a break key, the default), "TERM" or "HUP". With KIZO_TEST_PAUSE the
// pause key goes down after that many frame outputs, so that the signal finds
// the game paused; with KIZO_TEST_SIGNAL_AGAIN the signal comes a second time
// while the NVRAM is being saved. With KIZO_TEST_SCREEN the game information
// screen waits for a key before the game starts, as in a window (with
// KIZO_TEST_SCREEN=2 the legal notice waits for "OK" before it, on a game's
// first run), and KIZO_TEST_SIGNAL "none" sends no signal; with KIZO_TEST_GIVE_UP_AT the
// game ends itself with exit code 99 after that many frames, so that a run
// nothing else ended is told from one that ended as asked.
int test_signal;
int signal_at = 3;
int pause_at;
bool signal_again;
int give_up_at;

int env_number(const char *name, int otherwise)
{
    const char *v = std::getenv(name);
    return v ? std::atoi(v) : otherwise;
}

void signal_on_output(int outputs)
{
    if (pause_at > 0 && outputs == pause_at)
        null_platform_press("P");
    if (outputs == signal_at && test_signal)
        std::raise(test_signal);
}

void signal_init()
{
    const char *name = std::getenv("KIZO_TEST_SIGNAL");
    const std::string s = name ? name : "INT";
    test_signal = s == "TERM" ? SIGTERM : s == "HUP" ? SIGHUP : s == "none" ? 0 : SIGINT;
    signal_at = env_number("KIZO_TEST_SIGNAL_AT", 3);
    pause_at = env_number("KIZO_TEST_PAUSE", 0);
    signal_again = env_number("KIZO_TEST_SIGNAL_AGAIN", 0) != 0;
    give_up_at = env_number("KIZO_TEST_GIVE_UP_AT", 0);
    null_platform.frame_output_hook = signal_on_output;
    const int screens = env_number("KIZO_TEST_SCREEN", 0);
    if (screens)
        lifecycle_services.ui_show_game_warnings = ui_show_game_warnings;
    if (screens == 2)
        lifecycle_services.ui_show_copyright = ui_show_copyright;
}

void signal_eof()
{
    board_eof();
    if (give_up_at > 0 && frames >= give_up_at)
        std::_Exit(99);
}

// The first 16 bytes of work RAM persist in NVRAM.
void board_nvram(FakeFileHandle *file, int32_t write)
{
    if (write) {
        osd_fwrite_swap(file, workram, 8);
        if (signal_again)
            std::raise(test_signal);
        osd_fwrite_swap(file, workram + 4, 8);
    } else if (file) {
        osd_fread_swap(file, workram, 16);
    }
}

constexpr BoardCpu main_cpu = {
    .cpu_type = CPU_M68000,
    .cpu_clock = 8000000,
    .memory_read = board_read,
    .memory_write = board_write,
    .port_read = nullptr,
    .port_write = nullptr,
    .vblank_interrupt = m68_level1_irq,
    .vblank_interrupts_per_frame = 1,
    .timed_interrupt = nullptr,
    .timed_interrupts_per_second = 0,
    .reset_param = nullptr,
};

constexpr BoardCpu sound_cpu = {
    .cpu_type = CPU_Z80 | CPU_AUDIO_CPU,
    .cpu_clock = 4000000,
    .memory_read = sound_read,
    .memory_write = sound_write,
    .port_read = nullptr,
    .port_write = nullptr,
    .vblank_interrupt = nullptr,
    .vblank_interrupts_per_frame = 0,
    .timed_interrupt = nullptr,
    .timed_interrupts_per_second = 0,
    .reset_param = nullptr,
};

constexpr BoardSpec make_board(bool with_sound_cpu, void (*eof)())
{
    BoardSpec b{};
    b.cpu[0] = main_cpu;
    if (with_sound_cpu)
        b.cpu[1] = sound_cpu;
    b.frames_per_second = 60;
    b.vblank_duration = 0;
    b.cpu_slices_per_frame = 1;
    b.screen_width = 256;
    b.screen_height = 224;
    b.default_visible_area = {0, 255, 0, 223};
    b.gfxdecodeinfo = board_gfx;
    b.total_colors = 256;
    b.color_table_len = 0;
    b.vh_init_palette = board_palette;
    b.video_attributes = 0;
    b.vh_eof_callback = eof;
    b.vh_update = board_update;
    b.nvram_handler = board_nvram;
    return b;
}

constexpr BoardSpec board_plain = make_board(false, board_eof);
constexpr BoardSpec board_audio = make_board(true, board_eof);
constexpr BoardSpec board_signal = make_board(false, signal_eof);

// ---- ROM lists ------------------------------------------------------------------------------------

#define PARENT_PROGRAM \
    ROM_REGION(0x10000, REGION_CPU1, 0) \
    ROM_LOAD16_BYTE("tp_p.u1", 0x00000, 0x8000, CRC_TP_P_U1) \
    ROM_LOAD16_BYTE("tp_p.u2", 0x00001, 0x8000, CRC_TP_P_U2)

ROM_START(tparent)
    PARENT_PROGRAM
    ROM_REGION(0x800, REGION_GFX1, ROMREGION_DISPOSE)
    ROM_LOAD("tp_gfx.u3", 0x000, 0x800, CRC_TP_GFX_U3)
ROM_END

ROM_START(tclone)
    PARENT_PROGRAM
    ROM_REGION(0x800, REGION_GFX1, ROMREGION_DISPOSE)
    ROM_LOAD("tc_gfx.u3", 0x000, 0x800, CRC_TC_GFX_U3)
ROM_END

ROM_START(tnoopt)
    PARENT_PROGRAM
    ROM_REGION(0x800, REGION_GFX1, ROMREGION_DISPOSE)
    ROM_LOAD("tp_gfx.u3", 0x000, 0x800, CRC_TP_GFX_U3)
    ROM_REGION(0x100, REGION_USER1, 0)
    ROM_LOAD_OPTIONAL("tn_opt.u6", 0x000, 0x100, CRC_TN_OPT_U6)
ROM_END

ROM_START(taudio)
    PARENT_PROGRAM
    ROM_REGION(0x10000, REGION_CPU2, 0)
    ROM_LOAD("ta_snd.u4", 0x0000, 0x1000, CRC_TA_SND_U4)
    ROM_REGION(0x800, REGION_GFX1, ROMREGION_DISPOSE)
    ROM_LOAD("tp_gfx.u3", 0x000, 0x800, CRC_TP_GFX_U3)
ROM_END

constexpr GameDriver make_game(const char *name, const GameDriver *parent, const char *description,
                               const BoardSpec *board, const RomModule *rom, uint32_t flags)
{
    return GameDriver{
        .source_file = "tests/program/testgames.cpp",
        .clone_of = parent,
        .name = name,
        .description = description,
        .year = "2026",
        .manufacturer = "KIZO tests",
        .drv = board,
        .input_ports = input_ports_testboard,
        .driver_init = nullptr,
        .rom = rom,
        .flags = flags,
    };
}

constexpr GameDriver driver_tparent =
    make_game("tparent", &empty_driver, "Test Board Parent", &board_plain, rom_tparent, ROT0);
constexpr GameDriver driver_tclone =
    make_game("tclone", &driver_tparent, "Test Board Clone", &board_plain, rom_tclone, ROT0);
constexpr GameDriver driver_tnoopt =
    make_game("tnoopt", &driver_tparent, "Test Board Optional ROM Missing", &board_plain, rom_tnoopt, ROT0);
constexpr GameDriver driver_tvert =
    make_game("tvert", &driver_tparent, "Test Board Vertical", &board_plain, rom_tparent, ROT90);
constexpr GameDriver driver_taudio =
    make_game("taudio", &driver_tparent, "Test Board With Audio CPU", &board_audio, rom_taudio, ROT0);
constexpr GameDriver with_init(GameDriver g, void (*init)())
{
    g.driver_init = init;
    return g;
}

constexpr GameDriver driver_tsignal = with_init(
    make_game("tsignal", &driver_tparent, "Test Board Break Signal", &board_signal, rom_tparent, ROT0), signal_init);

}  // namespace

// The game list of the test build of the program; every record is listed.
#define TESTGAMES &driver_tparent, &driver_tclone, &driver_tnoopt, &driver_tvert, &driver_taudio, &driver_tsignal
const GameDriver *const drivers[] = {TESTGAMES, nullptr};
const GameDriver *const game_records[] = {TESTGAMES, nullptr};
