// The ticker: the monotonic clock in nanoseconds that the start takes, the
// fallback clock's fixed rate and log line, and the time-stamp counter's
// calibration line.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "base/ticker.h"
#include "support/capture.h"

namespace {

TEST(Ticker, WithoutTimeStampCounterRunsOnTheRuntimeClock)
{
    ErrorLogCapture log;
    init_ticker_with(0);
    EXPECT_EQ(use_tsc, 0);
    EXPECT_EQ(ticks_per_sec, 1193180);
    EXPECT_EQ(log.text(), "using uclock() for timing\n");

    TICKER last = ticker();
    for (int i = 0; i < 1000; i++) {
        const TICKER now = ticker();
        EXPECT_GE(now, last);
        last = now;
    }
}

// The start's clock: the monotonic clock as it is, in nanoseconds, logged
// with the line of a clock that is not the time-stamp counter; each reading
// lies between the monotonic clock's readings around it.
TEST(Ticker, StartsOnTheMonotonicClockInNanoseconds)
{
    ErrorLogCapture log;
    init_ticker();
    EXPECT_EQ(use_tsc, 0);
    EXPECT_EQ(ticks_per_sec, 1000000000);
    EXPECT_EQ(log.text(), "using uclock() for timing\n");

    const auto monotonic = [] {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return TICKER(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    };
    for (int i = 0; i < 1000; i++) {
        const TICKER before = monotonic();
        const TICKER now = ticker();
        const TICKER after = monotonic();
        ASSERT_LE(before, now);
        ASSERT_LE(now, after);
    }
}

TEST(Ticker, TimeStampCounterIsCalibratedAndLogged)
{
    if (!cpu_has_tsc())
        GTEST_SKIP() << "the processor reports no time-stamp counter";
    ErrorLogCapture log;
    init_ticker_with(1);
    EXPECT_EQ(use_tsc, 1);
    ASSERT_GT(ticks_per_sec, 0);
    // The rate is a quarter second's count times four.
    EXPECT_EQ(ticks_per_sec % 4, 0);

    char line[128];
    std::snprintf(line, sizeof line, "using RDTSC for timing, CPU speed = %d.%06d MHz\n",
                  int(ticks_per_sec / 1000000), int(ticks_per_sec % 1000000));
    EXPECT_EQ(log.text(), line);

    const TICKER a = ticker();
    const TICKER b = ticker();
    EXPECT_GE(b, a);
}

TEST(Ticker, RuntimeClockNeverGoesBack)
{
    TICKER last = uclock();
    for (int i = 0; i < 1000; i++) {
        const TICKER now = uclock();
        EXPECT_GE(now, last);
        last = now;
    }
}

}  // namespace
