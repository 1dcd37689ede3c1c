// The profiler on a scripted clock: nested sections, the stack's overflow and
// underflow, the six-frame table and a line that outlives its time by a second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/driver.h"
#include "frontend/profiler.h"
#include "support/capture.h"

namespace {

TICKER fake_now;
TICKER fake_clock() { return fake_now; }

class Profiler : public ::testing::Test {
protected:
    BoardSpec board{};
    TICKER (*saved_clock)() = nullptr;

    void SetUp() override
    {
        board.frames_per_second = 5.9f;
        Machine->drv = &board;
        saved_clock = profiler_clock;
        profiler_clock = fake_clock;
        fake_now = 0;
        profiler_start();
        // Six frames of nothing clear the ring and the countdowns.
        for (int i = 0; i < 12; i++)
            profiler_table();
    }
    void TearDown() override
    {
        profiler_stop();
        profiler_clock = saved_clock;
        Machine->drv = nullptr;
    }

    // A section of a type that lasts ticks.
    static void section(int type, TICKER ticks)
    {
        profiler_mark(type);
        fake_now += ticks;
        profiler_mark(PROFILER_END);
    }
};

TEST_F(Profiler, InnerSectionsStopTheOuterClockUntilTheyEnd)
{
    profiler_mark(PROFILER_VIDEO);       // t 0
    fake_now = 10;
    profiler_mark(PROFILER_DRAWGFX);     // video has 10
    fake_now = 30;
    profiler_mark(PROFILER_END);         // drawgfx has 20
    fake_now = 35;
    profiler_mark(PROFILER_END);         // video has 15
    section(PROFILER_CPU1, 30);          // one switch
    section(PROFILER_IDLE, 35);          // 100 ticks in all, 65 of them work
    EXPECT_EQ(profiler_table(), (std::vector<std::string>{
                                    "CPU 1   30% 46%",
                                    "Video   15% 23%",
                                    "drawgfx 20% 31%",
                                    "Idle    35%",
                                    "CPU switches   0",
                                }));
}

TEST_F(Profiler, OverflowAndUnderflowAreLoggedAndChangeNothing)
{
    ErrorLogCapture log;
    profiler_mark(PROFILER_END);
    EXPECT_EQ(log.text(), "Profiler error: FILO buffer underflow\n");
    log.clear();

    for (int i = 0; i < 11; i++) {
        profiler_mark(PROFILER_USER1 + i % 4);
        fake_now += 1;
    }
    EXPECT_EQ(log.text(), "Profiler error: FILO buffer overflow\n");
    log.clear();
    // The ten sections that fitted end without complaint; an eleventh end has nothing left.
    for (int i = 0; i < 10; i++)
        profiler_mark(PROFILER_END);
    EXPECT_EQ(log.text(), "");
    profiler_mark(PROFILER_END);
    EXPECT_EQ(log.text(), "Profiler error: FILO buffer underflow\n");
}

TEST_F(Profiler, ALineStaysForASecondAfterItsTimeIsGoneAndCpuSwitchesAverage)
{
    // CPU 1 runs in the first frame only; video and idle in every frame.
    std::vector<std::vector<std::string>> tables;
    for (int frame = 0; frame < 12; frame++) {
        if (frame == 0)
            for (int i = 0; i < 12; i++)
                section(PROFILER_CPU1, 1);
        section(PROFILER_VIDEO, 100);
        section(PROFILER_IDLE, 100);
        tables.push_back(profiler_table());
    }
    auto has_cpu_line = [](const std::vector<std::string> &lines) {
        return !lines.empty() && lines[0].rfind("CPU 1  ", 0) == 0;
    };
    // Six frames hold CPU 1's time, then five frames (5.9 frames per second)
    // keep its line at 0%.
    for (int frame = 0; frame < 12; frame++)
        EXPECT_EQ(has_cpu_line(tables[size_t(frame)]), frame < 10) << frame;
    EXPECT_EQ(tables[6][0], "CPU 1    0%  0%");
    EXPECT_EQ(tables[0].back(), "CPU switches   2") << "12 switches over six frames";
    EXPECT_EQ(tables[6].back(), "CPU switches   0");
}

TEST_F(Profiler, MarksWhileOffAreDropped)
{
    profiler_stop();
    section(PROFILER_VIDEO, 50);
    profiler_start();
    EXPECT_EQ(profiler_table(), std::vector<std::string>{}) << "nothing was timed";
}

}  // namespace
