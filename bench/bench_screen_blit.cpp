// The main road of the screen copy: a 384 x 224 16-bit palette picture to
// 768 x 448 with scanlines in an 800 x 600 linear frame buffer, through the
// frame-copy loop, line by line, and as an all-dirty grid; and 1 x 1 copies
// of each format for comparison.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/driver.h"
#include "osd/msdos/blit.h"
#include "osd/osdepend.h"

// The program of this benchmark has no games: its list is empty.
const GameDriver *const drivers[] = {nullptr};

namespace {

constexpr int SCREEN_W = 800, SCREEN_H = 600, GAME_W = 384, GAME_H = 224;

std::vector<uint8_t> memory;
uint8_t *line_address(int line) { return memory.data() + size_t(line) * SCREEN_W * 4; }
void no_flip(int, int) {}

// format, cell, copy loop on
void BM_screen_blit(benchmark::State &state)
{
    const int format = int(state.range(0));
    const int cell = int(state.range(1));
    const int bytes = format == BLIT_TABLE_VESA8 ? 1 : format == BLIT_TABLE_VESA32 ? 4 : 2;
    memory.assign(size_t(SCREEN_W) * 4 * SCREEN_H, 0);
    BlitScreen screen{SCREEN_W, SCREEN_H, bytes, 1, line_address, no_flip, nullptr};
    blit_screen = &screen;
    std::vector<uint32_t> lookup(65536);
    for (size_t i = 0; i < lookup.size(); i++)
        lookup[i] = uint32_t(i * 7 & 0xffff) * 0x10001;
    pal16_lookup = lookup.data();
    osd_bitmap *bitmap = osd_alloc_bitmap(GAME_W, GAME_H, bytes * 8);
    for (int y = 0; y < GAME_H; y++)
        for (int x = 0; x < GAME_W * bytes; x++)
            bitmap->line[y][x] = uint8_t(x * 3 + y);
    const int x_mul = cell / 12 + 1, y_mul = cell % 12 / 4 + 1;
    gfx_display_columns = GAME_W;
    gfx_display_lines = GAME_H;
    gfx_xoffset = (SCREEN_W - GAME_W * x_mul) / 2 & ~7;
    gfx_yoffset = (SCREEN_H - GAME_H * y_mul) / 2;
    skipcolumns = skiplines = 0;
    use_mmx_copy = int(state.range(2));
    std::memset(dirty_grid, 1, sizeof dirty_grid);
    const ScreenBlitter blit = update_screen_tables[format][cell];
    for (auto _ : state) {
        blit(bitmap);
        benchmark::ClobberMemory();
    }
    state.SetLabel(screen_blitter_name(blit));
    state.SetItemsProcessed(state.iterations() * GAME_W * GAME_H);
    osd_free_bitmap(bitmap);
    blit_screen = nullptr;
    pal16_lookup = nullptr;
}
BENCHMARK(BM_screen_blit)
    ->Args({BLIT_TABLE_VESA16PAL, 18, 1})   // 2x2 scanlines, whole frame, copy loop
    ->Args({BLIT_TABLE_VESA16PAL, 18, 0})   // the same, line by line
    ->Args({BLIT_TABLE_VESA16PAL, 19, 0})   // the same, dirty blocks, all marked
    ->Args({BLIT_TABLE_VESA16PAL, 16, 1})   // 2x2 without scanlines
    ->Args({BLIT_TABLE_VESA8, 0, 1})
    ->Args({BLIT_TABLE_VESA16PAL, 0, 1})
    ->Args({BLIT_TABLE_VESA32, 0, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
