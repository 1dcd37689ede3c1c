// A Neo-Geo machine running the board tests' game headless with sound off
// and no throttling: one second of emulated time (60 frames) per iteration;
// the "realtime_x" counter is emulated seconds per second of real time.
#include <benchmark/benchmark.h>

#include "drivers/neogeo/neogeo_machine.h"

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

}  // namespace
