// Emulated time: a pool of timers that fire callbacks at absolute times, and
// the local time of every processor, kept consistent by choosing which
// processor runs next and for how many cycles.
#pragma once
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/driver.h"

// A timer set to this never fires in practice.
inline constexpr double TIMER_NEVER = 1e30;

inline constexpr int TIMER_POOL_SIZE = 256;

using timer_callback = void (*)(int32_t param);

struct TimerEntry {
    TimerEntry *next;          // next in the active list, or in the free list
    TimerEntry *prev;          // previous in the active list
    timer_callback callback;   // may be null: a timer that only measures time
    int32_t callback_param;
    int32_t enabled;           // 0: sorts at the end as if it never fired
    double period;             // 0 one-shot, else the period of a periodic timer
    double start;              // set, last reset or last fired
    double expire;             // when it fires
    bool listed;               // on the active list (false while in the pool)
};

// Why a processor is suspended; 0 runs.
inline constexpr int32_t SUSPEND_REASON_HALT    = 0x01;
inline constexpr int32_t SUSPEND_REASON_RESET   = 0x02;  // every processor starts with it
inline constexpr int32_t SUSPEND_REASON_TRIGGER = 0x08;
inline constexpr int32_t SUSPEND_REASON_DISABLE = 0x10;  // audio processor while sound is off
inline constexpr int32_t SUSPEND_ANY_REASON     = -1;

// The time record of one processor.
struct CpuTimer {
    int32_t *icount;             // the core's cycle counter
    void (*burn)(int32_t cycles);  // the core's burn, or null
    int32_t index;
    int32_t suspended;           // SUSPEND_REASON_* bits
    int32_t trigger;             // the trigger it waits for
    int32_t nocount;             // held: local time is not moved forward when it wakes
    int32_t lost;                // cycles taken off the counter during the running slice
    double time;                 // local time within the current second
    double sec_to_cycles;
    double cycles_to_sec;
    double overclock;
};

// Conversion factors per processor, for quick reading by the scheduler.
extern double cpu_sec_to_cycles[MAX_CPU];
extern double cpu_cycles_to_sec[MAX_CPU];

// ---- timers ---------------------------------------------------------------------

// Once per game, after the processors are created (totalcpu of them, clocks
// from Machine->drv).
void timer_init();

// A one-shot timer firing after the duration, or a periodic one firing every
// period; null when the pool is empty (logged once; see timer_pool_exhausted).
TimerEntry *timer_set(double duration, int32_t param, timer_callback callback);
TimerEntry *timer_pulse(double period, int32_t param, timer_callback callback);
// Fires after the duration from now, keeping callback, parameter and period.
void timer_reset(TimerEntry *timer, double duration);
// Returns the timer to the pool.
void timer_remove(TimerEntry *timer);
// Sets enabled, re-sorts the timer, returns the previous value.
int timer_enable(TimerEntry *timer, int enable);

double timer_timeelapsed(const TimerEntry *timer);
double timer_timeleft(const TimerEntry *timer);
double timer_starttime(const TimerEntry *timer);
double timer_firetime(const TimerEntry *timer);
// The absolute emulated time in seconds.
double timer_get_time();

// Non-zero once a timer could not be had since timer_init: the machine can
// no longer be emulated faithfully and the scheduler stops.
int timer_pool_exhausted();
// Timers on the active list.
int timer_count_active();

// ---- processors -----------------------------------------------------------------

// 1 with a processor and its cycle budget, 0 when none may run now. Fires
// every timer that is due before choosing.
int scheduler_pick_slice(int *cpunum, int *cycles);
// Enters the cycles a granted slice ran.
void scheduler_account_slice(int cpunum, int ran);

void timer_suspendcpu(int cpunum, int suspend, int reason);
void timer_holdcpu(int cpunum, int hold, int reason);
int timer_iscpususpended(int cpunum, int reason);
int timer_iscpuheld(int cpunum, int reason);
void timer_suspendcpu_trigger(int cpunum, int trigger);
void timer_holdcpu_trigger(int cpunum, int trigger);
void timer_trigger(int trigger);

double timer_get_overclock(int cpunum);
void timer_set_overclock(int cpunum, double factor);

// The time record of a processor, for inspection; null when it does not exist.
const CpuTimer *timer_cpu(int cpunum);

// A double of cycles or seconds as an int, truncated toward zero and kept
// inside the int range (an unbounded target would otherwise overflow).
inline int trunc_to_int(double v)
{
    if (std::isnan(v))
        return 0;
    if (v <= double(INT_MIN))
        return INT_MIN;
    if (v >= double(INT_MAX))
        return INT_MAX;
    return int(v);
}
