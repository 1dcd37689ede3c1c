// The mixer's hot path: one frame end (streams filled, every channel
// resampled into the rings, the frame clipped and handed on) for boards of
// several streams at the output rate, at other rates unfiltered, and through
// the resampling low-pass.
#include <benchmark/benchmark.h>

#include "base/options.h"
#include "core/driver.h"
#include "core/scheduling/cpuintrf.h"
#include "core/scheduling/timer.h"
#include "osd/headless/null_platform.h"
#include "sound/mixer.h"
#include "sound/sndintrf.h"
#include "sound/streams.h"

namespace {

void saw(int param, int16_t *buffer, int length)
{
    static int16_t phase;
    for (int i = 0; i < length; i++) {
        phase = int16_t(phase + 97 + param);
        buffer[i] = phase;
    }
}

struct BenchSound {
    BenchSound(bool filter, bool stereo)
    {
        null_platform_reset();
        board.frames_per_second = 60.0f;
        board.sound_attributes = stereo ? SOUND_SUPPORTS_STEREO : 0;
        Machine->drv = &board;
        Machine->sample_rate = 44100;
        run_options.use_filter = filter;
        totalcpu = 0;
        timer_init();
        sound_start();
    }
    ~BenchSound()
    {
        sound_stop();
        run_options.use_filter = 0;
        Machine->drv = nullptr;
        Machine->sample_rate = 0;
    }
    BoardSpec board{};
};

// Arguments: streams, their rate, filter on, stereo output.
void BM_FrameEnd(benchmark::State &state)
{
    const int streams = int(state.range(0));
    const int rate = int(state.range(1));
    BenchSound sound(state.range(2) != 0, state.range(3) != 0);
    for (int i = 0; i < streams; i++)
        stream_init("bench", 0x100 * (i % 3) | 50, rate, i, saw);
    for (auto _ : state) {
        sound_update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * mixer_samples_this_frame() * streams);
}

BENCHMARK(BM_FrameEnd)
    ->ArgNames({"streams", "rate", "filter", "stereo"})
    ->Args({1, 44100, 0, 0})
    ->Args({6, 44100, 0, 1})
    ->Args({16, 44100, 0, 1})
    ->Args({6, 55555, 0, 1})
    ->Args({6, 7576, 0, 1})
    ->Args({6, 55555, 1, 1})
    ->Args({6, 7576, 1, 1});

}  // namespace
