// The YM2151 with all eight channels keyed (every algorithm, feedback, the
// LFO on pitch and level): the core's sample loop on its own, and the whole
// path of chipplay (interface, stream, mixer, scheduler). The "realtime"
// counter is emulated seconds per second of run time at 44.1 kHz.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "chipplay/chipplay.h"
#include "core/state.h"
#include "sound/ym2151.h"

namespace {

constexpr int RATE = 44100;

const ChipplayChip &ym2151_row()
{
    const ChipplayChip *row = chipplay_find("ym2151");
    if (!row)
        std::abort();
    return *row;
}

std::vector<ChipplayStep> busy_steps()
{
    std::vector<ChipplayStep> steps;
    std::string error;
    if (!chipplay_parse_script(ym2151_row().bench_script, steps, error))
        std::abort();
    return steps;
}

// The bench script's register writes applied to the core directly.
void apply(const std::vector<ChipplayStep> &steps)
{
    int selected = 0;
    for (const ChipplayStep &s : steps) {
        if (s.wait)
            continue;
        if (s.port == 0)
            selected = s.value;
        else
            YM2151_write_reg(0, selected, s.value);
    }
}

void BM_YM2151Core(benchmark::State &state)
{
    state_save_reset();
    YM2151_init(1, 3579545, RATE);
    apply(busy_steps());
    int16_t left[735], right[735];
    int16_t *buffers[2] = {left, right};
    for (auto _ : state) {
        YM2151_update_one(0, buffers, 735);  // one frame at 60 Hz
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(right);
    }
    YM2151_shutdown();
    state_save_reset();
    state.SetItemsProcessed(state.iterations() * 735);
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * 735 / RATE, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_YM2151Core);

// Ten emulated seconds through the player, as chipplay --bench runs them.
void BM_YM2151Chipplay(benchmark::State &state)
{
    const std::vector<ChipplayStep> steps = busy_steps();
    ChipplaySetup setup;
    setup.clock = ym2151_row().default_clock;
    setup.rate = RATE;
    for (auto _ : state) {
        ChipplayOutput out;
        std::string error;
        if (!chipplay_render(ym2151_row(), setup, steps, 10.0, out, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.samples.data());
    }
    state.counters["realtime"] = benchmark::Counter(double(state.iterations()) * 10.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_YM2151Chipplay)->Unit(benchmark::kMillisecond);

}  // namespace
