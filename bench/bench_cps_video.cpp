// The CPS video's per-frame work and its start-up conversion: a CPS-like
// frame (three tilemaps, row scroll on scroll2, a full sprite list) into the
// 512 x 256 16-bit screen, for CPS1 (256 sprites) and CPS2 (1,024 sprites),
// and the conversion of a 32 MB graphics ROM for each board.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "video/cps_board.h"

namespace {

constexpr uint32_t GFX_BYTES = 8u << 20;

// The test machine with graphics shaped like real art and a busy screen.
struct BenchBoard : CpsBoard {
    explicit BenchBoard(int version)
    {
        prepare(version == 1 ? "wof" : "sfa", false, GFX_BYTES);
        // Each 16 x 16 element a blob of opaque pens in runs with a
        // transparent (pen 15) surround; the tile sets see parts of the same bytes.
        std::mt19937 rng(11);
        for (uint32_t e = 0; e < GFX_BYTES / 128; e++) {
            const int r2 = 16 + int(rng() % 48), shade = int(rng() % 8);
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 16; x++) {
                    const int d2 = (2 * x - 15) * (2 * x - 15) / 4 + (2 * y - 15) * (2 * y - 15) / 4;
                    paint(1, e, x, y, d2 < r2 ? (shade + (x + y) / 4) % 15 : 15);
                }
        }
        start(version);

        // Tile words everywhere, palette words, a saw-tooth row scroll.
        for (uint32_t w = 0; w < 0xc000 / 2; w += 2) {
            gfxram[w] = uint16_t(rng());
            gfxram[w + 1] = uint16_t(rng() & 0x1ff);
        }
        for (uint32_t i = 0; i < 4096; i++)
            gfxram[0xc000 / 2 + i] = uint16_t(rng());
        for (uint32_t i = 0; i < 1024; i++)
            gfxram[0x10000 / 2 + i] = uint16_t((i / 4) % 32);
        // A full list of one-tile sprites spread over the screen.
        uint16_t *list = version == 1 ? &gfxram[0x20000 / 2] : objram1.data();
        const int sprites = version == 1 ? 256 : 1024;
        for (int s = 0; s < sprites; s++) {
            list[4 * s] = uint16_t(64 + rng() % 384) | uint16_t(version == 2 ? (rng() % 8) << 13 : 0);
            list[4 * s + 1] = uint16_t(16 + rng() % 224);
            list[4 * s + 2] = uint16_t(rng() & 0x3fff);
            list[4 * s + 3] = uint16_t(rng() & 0x1f);
        }
        reg(0x22) = 1;  // row scroll
        reg(0x66) = 0x0e | (3 << 6) | (2 << 8) | (0 << 10) | (1 << 12);
        output2[2] = 0x0123;
        output2[4] = 0x40;
        cps1_vh_eof();
    }
};

// One frame as a game runs it: the layers scroll, a few tiles and colours
// change, the frame is drawn and ends.
void run_frames(benchmark::State &state, int version)
{
    BenchBoard b(version);
    int frame = 0;
    for (auto _ : state) {
        frame++;
        b.output[0x0c / 2] = uint16_t(frame);
        b.output[0x10 / 2] = uint16_t(frame * 2);
        b.output[0x14 / 2] = uint16_t(frame / 2);
        for (int i = 0; i < 32; i++)
            cps1_gfxram_w(offs_t((frame * 97 + i * 131) % 0x6000), uint16_t(frame + i), 0);
        b.gfxram[0xc000 / 2 + (frame & 0xfff)] ^= 0x0111;
        b.frame();
        benchmark::ClobberMemory();
    }
}

void BM_Cps1Frame(benchmark::State &state) { run_frames(state, 1); }
void BM_Cps2Frame(benchmark::State &state) { run_frames(state, 2); }
BENCHMARK(BM_Cps1Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cps2Frame)->Unit(benchmark::kMicrosecond);

// 32 MB of graphics ROM converted in place; the data is restored outside the timing.
void convert(benchmark::State &state, void (*decode)())
{
    constexpr uint32_t bytes = 32u << 20;
    new_memory_region(REGION_GFX1, bytes, 0);
    uint8_t *gfx = memory_region(REGION_GFX1);
    std::vector<uint8_t> rom(bytes);
    std::mt19937 rng(5);
    for (auto &v : rom)
        v = uint8_t(rng());
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(rom.begin(), rom.end(), gfx);
        state.ResumeTiming();
        decode();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    free_memory_region(REGION_GFX1);
}

void BM_Cps1GfxDecode32MB(benchmark::State &state) { convert(state, cps1_gfx_decode); }
void BM_Cps2GfxDecode32MB(benchmark::State &state) { convert(state, cps2_gfx_decode); }
BENCHMARK(BM_Cps1GfxDecode32MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cps2GfxDecode32MB)->Unit(benchmark::kMillisecond);

}  // namespace
