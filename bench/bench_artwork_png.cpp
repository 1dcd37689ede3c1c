// Per-frame artwork composition over a game screen, and a snapshot written
// and read back as PNG.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "base/fileio.h"
#include "base/png.h"
#include "core/driver.h"
#include "core/palette.h"
#include "core/png_bitmap.h"
#include "frontend/artwork.h"
#include "osd/osdepend.h"

namespace {

// Both benchmarks' item counts come from this size: 384 x 224 is 86,016 pixels an iteration.
constexpr int W = 384, H = 224;

BoardSpec board{};
GameDriver game{};

// Rebuilds the shared Machine state at the start of each benchmark, so none depends on which ran
// before. The old screen goes back before the new one replaces its pointer. Pixels are written as
// 16-bit words, so the depth has to be one with 16-bit rows; the callers pass 15.
void machine(int depth)
{
    game.name = "bench";
    game.description = "Bench";
    game.manufacturer = "KIZO";
    game.drv = &board;
    board.total_colors = 32768;
    Machine->gamedrv = &game;
    Machine->drv = &board;
    Machine->color_depth = depth;
    Machine->orientation = 0;
    osd_free_bitmap(Machine->scrbitmap);
    Machine->scrbitmap = osd_alloc_bitmap(W, H, depth);
    // An xorshift generator must start from a non-zero value, since zero would stay zero. The
    // fixed seed gives the same picture in every run; the first step turns 1 into 0x42021, so the
    // top left pixel is 0x2021.
    uint32_t noise = 1;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
            // The left half is noise and the right half a smooth diagonal ramp (at most 383 + 223
            // = 606), so the PNG code meets both data that hardly compresses and data that does.
            Machine->scrbitmap->row<uint16_t>(y)[x] = uint16_t(x < W / 2 ? noise & 0x7fff : (x + y) & 0x7fff);
        }
    // Five bits for each component, red on top, which matches the 0x7fff mask on the pixels above.
    direct_rgb_components[0] = 0x7c00;
    direct_rgb_components[1] = 0x03e0;
    direct_rgb_components[2] = 0x001f;
}

// A 15-bit screen under an overlay of two mixed filters and a circle.
void BM_overlay_draw(benchmark::State &state)
{
    machine(15);
    // The first two entries share the columns from W / 3 = 128 to W / 2 = 192, which is where
    // their filters mix. The entry starting with -1 ends the list.
    const OverlayElement elements[] = {
        {0, W / 2, 0, H - 1, 255, 32, 32, 160},
        {W / 3, W - 1, 0, H - 1, 32, 255, 32, 160},
        {W / 2, 60, H / 2, OVERLAY_BLENDED_CIRCLE, 32, 32, 255, 200},
        {-1, 0, 0, 0, 0, 0, 0, 0},
    };
    overlay_create(elements, 0);
    for (auto _ : state) {
        artwork_draw(artwork_real_scrbitmap, Machine->scrbitmap);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
    artwork_kill();
}
BENCHMARK(BM_overlay_draw);

// The snapshot of a 15-bit screen (an RGB image) into a temporary file.
void BM_png_write_bitmap(benchmark::State &state)
{
    machine(15);
    FakeFileHandle h{};
    h.type = PLAIN_FILE;
    h.file = std::tmpfile();
    for (auto _ : state) {
        // Each snapshot overwrites the one before, so the file does not grow with the number of
        // iterations.
        std::rewind(h.file);
        benchmark::DoNotOptimize(png_write_bitmap(&h, Machine->scrbitmap));
    }
    state.SetItemsProcessed(state.iterations() * W * H);
    std::fclose(h.file);
}
BENCHMARK(BM_png_write_bitmap)->Unit(benchmark::kMillisecond);

// The same snapshot read back from memory.
void BM_png_read_file(benchmark::State &state)
{
    machine(15);
    FakeFileHandle out{};
    out.type = PLAIN_FILE;
    out.file = std::tmpfile();
    png_write_bitmap(&out, Machine->scrbitmap);
    // The position right after writing is the length of the PNG, as the file began empty; it has
    // to be taken before the rewind.
    std::vector<uint8_t> bytes(size_t(std::ftell(out.file)));
    std::rewind(out.file);
    if (std::fread(bytes.data(), 1, bytes.size(), out.file) != bytes.size())
        state.SkipWithError("short read");
    std::fclose(out.file);
    for (auto _ : state) {
        // A new zeroed handle for each pass starts reading at the first byte again.
        FakeFileHandle in{};
        in.type = RAM_FILE;
        in.data = bytes;
        in.length = int(bytes.size());
        PngInfo info{};
        benchmark::DoNotOptimize(png_read_file(&in, &info));
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_png_read_file)->Unit(benchmark::kMillisecond);

}  // namespace
