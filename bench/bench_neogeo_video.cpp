// The Neo-Geo renderer's worst cases: 384 sprites of 32 tiles over the whole
// frame, and the same frame drawn line by line as a raster board's band
// updates do when IRQ2 fires on every line, with the sprite words a raster
// game writes between the bands.
#include <benchmark/benchmark.h>

#include <random>

#include "video/neogeo_fixture.h"

namespace {

constexpr uint32_t TILES = 4096;

struct BusyFrame : NeoGeoVideo {
    explicit BusyFrame(int depth)
    {
        if (!start(depth, TILES))
            return;
        std::mt19937 rng(5);
        uint8_t *rom = memory_region(REGION_GFX2);
        for (uint32_t i = 0; i < TILES * 128; i++)
            rom[i] = uint8_t(rng());
        for (int i = 0; i < 4096; i++)
            color(i, uint16_t(rng()));
        // 384 strips of 32 full-size tiles, side by side and wrapping round
        // the screen, every third one shrunk.
        for (int s = 0; s < NEOGEO_SPRITES; s++) {
            const bool shrunk = s % 3 == 0;
            sprite(s, (s * 13) % 336 - 16, 16, 32, shrunk ? 9 : 15, shrunk ? 0xa0 : 0xff);
            for (int r = 0; r < 32; r++)
                tile(s, r, rng() % TILES, int(rng() & 0xff), int(rng() & 3));
        }
        ok = true;
    }
    bool ok = false;
};

void whole_frame() { neogeo_render(Machine->scrbitmap, Machine->visible_area); }

// IRQ2 on every line: one band per raster line, and after each the
// interrupt's writes: two strips moved sideways, one strip's shrink.
void line_by_line()
{
    for (int line = 0; line < 262; line++) {
        neogeo_vh_update_partial(Machine->scrbitmap, line - 22);
        neogeo_vidram[0x8400 + (line * 7) % NEOGEO_SPRITES] = uint16_t(((line * 5) % 336) << 7);
        neogeo_vidram[0x8400 + (line * 11 + 3) % NEOGEO_SPRITES] = uint16_t(((line * 3) % 336) << 7);
        const int s = (line * 13 + 1) % NEOGEO_SPRITES;
        neogeo_vidram[0x8000 + s] = uint16_t((neogeo_vidram[0x8000 + s] & 0xff00) | (0x80 + line % 0x7f));
    }
}

// The busy frame on a screen of the depth in range(0), drawn by draw.
void BM_NeoGeoFrame(benchmark::State &state, void (*draw)())
{
    BusyFrame f(int(state.range(0)));
    if (!f.ok) {
        state.SkipWithError("the video did not start");
        return;
    }
    for (auto _ : state)
        draw();
}
BENCHMARK_CAPTURE(BM_NeoGeoFrame, whole, whole_frame)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NeoGeoFrame, line_by_line, line_by_line)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
