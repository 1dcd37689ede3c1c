// Pixel functions through their pointers, per orientation and depth, and the
// decoding of a planar element set.
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/drawgfx.h"
#include "osd/osdepend.h"

namespace {

// Times whole screens or whole element sets per turn, so the item rate reads as pixels or elements
// per second. Each pixel benchmark sets orientation and depth in the global Machine, has the pixel
// functions chosen, allocates a bitmap of matching shape, and frees it after the loop. The
// decoding benchmark needs no screen: it builds a layout and a ROM and sets only the orientation.
constexpr int GAME_W = 320, GAME_H = 224;

// The fields come first because set_pixel_functions() takes no arguments and picks the pointers
// from Machine; a later change of orientation or depth needs another call.
void select(int orientation, int depth)
{
    Machine->orientation = orientation;
    Machine->color_depth = depth;
    Machine->drv = nullptr;
    set_pixel_functions();
}

// With the swap bit set the bitmap is 224 wide and 320 high, so the callers' loops keep to game
// coordinates in every orientation.
osd_bitmap *screen_for(int orientation, int depth)
{
    const bool swap = orientation & ORIENTATION_SWAP_XY;
    return osd_alloc_bitmap(swap ? GAME_H : GAME_W, swap ? GAME_W : GAME_H, depth);
}

// One full game screen plotted pixel by pixel.
void BM_plot_pixel(benchmark::State &state)
{
    const int orientation = int(state.range(0));
    const int depth = int(state.range(1));
    select(orientation, depth);
    osd_bitmap *b = screen_for(orientation, depth);
    pen_t pen = 0;
    for (auto _ : state) {
        for (int y = 0; y < GAME_H; y++)
            for (int x = 0; x < GAME_W; x++)
                plot_pixel(b, x, y, pen++);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * GAME_W * GAME_H);
    osd_free_bitmap(b);
}
BENCHMARK(BM_plot_pixel)->ArgsProduct({{0, 3, 5, 6}, {8, 16, 32}});

void BM_read_pixel(benchmark::State &state)
{
    const int orientation = int(state.range(0));
    select(orientation, 16);
    osd_bitmap *b = screen_for(orientation, 16);
    for (auto _ : state) {
        pen_t sum = 0;
        for (int y = 0; y < GAME_H; y++)
            for (int x = 0; x < GAME_W; x++)
                sum += read_pixel(b, x, y);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * GAME_W * GAME_H);
    osd_free_bitmap(b);
}
BENCHMARK(BM_read_pixel)->Arg(0)->Arg(5);

// 16 x 16 boxes tiling the screen.
void BM_plot_box(benchmark::State &state)
{
    const int orientation = int(state.range(0));
    select(orientation, 16);
    osd_bitmap *b = screen_for(orientation, 16);
    for (auto _ : state) {
        for (int y = 0; y < GAME_H; y += 16)
            for (int x = 0; x < GAME_W; x += 16)
                plot_box(b, x, y, 16, 16, pen_t(x + y));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * GAME_W * GAME_H);
    osd_free_bitmap(b);
}
BENCHMARK(BM_plot_box)->Arg(0)->Arg(5);

// A 4-plane 16 x 16 planar set of 1024 elements.
void BM_decodegfx(benchmark::State &state)
{
    Machine->orientation = int(state.range(0));
    GfxSetLayout gl{};
    gl.width = 16;
    gl.height = 16;
    gl.total = 1024;
    gl.planes = 4;
    // Offsets are in bits. A plane is 16 x 16 = 256 bits, so the last pixel of plane 3 is bit 768
    // + 240 + 15 = 1023, just inside the 1024-bit (128-byte) increment that sizes the ROM below.
    for (int p = 0; p < 4; p++)
        gl.planeoffset[p] = uint32_t(p * 256);
    for (int i = 0; i < 16; i++) {
        gl.xoffset[i] = uint32_t(i);
        gl.yoffset[i] = uint32_t(i * 16);
    }
    gl.charincrement = 1024;
    std::vector<uint8_t> rom(1024 * 128);
    for (size_t i = 0; i < rom.size(); i++)
        rom[i] = uint8_t(i * 131 + 7);
    for (auto _ : state) {
        GfxSet *set = decodegfx(rom.data(), &gl);
        benchmark::DoNotOptimize(set->gfxdata);
        // Freed inside the timed loop, so the figure includes the release and memory does not grow
        // with the turns.
        freegfx(set);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_decodegfx)->Arg(0)->Arg(5);

}  // namespace
