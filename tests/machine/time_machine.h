// A machine without processors for the device tests: a board record, the
// timer system, and emulated time moved on by firing the due timers.
#pragma once
#include <gtest/gtest.h>

#include "core/driver.h"
#include "core/scheduling/cpuintrf.h"
#include "core/scheduling/timer.h"
#include "support/capture.h"

class TimeMachine {
public:
    explicit TimeMachine(int first_cpu_clock = 0)
    {
        board.frames_per_second = 60.0f;
        board.cpu_slices_per_frame = 1;
        board.cpu[0].cpu_clock = first_cpu_clock;
        game.name = "devices";
        game.drv = &board;
        Machine->drv = &board;
        Machine->gamedrv = &game;
        totalcpu = 0;
        timer_init();
    }
    ~TimeMachine()
    {
        Machine->drv = nullptr;
        Machine->gamedrv = nullptr;
    }
    TimeMachine(const TimeMachine &) = delete;
    TimeMachine &operator=(const TimeMachine &) = delete;

    // Moves emulated time on by the given seconds, firing every timer due.
    static void advance(double seconds)
    {
        static bool reached;
        reached = false;
        timer_set(seconds, 0, [](int32_t) { reached = true; });
        for (int guard = 0; !reached && guard < 100000; guard++) {
            int cpu, cycles;
            scheduler_pick_slice(&cpu, &cycles);
        }
        ASSERT_TRUE(reached);
    }

    BoardSpec board{};
    GameDriver game{};
    ErrorLogCapture log;
};
