// The ticker: the monotonic clock in nanoseconds, which needs no calibration;
// on request the processor's time-stamp counter calibrated against the
// runtime clock, or the runtime clock itself at the PC timer's rate.
#include "base/ticker.h"

#include <ctime>

#include "base/errorlog.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define KIZO_HAVE_TSC 1
#else
#define KIZO_HAVE_TSC 0
#endif

int use_tsc;
TICKER ticks_per_sec;

namespace {

// The clock ticker reads.
enum class Clock { runtime, time_stamp_counter, monotonic };
Clock clock_in_use = Clock::runtime;

TICKER monotonic_ns()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return TICKER(ts.tv_sec) * 1000000000 + TICKER(ts.tv_nsec);
}

TICKER read_tsc()
{
#if KIZO_HAVE_TSC
    return TICKER(__rdtsc());
#else
    return 0;
#endif
}

}  // namespace

TICKER uclock()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds and the fraction apart, so the product never overflows.
    return TICKER(ts.tv_sec) * UCLOCKS_PER_SEC + TICKER(ts.tv_nsec) * UCLOCKS_PER_SEC / 1000000000;
}

int cpu_has_tsc()
{
#if KIZO_HAVE_TSC
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return 0;
    return (edx >> 4) & 1;
#else
    return 0;
#endif
}

void init_ticker_with(int have_tsc)
{
    if (have_tsc && KIZO_HAVE_TSC) {
        use_tsc = 1;
        clock_in_use = Clock::time_stamp_counter;

        // Warm up for a tenth of a second, then count the time-stamp ticks
        // over a quarter of a second.
        const TICKER start = uclock();
        while (uclock() - start <= UCLOCKS_PER_SEC / 10)
            ;
        const TICKER t1 = uclock();
        const TICKER a = read_tsc();
        while (uclock() - t1 <= UCLOCKS_PER_SEC / 4)
            ;
        const TICKER b = read_tsc();
        ticks_per_sec = (b - a) * 4;

        errorlog_write("using RDTSC for timing, CPU speed = %d.%06d MHz\n",
                       int(ticks_per_sec / 1000000), int(ticks_per_sec % 1000000));
    } else {
        use_tsc = 0;
        clock_in_use = Clock::runtime;
        ticks_per_sec = UCLOCKS_PER_SEC;
        errorlog_write("using uclock() for timing\n");
    }
}

void init_ticker()
{
    // The monotonic clock's rate is known: it serves as it is, and the start
    // spends no quarter second counting. It is not the time-stamp counter,
    // so the log line is the runtime clock's.
    use_tsc = 0;
    clock_in_use = Clock::monotonic;
    ticks_per_sec = TICKER(1000000000);
    errorlog_write("using uclock() for timing\n");
}

TICKER ticker()
{
    switch (clock_in_use) {
    case Clock::monotonic: return monotonic_ns();
    case Clock::time_stamp_counter: return read_tsc();
    case Clock::runtime: break;
    }
    return uclock();
}
