// The CPS1 board at full speed: the test-ROM kit's demo machine (68000, Z80,
// YM2151 and OKIM6295 at 44.1 kHz, the CPS video drawing every frame) and its
// busiest scene (three full layers scrolling, scroll2 by rows, all 256
// sprites moving) run headless without throttling. The counter
// "x_real_time" is emulated frames per second of host time over the board's 60.
#include <benchmark/benchmark.h>

#include "cps_board_frames.h"
#include "kit/busy_scene_layout.h"
#include "kit/cps1_demo_games.h"

namespace {

// The demo, measured from its phrase on (both chips busy).
void BM_Cps1DemoFrames(benchmark::State &state) { run_cps_board_frames(state, driver_cps1demo, 44100, 70); }
BENCHMARK(BM_Cps1DemoFrames)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The busiest scene, measured once it moves and its note plays.
void BM_Cps1BusyFrames(benchmark::State &state) { run_cps_board_frames(state, driver_cps1busy, 44100, BUSY_PICTURE_FRAME); }
BENCHMARK(BM_Cps1BusyFrames)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
