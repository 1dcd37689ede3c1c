// A Neo-Geo machine running the board tests' game headless with sound off
// and no throttling: one second of emulated time (60 frames) per iteration;
// the "realtime_x" counter is emulated seconds per second of real time.
// And the test-ROM kit's busiest scene on the raster board (380 shrunk
// strips, IRQ2 and a band update on every line, the 68000, the Z80 and the
// YM2610 at 44.1 kHz all working): "x_real_time" is emulated frames per
// second of host time over the board's 60.
#include <benchmark/benchmark.h>

#include "drivers/neogeo/neogeo_machine.h"
#include "kit/neogeo_busy_games.h"

namespace {

void BM_NeoGeoSecond(benchmark::State &state, const BoardSpec *board)
{
    NeoGeoMachine m(*board, 0);
    m.write_set();
    if (!m.start()) {
        state.SkipWithError("the machine did not start");
        return;
    }
    NeoGeoMachine::run_frames(10);
    for (auto _ : state)
        NeoGeoMachine::run_frames(60);
    state.counters["realtime_x"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_NeoGeoSecond, plain, &machine_driver_neogeo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NeoGeoSecond, raster, &machine_driver_raster)->Unit(benchmark::kMillisecond);

void BM_NeoGeoBusiestFrames(benchmark::State &state)
{
    NeoGeoMachine m(driver_neobusy, KIZO_KIT_ROMS, 44100);
    m.depth = 32;  // the raster board's direct colours
    if (!m.start()) {
        state.SkipWithError("the machine did not start");
        return;
    }
    NeoGeoMachine::run_frames(10);  // set up, IRQ2 running, the notes playing
    for (auto _ : state)
        NeoGeoMachine::run_frames(1);
    state.counters["x_real_time"] =
        benchmark::Counter(double(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NeoGeoBusiestFrames)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
