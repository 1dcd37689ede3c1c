// The CPS1 board at full speed: the test-ROM kit's demo machine (68000, Z80,
// YM2151 and OKIM6295 at 44.1 kHz, the CPS video drawing every frame) and its
// busiest scene (three full layers scrolling, scroll2 by rows, all 256
// sprites moving) run headless without throttling. The counter
// "x_real_time" is emulated frames per second of host time over the board's 60.
#include <benchmark/benchmark.h>

#include "drivers/cps1_run.h"
#include "kit/busy_scene_layout.h"
#include "kit/cps1_demo_games.h"

namespace {

void BM_Cps1DemoFrames(benchmark::State &state)
{
    Cps1Run run(driver_cps1demo, 44100);
    if (!run.start()) {
        state.SkipWithError(run.failed);
        return;
    }
    run.run_frames(70);  // past the note into the phrase: both chips busy
    for (auto _ : state) {
        if (!run.run_frames(1)) {
            state.SkipWithError("the frame did not end");
            return;
        }
        run.audio.clear();
    }
    state.counters["x_real_time"] =
        benchmark::Counter(double(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Cps1DemoFrames)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Cps1BusyFrames(benchmark::State &state)
{
    Cps1Run run(driver_cps1busy, 44100);
    if (!run.start()) {
        state.SkipWithError(run.failed);
        return;
    }
    run.run_frames(BUSY_PICTURE_FRAME);  // past the set-up: the scene moves, the note plays
    for (auto _ : state) {
        if (!run.run_frames(1)) {
            state.SkipWithError("the frame did not end");
            return;
        }
        run.audio.clear();
    }
    state.counters["x_real_time"] =
        benchmark::Counter(double(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Cps1BusyFrames)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
