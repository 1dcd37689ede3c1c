// The PC platform's cost per frame of a 384 x 224 16-bit game in the 800 x 600
// 16-bit VESA mode the CPS games get: the frame output without a window (the
// headless platform's frame output does no work, so this is what the PC
// platform adds), and with a window at scale 1 and 2 under a display, whole
// and without the X server's own copy of the canvas into the window.
#include <benchmark/benchmark.h>

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/driver.h"
#include "frontend/config.h"
#include "osd/msdos/msdos.h"
#include "osd/osdepend.h"
#include "osd/pc/display_library.h"
#include "osd/pc/display_vga.h"
#include "osd/pc/present.h"

// The program of this benchmark has no games: its list is empty.
const GameDriver *const drivers[] = {nullptr};

namespace {

constexpr int GAME_W = 384, GAME_H = 224;

BoardSpec board;

// The display open as the frame output finds it for a CPS game, a frame of
// diagonal bands drawn, throttling off.
osd_bitmap *open_game_display()
{
    cfg_scanlines = cfg_stretch = 1;
    cfg_tweak = cfg_vsync = cfg_waitvsync = cfg_triplebuffer = cfg_alwayssynced = 0;
    cfg_monitor = 0;
    cfg_dirty = cfg_vgafreq = cfg_mmx = -1;
    gfx_width = gfx_height = 0;
    vesa = -1;
    monitor_15khz = vesa_size_automatic = unchained = 0;
    vesa_driver_id = PCGFX_VBE3;
    khz15_driver = nullptr;
    vga_reset(adapter_profile_find("vbe3"));
    board = BoardSpec{};
    board.screen_width = GAME_W;
    board.screen_height = GAME_H;
    board.frames_per_second = 60;
    Machine->drv = &board;
    Machine->sample_rate = 0;
    throttle_enabled = 0;
    if (osd_create_display(GAME_W, GAME_H, 16, 60, 0, 0) != 0)
        return nullptr;
    osd_set_visible_area(0, GAME_W - 1, 0, GAME_H - 1);
    uint8_t palette[64 * 3];
    for (int i = 0; i < 64; i++)
        palette[3 * i] = uint8_t(i * 4), palette[3 * i + 1] = uint8_t(255 - i * 4), palette[3 * i + 2] = uint8_t(i * 2);
    osd_allocate_colors(64, palette, nullptr, 0, nullptr);
    osd_bitmap *b = osd_alloc_bitmap(GAME_W, GAME_H, 16);
    for (int y = 0; y < GAME_H; y++)
        for (int x = 0; x < GAME_W; x++)
            b->row<uint16_t>(y)[x] = uint16_t((x + y) / 8 % 64);
    return b;
}

void BM_FrameOutputWithoutWindow(benchmark::State &state)
{
    present_open(0, 1);
    osd_bitmap *b = open_game_display();
    if (!b) {
        state.SkipWithError("the display did not open");
        return;
    }
    for (auto _ : state) {
        osd_frame_output(b, nullptr, 0);
        benchmark::ClobberMemory();
    }
    osd_free_bitmap(b);
    osd_close_display();
    present_close();
}
BENCHMARK(BM_FrameOutputWithoutWindow)->Unit(benchmark::kMillisecond);

bool allegro_started;

bool start_allegro()
{
    const char *display = std::getenv("DISPLAY");
    if (!display || !display[0])
        return false;
    if (!allegro_started)
        allegro_started = install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit) == 0;
    return allegro_started;
}

// scale; 1 measures the presenter without the X server's copy into the window.
void BM_PresentWindow(benchmark::State &state)
{
    if (!start_allegro()) {
        state.SkipWithError("no display");
        return;
    }
    osd_bitmap *b = open_game_display();
    if (!b || present_open(1, int(state.range(0))) != 0) {
        state.SkipWithError("no window");
        return;
    }
    osd_frame_output(b, nullptr, 0);   // the window takes the picture's size
    const bool canvas_only = state.range(1) != 0;
    for (auto _ : state) {
        if (canvas_only)
            present_update_canvas();
        else
            present_frame();
        benchmark::ClobberMemory();
    }
    osd_free_bitmap(b);
    osd_close_display();
    present_close();
}
BENCHMARK(BM_PresentWindow)->ArgNames({"scale", "canvas_only"})->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
