// The ticker: the processor's time-stamp counter calibrated against the
// monotonic clock, or the monotonic clock itself at the PC timer's rate.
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
        ticks_per_sec = UCLOCKS_PER_SEC;
        errorlog_write("using uclock() for timing\n");
    }
}

void init_ticker() { init_ticker_with(cpu_has_tsc()); }

TICKER ticker() { return use_tsc ? read_tsc() : uclock(); }
