// The OPN FM engine (four channels, as the YM2610 computes them), the
// AY-3-8910 (three channels) and the whole YM2610 (four FM channels, six
// ADPCM-A, delta-T and the SSG) generating 44.1 kHz output; the counter
// "realtime" is how many times faster than real time they run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "chipplay/chipplay.h"
#include "core/driver.h"
#include "core/scheduling/cpuintrf.h"
#include "core/scheduling/timer.h"
#include "core/state.h"
#include "osd/headless/null_platform.h"
#include "sound/ay8910.h"
#include "sound/opn_test_chip.h"
#include "sound/sndintrf.h"
#include "sound/ym2610.h"

namespace {

constexpr int RATE = 44100;
constexpr int BLOCK = 735;  // one frame at 60 Hz

void report(benchmark::State &state)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * BLOCK);
    state.counters["realtime"] = benchmark::Counter(double(state.iterations()) * BLOCK / RATE,
                                                    benchmark::Counter::kIsRate);
}

void BM_OpnFourChannels(benchmark::State &state)
{
    OpnTestChip c(8000000, RATE);
    const bool lfo = state.range(0) != 0;
    int key = 0;
    for (int ch : {0, 1, 2, 0x100, 0x101, 0x102}) {
        for (int op = 0; op < 16; op += 4) {
            c.reg(0x30 + ch + op, 0x12);
            c.reg(0x40 + ch + op, 0x10 + op);
            c.reg(0x50 + ch + op, 0x1F);
            c.reg(0x60 + ch + op, lfo ? 0x85 : 0x05);
            c.reg(0x70 + ch + op, 0x02);
            c.reg(0x80 + ch + op, 0x24);
        }
        c.reg(0xA4 + ch, 0x22);
        c.reg(0xA0 + ch, 0x6A + key * 7);
        c.reg(0xB0 + ch, 0x30 | (key % 8));
        c.reg(0xB4 + ch, lfo ? 0xF7 : 0xC0);
        key++;
    }
    if (lfo)
        c.reg(0x22, 0x0B);
    for (int v : {0xF1, 0xF2, 0xF5, 0xF6})
        c.reg(0x28, v);
    std::vector<int16_t> l(BLOCK), r(BLOCK);
    for (auto _ : state) {
        c.render(l.data(), r.data(), BLOCK);
        benchmark::DoNotOptimize(l.data());
    }
    report(state);
}
BENCHMARK(BM_OpnFourChannels)->Arg(0)->Arg(1);

// A board of one sound chip, built by the chip's chipplay row, with the
// row's bench script written to its ports.
struct ChipBench {
    explicit ChipBench(const char *name) : row(chipplay_find(name))
    {
        state_save_reset();  // each run registers the chip's state anew
        null_platform_reset();
        board.frames_per_second = 60.0f;
        Machine->drv = &board;
        Machine->sample_rate = RATE;
        totalcpu = 0;
        timer_init();
        ChipplaySetup setup;
        setup.clock = row->default_clock;
        setup.rate = RATE;
        row->build(setup, board.sound[0]);
        sound_start();
        sound_reset();
        std::vector<ChipplayStep> steps;
        std::string error;
        chipplay_parse_script(row->bench_script, steps, error);
        for (const ChipplayStep &st : steps)
            if (!st.wait)
                row->ports[st.port](0, data8_t(st.value));
    }
    ~ChipBench()
    {
        sound_stop();
        if (row->release)
            row->release();
        Machine->drv = nullptr;
        Machine->sample_rate = 0;
    }
    const ChipplayChip *row;
    BoardSpec board{};
};

void BM_Ay8910ThreeChannels(benchmark::State &state)
{
    ChipBench bench("ay8910");
    if (state.range(0) == 0) {  // tones only
        AY8910_write(0, 0, 7);
        AY8910_write(0, 1, 0x38);
    }
    std::vector<int16_t> a(BLOCK), b(BLOCK), c(BLOCK);
    int16_t *bufs[3] = {a.data(), b.data(), c.data()};
    for (auto _ : state) {
        AY8910_update(0, bufs, BLOCK);
        benchmark::DoNotOptimize(a.data());
    }
    report(state);
}
BENCHMARK(BM_Ay8910ThreeChannels)->Arg(0)->Arg(1);

void BM_Ym2610WholeChip(benchmark::State &state)
{
    ChipBench bench("ym2610");
    std::vector<int16_t> l(BLOCK), r(BLOCK), a(BLOCK), b(BLOCK), c(BLOCK);
    int16_t *fm[2] = {l.data(), r.data()};
    int16_t *ssg[3] = {a.data(), b.data(), c.data()};
    for (auto _ : state) {
        YM2610_update_one(0, fm, BLOCK);
        AY8910_update(ym2610_chips[0].ssg, ssg, BLOCK);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(a.data());
        // The ADPCM-A samples last a few seconds each: keep all six playing.
        if (!ym2610_chips[0].adpcma[0].flag) {
            YM2610_write(0, 2, 0x00);
            YM2610_write(0, 3, 0x3F);
        }
    }
    if (!ym2610_chips[0].deltat.portstate)
        state.SkipWithError("delta-T stopped");
    report(state);
}
BENCHMARK(BM_Ym2610WholeChip);

}  // namespace
