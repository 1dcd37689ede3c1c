// The CPS2 board at full speed: the test-ROM kit's CPS2 demo machine (the
// 68000 fetching from its opcode image, the QSound Z80, the CPS video
// drawing both object-RAM banks in turn) run headless with sound off and
// nothing throttling it; and its busiest scene (three full layers scrolling,
// scroll2 by rows, all 1024 object-RAM entries moving with mixed priorities)
// with the QSound Z80 and chip at 44.1 kHz. The counter "x_real_time" is
// emulated frames per second of host time over the board's 59.63.
#include <benchmark/benchmark.h>

#include "cps_board_frames.h"
#include "kit/busy_scene_layout.h"
#include "kit/cps2_demo_games.h"

namespace {

// The demo without sound, measured once its sprites and tone stand.
void BM_Cps2DemoFrames(benchmark::State &state) { run_cps_board_frames(state, driver_cps2demo, 0, 10); }
BENCHMARK(BM_Cps2DemoFrames)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The busiest scene, measured once it moves and its tone plays.
void BM_Cps2BusyFrames(benchmark::State &state) { run_cps_board_frames(state, driver_cps2busy, 44100, BUSY_PICTURE_FRAME); }
BENCHMARK(BM_Cps2BusyFrames)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
