// The CPS2 board at full speed: the test-ROM kit's CPS2 demo machine (the
// 68000 fetching from its opcode image, the QSound Z80, the CPS video
// drawing both object-RAM banks in turn) run headless with sound off and
// nothing throttling it; and its busiest scene (three full layers scrolling,
// scroll2 by rows, all 1024 object-RAM entries moving with mixed priorities)
// with the QSound Z80 and chip at 44.1 kHz. The counter "x_real_time" is
// emulated frames per second of host time over the board's 59.63.
#include <benchmark/benchmark.h>

#include "drivers/cps1_run.h"
#include "kit/busy_scene_layout.h"
#include "kit/cps2_demo_games.h"

namespace {

void BM_Cps2DemoFrames(benchmark::State &state)
{
    Cps1Run run(driver_cps2demo, 0);
    if (!run.start()) {
        state.SkipWithError(run.failed);
        return;
    }
    run.run_frames(10);  // past the set-up: the sprites and the tone stand
    for (auto _ : state) {
        if (!run.run_frames(1)) {
            state.SkipWithError("the frame did not end");
            return;
        }
    }
    state.counters["x_real_time"] = benchmark::Counter(double(state.iterations()) / double(driver_cps2demo.drv->frames_per_second),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Cps2DemoFrames)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Cps2BusyFrames(benchmark::State &state)
{
    Cps1Run run(driver_cps2busy, 44100);
    if (!run.start()) {
        state.SkipWithError(run.failed);
        return;
    }
    run.run_frames(BUSY_PICTURE_FRAME);  // past the set-up: the scene moves, the tone plays
    for (auto _ : state) {
        if (!run.run_frames(1)) {
            state.SkipWithError("the frame did not end");
            return;
        }
        run.audio.clear();
    }
    state.counters["x_real_time"] = benchmark::Counter(double(state.iterations()) / double(driver_cps2busy.drv->frames_per_second),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Cps2BusyFrames)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
