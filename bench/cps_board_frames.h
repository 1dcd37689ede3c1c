// One frame a benchmark iteration of a CPS board machine, headless and
// unthrottled: the run is started, taken past its set-up, then frames are
// run while the counter "x_real_time" reports emulated frames per second of
// host time over the board's frame rate.
#pragma once
#include <benchmark/benchmark.h>

#include "drivers/cps1_run.h"

inline void run_cps_board_frames(benchmark::State &state, const GameDriver &game, int sample_rate, int setup_frames)
{
    Cps1Run run(game, sample_rate);
    if (!run.start()) {
        state.SkipWithError(run.failed);
        return;
    }
    run.run_frames(setup_frames);
    for (auto _ : state) {
        if (!run.run_frames(1)) {
            state.SkipWithError("the frame did not end");
            return;
        }
        run.audio.clear();
    }
    state.counters["x_real_time"] = benchmark::Counter(double(state.iterations()) / double(game.drv->frames_per_second),
                                                       benchmark::Counter::kIsRate);
}
