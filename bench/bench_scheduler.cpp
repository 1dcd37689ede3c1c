// The scheduler's hot path: picking the next processor, running its slice and
// accounting it, with timers firing in between. Two scripted test processors
// whose pseudo-instructions are as long as a slice, so the figure is the
// scheduler's own cost per turn.
#include <benchmark/benchmark.h>

#include "core/driver.h"
#include "core/scheduling/cpuexec.h"
#include "core/scheduling/irq.h"
#include "core/scheduling/timer.h"
#include "support/test_cpu.h"

namespace {

void count_fire(int32_t) { benchmark::ClobberMemory(); }

struct BenchBoard {
    BenchBoard(int main_calls, int instruction_cycles)
    {
        test_cpu_reset_world(instruction_cycles);
        board.frames_per_second = 60.0f;
        board.cpu_slices_per_frame = 1;
        board.screen_height = 264;
        board.cpu[0].cpu_type = CPU_M68000;
        board.cpu[0].cpu_clock = 12000000;
        board.cpu[0].vblank_interrupts_per_frame = main_calls;
        board.cpu[0].vblank_interrupt = ignore_interrupt;
        board.cpu[1].cpu_type = CPU_Z80;
        board.cpu[1].cpu_clock = 4000000;
        Machine->drv = &board;
        Machine->sample_rate = 44100;
        cpu_init();
    }
    ~BenchBoard()
    {
        cpu_exit();
        Machine->drv = nullptr;
    }
    ScopedTestCpu z80{CPU_Z80}, m68k{CPU_M68000};
    BoardSpec board{};
};

// Turns of the main loop over two processors and four periodic timers.
void BM_SchedulerTurn(benchmark::State &state)
{
    BenchBoard b(0, 1000);
    for (int n = 0; n < totalcpu; n++)
        timer_suspendcpu(n, 0, SUSPEND_ANY_REASON);
    timer_pulse(1.0 / 10000, 0, count_fire);
    timer_pulse(1.0 / 7000, 1, count_fire);
    timer_pulse(1.0 / 3000, 2, count_fire);
    timer_pulse(1.0 / 60, 3, count_fire);
    int turns = 0;
    for (auto _ : state) {
        scheduler_turn();
        if (++turns == 4096) {
            test_cpu_world.execute_log.clear();
            turns = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SchedulerTurn);

// A Neo-Geo-like frame: 262 vblank interrupt calls, interleave, vblank end.
void BM_NeoGeoFrame(benchmark::State &state)
{
    BenchBoard b(262, 1000);
    scheduler_reset();
    int64_t turns = 0;
    for (auto _ : state) {
        const int frame = cpu_getcurrentframe();
        while (cpu_getcurrentframe() == frame) {
            scheduler_turn();
            turns++;
        }
        test_cpu_world.execute_log.clear();
    }
    state.counters["turns_per_frame"] = benchmark::Counter(double(turns) / double(state.iterations()));
}
BENCHMARK(BM_NeoGeoFrame);

}  // namespace
