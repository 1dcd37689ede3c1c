// The real-time clock of the platform layer: a 64-bit tick count and its
// rate, chosen and calibrated once at start-up.
#pragma once
#include <cstdint>

using TICKER = int64_t;

extern int use_tsc;               // 1: ticker reads the time-stamp counter
extern TICKER ticks_per_sec;

// Chooses the clock and calibrates it (about 0.35 s when the processor has a
// time-stamp counter). Called once, before anything reads the clock.
void init_ticker();
// As init_ticker, with the processor test answered by the caller: 0 takes the
// 1,193,180 Hz runtime clock whatever the processor has.
void init_ticker_with(int have_tsc);
TICKER ticker();
// 1 when the processor reports a time-stamp counter.
int cpu_has_tsc();

// The runtime clock: monotonic, 1,193,180 ticks per second from an arbitrary
// origin.
TICKER uclock();
inline constexpr TICKER UCLOCKS_PER_SEC = 1193180;
