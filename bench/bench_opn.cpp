// The OPN FM engine (four channels, as the YM2610 computes them), the
// AY-3-8910 (three channels) and the whole YM2610 (four FM channels, six
// ADPCM-A, delta-T and the SSG) generating 44.1 kHz output; the counter
// "realtime" is how many times faster than real time they run.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/scheduling/cpuintrf.h"
#include "core/driver.h"
#include "core/scheduling/timer.h"
#include "base/options.h"
#include "osd/headless/null_platform.h"
#include "core/memory/memregion.h"
#include "core/state.h"
#include "sound/ay8910.h"
#include "sound/mixer.h"
#include "sound/ym2610.h"
#include "sound/ym2610intf.h"
#include "sound/opn_test_chip.h"
#include "sound/sndintrf.h"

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

void BM_Ay8910ThreeChannels(benchmark::State &state)
{
    null_platform_reset();
    BoardSpec board{};
    board.frames_per_second = 60.0f;
    Machine->drv = &board;
    Machine->sample_rate = RATE;
    totalcpu = 0;
    timer_init();
    AY8910Interface rec{};
    rec.num = 1;
    rec.clock = 2000000;
    rec.ssg_mixing_level[0] = 100;
    board.sound[0] = BoardSound{SOUND_AY8910, &rec};
    sound_start();
    sound_reset();
    const int noise = int(state.range(0));
    const int regs[][2] = {{0, 0x1C}, {1, 0x01}, {2, 0xD5}, {3, 0x00}, {4, 0x77}, {5, 0x02},
                           {6, 0x0F}, {7, noise ? 0x30 : 0x38}, {8, 0x0F}, {9, 0x0C}, {10, 0x10},
                           {11, 0x00}, {12, 0x04}, {13, 0x0E}};
    for (auto &rv : regs) {
        AY8910_write(0, 0, rv[0]);
        AY8910_write(0, 1, rv[1]);
    }
    std::vector<int16_t> a(BLOCK), b(BLOCK), c(BLOCK);
    int16_t *bufs[3] = {a.data(), b.data(), c.data()};
    for (auto _ : state) {
        AY8910_update(0, bufs, BLOCK);
        benchmark::DoNotOptimize(a.data());
    }
    report(state);
    sound_stop();
    Machine->drv = nullptr;
    Machine->sample_rate = 0;
}
BENCHMARK(BM_Ay8910ThreeChannels)->Arg(0)->Arg(1);

void BM_Ym2610WholeChip(benchmark::State &state)
{
    state_save_reset();  // each run registers the chip's state anew
    null_platform_reset();
    BoardSpec board{};
    board.frames_per_second = 60.0f;
    Machine->drv = &board;
    Machine->sample_rate = RATE;
    totalcpu = 0;
    timer_init();
    for (int region : {REGION_SOUND1, REGION_SOUND2}) {
        new_memory_region(region, 0x10000, 0);
        uint32_t x = 1;
        for (uint32_t i = 0; i < 0x10000; i++)
            memory_region(region)[i] = uint8_t((x = x * 1103515245u + 12345u) >> 24);
    }
    YM2610Interface rec{};
    rec.ssg.num = 1;
    rec.ssg.clock = 8000000;
    rec.ssg.ssg_mixing_level[0] = 25;
    rec.adpcma_region[0] = REGION_SOUND1;
    rec.deltat_region[0] = REGION_SOUND2;
    rec.fm_mixing_level[0] = (100 | MIXER_PAN_LEFT << 8) | (100 | MIXER_PAN_RIGHT << 8) << 16;
    board.sound[0] = BoardSound{SOUND_YM2610, &rec};
    sound_start();
    sound_reset();
    auto w = [](int bank, int r, int v) {
        YM2610_write(0, 2 * bank, r);
        YM2610_write(0, 2 * bank + 1, v);
    };
    w(0, 0x22, 0x0B);
    for (int bank = 0; bank < 2; bank++)
        for (int ch = 1; ch < 3; ch++) {
            for (int op = 0; op < 16; op += 4) {
                w(bank, 0x30 + op + ch, 0x11 + op / 4);
                w(bank, 0x40 + op + ch, op == 12 ? 0x04 : 0x20);
                w(bank, 0x50 + op + ch, 0x1F);
                w(bank, 0x60 + op + ch, 0x82);
                w(bank, 0x80 + op + ch, 0x4F);
            }
            w(bank, 0xB0 + ch, 0x20 | (bank * 4 + ch));
            w(bank, 0xB4 + ch, 0xF3);
            w(bank, 0xA4 + ch, 0x20 + ch);
            w(bank, 0xA0 + ch, 0x40 + 0x30 * bank);
        }
    for (int v : {0xF1, 0xF2, 0xF5, 0xF6})
        w(0, 0x28, v);
    w(1, 0x01, 0x3F);
    for (int c = 0; c < 6; c++) {
        w(1, 0x08 + c, 0xDF);
        w(1, 0x10 + c, c * 0x10);
        w(1, 0x20 + c, c * 0x10 + 0x7F);
    }
    w(1, 0x00, 0x3F);
    for (auto [r, v] : {std::pair{0x11, 0xC0}, {0x14, 0xFF}, {0x1A, 0x60}, {0x1B, 0xC0}, {0x10, 0x90},
                        {0x00, 0x1C}, {0x01, 0x01}, {0x02, 0xD5}, {0x04, 0x77}, {0x07, 0x38}, {0x08, 0x0C},
                        {0x09, 0x0C}, {0x0A, 0x0C}})
        w(0, r, v);
    std::vector<int16_t> l(BLOCK), r(BLOCK), a(BLOCK), b(BLOCK), c(BLOCK);
    int16_t *fm[2] = {l.data(), r.data()};
    int16_t *ssg[3] = {a.data(), b.data(), c.data()};
    for (auto _ : state) {
        YM2610_update_one(0, fm, BLOCK);
        AY8910_update(ym2610_chips[0].ssg, ssg, BLOCK);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(a.data());
        // The ADPCM-A samples last a few seconds each: keep all six playing.
        if (!ym2610_chips[0].adpcma[0].flag)
            w(1, 0x00, 0x3F);
    }
    if (!ym2610_chips[0].deltat.portstate)
        state.SkipWithError("delta-T stopped");
    report(state);
    sound_stop();
    free_memory_region(REGION_SOUND1);
    free_memory_region(REGION_SOUND2);
    Machine->drv = nullptr;
    Machine->sample_rate = 0;
}
BENCHMARK(BM_Ym2610WholeChip);

}  // namespace
