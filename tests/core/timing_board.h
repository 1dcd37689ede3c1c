// A board of scripted test processors for the timer, interrupt-line and
// scheduler tests: the test core in the Z80 and 68000 rows, a BoardSpec built
// per test, and the running-machine record pointed at it.
#pragma once
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/driver.h"
#include "core/scheduling/cpuexec.h"
#include "core/scheduling/timer.h"
#include "support/capture.h"
#include "support/test_cpu.h"

class TimingBoard {
public:
    explicit TimingBoard(bool with_burn = true, int instruction_cycles = 4)
        : z80_(CPU_Z80, with_burn), m68k_(CPU_M68000, with_burn)
    {
        test_cpu_reset_world(instruction_cycles);
        board.frames_per_second = 60.0f;
        board.cpu_slices_per_frame = 1;
        board.screen_width = 384;
        board.screen_height = 256;
        game.name = "timing";
        game.drv = &board;
        scheduler_services = SchedulerServices{};
        cpu_state_tag_hook = nullptr;
        cpu_state_register_hook = nullptr;
        cpu_loadsave_hook = nullptr;
    }

    ~TimingBoard()
    {
        if (started_)
            cpu_exit();
        scheduler_services = SchedulerServices{};
        cpu_state_tag_hook = nullptr;
        cpu_state_register_hook = nullptr;
        cpu_loadsave_hook = nullptr;
        Machine->drv = nullptr;
        Machine->gamedrv = nullptr;
        Machine->sample_rate = 0;
        Machine->visible_area = rectangle{};
    }

    TimingBoard(const TimingBoard &) = delete;
    TimingBoard &operator=(const TimingBoard &) = delete;

    BoardCpu &add_cpu(uint32_t type, int clock, int calls_per_frame = 0, int (*vblank)() = nullptr)
    {
        BoardCpu &c = board.cpu[cpus_++];
        c.cpu_type = type;
        c.cpu_clock = clock;
        c.vblank_interrupts_per_frame = calls_per_frame;
        c.vblank_interrupt = vblank;
        return c;
    }

    // Builds the processors and the timer system (cpu_init).
    void start(int sample_rate = 44100)
    {
        Machine->drv = &board;
        Machine->gamedrv = &game;
        Machine->sample_rate = sample_rate;
        started_ = true;
        ASSERT_EQ(cpu_init(), 0);
    }

    // The processors as after a machine reset, without the scheduler's own timers.
    static void release_all()
    {
        for (int n = 0; n < totalcpu; n++)
            timer_suspendcpu(n, 0, SUSPEND_ANY_REASON);
    }

    // Runs turns of the main loop until the emulated time, and the local
    // time of every processor that may run, reach t.
    static void run_until(double t)
    {
        for (;;) {
            bool behind = timer_get_time() < t;
            for (int n = 0; n < totalcpu; n++)
                behind = behind || (!timer_cpu(n)->suspended && timer_cpu(n)->time < t);
            if (!behind)
                break;
            scheduler_turn();
        }
    }

    BoardSpec board{};
    GameDriver game{};
    ErrorLogCapture log;

private:
    ScopedTestCpu z80_, m68k_;
    int cpus_ = 0;
    bool started_ = false;
};

// Registers of the test core's live state of processor n, read under a context switch.
inline TestCpuState test_cpu_state_of(int cpunum)
{
    cpuintrf_push_context(cpunum);
    TestCpuState s = test_cpu_live();
    cpuintrf_pop_context();
    return s;
}
