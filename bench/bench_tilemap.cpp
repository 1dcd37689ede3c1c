// Tilemap drawing, the per-frame hot path of every board: a 512 x 512 layer of
// 8 x 8 tiles drawn into a 384 x 224 screen by type, depth and scroll kind,
// and the rendering of a whole layer after a state load.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/state.h"
#include "graphics/drawgfx.h"
#include "graphics/tilemap.h"
#include "osd/osdepend.h"

namespace {

constexpr int GAME_W = 384, GAME_H = 224, TILE = 8, COLS = 64, ROWS = 64;

struct Layer {
    std::vector<uint8_t> data;   // 64 elements of 8 x 8 pens
    std::vector<uint16_t> codes; // element per memory offset
    std::vector<pen_t> colours = std::vector<pen_t>(4096);
    osd_bitmap *screen = nullptr;
    tilemap *tm = nullptr;

    static Layer *current;
    static void info(uint32_t offset)
    {
        const uint16_t code = current->codes[offset];
        tile_info.pen_data = current->data.data() + (code & 63) * TILE * TILE;
        tile_info.pal_data = current->colours.data() + (code >> 6) * 16;
        tile_info.flags = code & 3;
    }

    // Half the elements are solid, half mixed with pen 0, as real layers are.
    Layer(int depth, int type)
    {
        current = this;
        std::mt19937 rng(7);
        data.resize(64 * TILE * TILE);
        for (int e = 0; e < 64; e++)
            for (int i = 0; i < TILE * TILE; i++)
                data[size_t(e) * TILE * TILE + i] = e < 32 ? uint8_t(1 + e % 15) : uint8_t(rng() % 3 ? rng() % 16 : 0);
        codes.resize(COLS * ROWS);
        for (auto &c : codes)
            c = uint16_t(rng() % (64 * 32));
        for (size_t i = 0; i < colours.size(); i++)
            colours[i] = pen_t(i * 0x010203u);
        Machine->orientation = 0;
        Machine->color_depth = depth;
        Machine->drv = nullptr;
        Machine->game_colortable = nullptr;
        Machine->remapped_colortable = colours.data();
        screen = osd_alloc_bitmap(GAME_W, GAME_H, depth);
        Machine->scrbitmap = screen;
        Machine->visible_area = {0, GAME_W - 1, 0, GAME_H - 1};
        state_save_reset();
        tilemap_init();
        tm = tilemap_create(info, tilemap_scan_rows, type, TILE, TILE, COLS, ROWS);
        tilemap_set_transparent_pen(tm, 0);
        tilemap_get_pixmap(tm);
    }
    ~Layer()
    {
        tilemap_close();
        state_save_reset();
        Machine->scrbitmap = nullptr;
        osd_free_bitmap(screen);
    }
};
Layer *Layer::current = nullptr;

// Args: depth, tilemap type.
void BM_tilemap_draw(benchmark::State &state)
{
    Layer layer(int(state.range(0)), int(state.range(1)));
    int frame = 0;
    for (auto _ : state) {
        tilemap_set_scrollx(layer.tm, 0, frame * 3);
        tilemap_set_scrolly(layer.tm, 0, frame);
        tilemap_draw(layer.screen, layer.tm, 0, 1);
        frame++;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * GAME_W * GAME_H);
}
BENCHMARK(BM_tilemap_draw)
    ->Args({16, TILEMAP_OPAQUE})
    ->Args({16, TILEMAP_TRANSPARENT})
    ->Args({15, TILEMAP_TRANSPARENT})
    ->Args({32, TILEMAP_TRANSPARENT});

// A raster effect: every screen line scrolled on its own.
void BM_tilemap_draw_rowscroll(benchmark::State &state)
{
    Layer layer(16, TILEMAP_TRANSPARENT);
    tilemap_set_scroll_rows(layer.tm, ROWS * TILE);
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < ROWS * TILE; i++)
            tilemap_set_scrollx(layer.tm, i, frame + (i % 32));
        tilemap_draw(layer.screen, layer.tm, 0, 1);
        frame++;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * GAME_W * GAME_H);
}
BENCHMARK(BM_tilemap_draw_rowscroll);

// Every tile rendered again, as after a state load.
void BM_tilemap_render_all(benchmark::State &state)
{
    Layer layer(16, TILEMAP_TRANSPARENT);
    for (auto _ : state) {
        tilemap_mark_all_tiles_dirty(layer.tm);
        benchmark::DoNotOptimize(tilemap_get_pixmap(layer.tm));
    }
    state.SetItemsProcessed(state.iterations() * COLS * ROWS);
}
BENCHMARK(BM_tilemap_render_all);

}  // namespace
