// The vector display redrawing 2,000 vectors a frame on a 640 x 480 screen:
// an unchanged frame (erase and redraw without marking), a frame whose every
// vector moved, the same with anti-aliased beams two pixels wide, and a DVG
// run that builds the list from vector RAM.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "video/avgdvg.h"
#include "video/vector_fixture.h"

namespace {

constexpr int VECTORS = 2000;
constexpr int SIZE = 640;

// Connected lines of 4-40 pixels wandering over the screen, in 16.16 units.
struct Scene {
    std::vector<VectorScreen::Move> moves;
    explicit Scene(unsigned seed)
    {
        std::mt19937 rng(seed);
        int x = SIZE / 2, y = SIZE / 2;
        for (int i = 0; i < VECTORS; i++) {
            x = std::clamp(x + int(rng() % 81) - 40, 0, SIZE - 1);
            y = std::clamp(y + int(rng() % 81) - 40, 0, SIZE - 1);
            moves.push_back({x, y, 0x80c0ff, i % 50 ? 200 : 0});
        }
    }
    void run() const
    {
        vector_clear_list();
        for (const auto &m : moves)
            vector_add_point(m.x << 16, m.y << 16, m.col, m.intensity);
    }
};

void redraw(benchmark::State &state, int antialias, int beam, bool changing)
{
    VectorScreen screen;
    if (!screen.start(32, antialias, beam, 0, SIZE)) {
        state.SkipWithError("vector display did not start");
        return;
    }
    const Scene a(1), b(2);
    a.run();
    screen.update(1);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        (changing && flip ? b : a).run();
        screen.update();
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = vector_state.pixel_count;
    state.SetItemsProcessed(int64_t(state.iterations()) * VECTORS);
}

void BM_VectorRedrawUnchanged(benchmark::State &state) { redraw(state, 0, 0x10000, false); }
void BM_VectorRedrawChanged(benchmark::State &state) { redraw(state, 0, 0x10000, true); }
void BM_VectorRedrawAntialiasedChanged(benchmark::State &state) { redraw(state, 1, 0x20000, true); }

// A DVG list of 2,000 long vectors built from vector RAM and drawn (the
// interpreter alone: the busy timer belongs to the scheduler).
void BM_DvgRunAndRedraw(benchmark::State &state)
{
    VectorScreen screen;
    if (!screen.configure(32, 0, 0x10000, 0, SIZE)) {
        state.SkipWithError("no bitmap");
        return;
    }
    std::vector<uint8_t> ram(0x4000);
    std::mt19937 rng(3);
    const auto put = [&](size_t &at, uint16_t w) {
        ram[at++] = uint8_t(w);
        ram[at++] = uint8_t(w >> 8);
    };
    size_t at = 0;
    put(at, 0xa000 | 320);   // labs (320, 320) at scale 0
    put(at, 320);
    for (int i = 0; i < VECTORS; i++) {
        // vct9: deltas of up to 31 units in both directions.
        const uint16_t dy = uint16_t(rng() % 32 | (rng() & 1 ? 0x400 : 0));
        const uint16_t dx = uint16_t(rng() % 32 | (rng() & 1 ? 0x400 : 0));
        put(at, uint16_t(0x9000 | dy));
        put(at, uint16_t(0xc000 | dx));
    }
    put(at, 0xb000);
    vectorram = ram.data();
    vectorram_size = int32_t(ram.size());
    avg_init_palette(1);
    if (avgdvg_start(VECTOR_ENGINE_DVG)) {
        state.SkipWithError("generator did not start");
        return;
    }
    screen.started = true;
    for (auto _ : state) {
        dvg_build_vector_list();
        screen.update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * VECTORS);
    vectorram = nullptr;
    vectorram_size = 0;
}

BENCHMARK(BM_VectorRedrawUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorRedrawChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorRedrawAntialiasedChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DvgRunAndRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
