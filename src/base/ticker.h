// The real-time clock of the platform layer: a 64-bit tick count and its
// rate, chosen once at start-up.
#pragma once
#include <cstdint>

using TICKER = int64_t;

extern int use_tsc;               // 1: ticker reads the time-stamp counter
extern TICKER ticks_per_sec;

// Chooses the clock: the monotonic clock in nanoseconds (ticks_per_sec
// 1,000,000,000), which needs no calibration. Called once, before anything
// reads the clock.
void init_ticker();
// The other clocks: 1 takes the time-stamp counter where the processor has
// one, calibrated against the runtime clock for about 0.35 s; 0 (or no
// time-stamp counter) the 1,193,180 Hz runtime clock.
void init_ticker_with(int have_tsc);
TICKER ticker();
// 1 when the processor reports a time-stamp counter.
int cpu_has_tsc();

// The runtime clock: monotonic, 1,193,180 ticks per second from an arbitrary
// origin.
TICKER uclock();
inline constexpr TICKER UCLOCKS_PER_SEC = 1193180;
