// Element drawing through the drawing interface, by mode, priority and depth,
// and the bitmap copies at 16 and 32 bits: a screen's worth of 16 x 16
// sprites per iteration.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "graphics/drawgfx.h"
#include "osd/osdepend.h"

namespace {

constexpr int GAME_W = 384, GAME_H = 224, TILE = 16;

// Owns the graphics, the colour table and both bitmaps of one benchmark run. The set holds raw
// pointers into the two vectors, so they must not be resized once the constructor has finished,
// nor the scene copied.
struct Scene {
    std::vector<uint8_t> data;
    std::vector<pen_t> colortable;
    GfxSet set{};
    osd_bitmap *screen = nullptr;
    osd_bitmap *priority = nullptr;

    Scene(int depth, bool packed)
    {
        Machine->orientation = 0;
        Machine->color_depth = depth;
        Machine->drv = nullptr;
        set_pixel_functions();
        constexpr int elements = 64;
        // Packed graphics hold two 4-bit pixels in a byte: a row takes 8 bytes instead of 16, and
        // an element 128 instead of 256.
        const int row_bytes = packed ? TILE / 2 : TILE;
        data.resize(size_t(elements) * row_bytes * TILE);
        std::mt19937 rng(1);
        // A quarter of the bytes are forced to zero and the others are random, so in unpacked data
        // pen 0 comes up for about 30% of the pixels (1/4 + 3/4 x 1/16). The fixed seed keeps the
        // mix equal between runs.
        for (auto &b : data)
            b = (rng() % 4 == 0) ? 0 : uint8_t(rng() % 16 | (packed ? (rng() % 16) << 4 : 0));
        colortable.resize(16 * 64);
        // An identity table: with 16 pens to a colour, pen 5 of colour 2 is entry 37 and has the
        // value 37.
        for (size_t i = 0; i < colortable.size(); i++)
            colortable[i] = pen_t(i);
        set.width = TILE;
        set.height = TILE;
        set.total_elements = elements;
        set.color_granularity = 16;
        set.colortable = colortable.data();
        set.total_colors = 64;
        set.gfxdata = data.data();
        set.line_modulo = row_bytes;
        set.char_modulo = row_bytes * TILE;
        set.flags = packed ? GFX_PACKED : 0;
        screen = osd_alloc_bitmap(GAME_W, GAME_H, depth);
        priority = osd_alloc_bitmap(GAME_W, GAME_H, 8);
        // The priority bitmap is a global of the drawing interface, not an argument of pdrawgfx,
        // so the scene has to publish it here.
        priority_bitmap = priority;
    }
    ~Scene()
    {
        // Cleared first so that the global does not outlive the bitmap it points to.
        priority_bitmap = nullptr;
        osd_free_bitmap(screen);
        osd_free_bitmap(priority);
    }
};

// Args: mode, depth, priority, packed source.
void BM_drawgfx(benchmark::State &state)
{
    const int mode = int(state.range(0));
    Scene scene(int(state.range(1)), state.range(3) != 0);
    const bool pri = state.range(2) != 0;
    // Runs on across iterations. Its two low bits select the flips, so neighbouring sprites go
    // through all four flip combinations.
    unsigned code = 0;
    for (auto _ : state) {
        // Starting at -8 gives 15 rows of 25 sprites, 375 in all. The outer ones hang half off the
        // screen (the last column covers 376 to 391), so clipping is part of the cost, while the
        // visible parts cover each pixel once.
        for (int y = -8; y < GAME_H; y += TILE)
            for (int x = -8; x < GAME_W; x += TILE, code++) {
                if (pri)
                    pdrawgfx(scene.screen, &scene.set, code, code, code & 1, code & 2, x, y, nullptr, mode, 0, 0);
                else
                    drawgfx(scene.screen, &scene.set, code, code, code & 1, code & 2, x, y, nullptr, mode, 0);
            }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * GAME_W * GAME_H);
}
// The first product gives 4 x 3 x 2 = 24 unpacked cases, the second 2 x 2 x 2 = 8 packed ones.
BENCHMARK(BM_drawgfx)
    ->ArgsProduct({{TRANS_NONE, TRANS_PEN, TRANS_PENS, TRANS_PEN_RAW}, {8, 16, 32}, {0, 1}, {0}})
    ->ArgsProduct({{TRANS_NONE, TRANS_PEN}, {16, 32}, {0, 1}, {1}});

// Args: mode, flipx, depth.
void BM_copybitmap(benchmark::State &state)
{
    const int depth = int(state.range(2));
    Scene scene(depth, false);
    osd_bitmap *src = osd_alloc_bitmap(GAME_W, GAME_H, depth);
    for (int y = 0; y < GAME_H; y++)
        for (int x = 0; x < GAME_W; x++) {
            // Values stay within 0 to 1023. As 7 is odd, a row holds the transparent value 0 at
            // most once (for example x = 146, y = 2 gives 1024, which wraps to 0), so the
            // transparent copy is almost wholly opaque.
            const uint32_t v = uint32_t((x * 7 + y) & 0x3ff);
            if (depth == 32)
                src->row<uint32_t>(y)[x] = v;
            else
                src->row<uint16_t>(y)[x] = uint16_t(v);
        }
    // One entry for each possible 16-bit pixel value. The table is local, so Machine->pens is
    // reset below before it goes away.
    std::vector<pen_t> pens(65536);
    Machine->pens = pens.data();
    for (auto _ : state) {
        copybitmap(scene.screen, src, int(state.range(1)), 0, 0, 0, nullptr, int(state.range(0)), 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * GAME_W * GAME_H);
    Machine->pens = nullptr;
    osd_free_bitmap(src);
}
BENCHMARK(BM_copybitmap)->ArgsProduct({{TRANS_NONE, TRANS_PEN, TRANS_BLEND_RAW}, {0, 1}, {16, 32}});

}  // namespace
