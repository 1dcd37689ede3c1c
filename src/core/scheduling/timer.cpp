// Timers and processor time. Times within the current second are doubles in
// seconds; whole seconds are moved out into whole_seconds so that the local
// times keep sub-nanosecond resolution however long the machine runs.
#include "core/scheduling/timer.h"

#include <climits>
#include <cmath>

#include "base/errorlog.h"
#include "core/scheduling/cpuintrf.h"

double cpu_sec_to_cycles[MAX_CPU];
double cpu_cycles_to_sec[MAX_CPU];

namespace {

// Timers due within this of each other count as due at the same time and
// keep the order in which they were set.
constexpr double SAME_TIME = 1e-9;

// The module's state: the timer pool and its lists, the processors' local
// times, and the clock.
struct TimerState {
    TimerEntry pool[TIMER_POOL_SIZE];
    TimerEntry *active_head;
    TimerEntry *free_head;
    int active_count;
    bool pool_failed;

    CpuTimer cpus[MAX_CPU];
    int cpu_count;

    double reference_time;        // slice end while a processor runs, else the current time
    double whole_seconds;
    CpuTimer *running_cpu;
    int last_picked_cpu;          // -1: the next choice starts at processor 0
    TimerEntry *firing_timer;
    bool firing_timer_changed;
};
TimerState ts;

bool cpu_ok(int cpunum) { return cpunum >= 0 && cpunum < ts.cpu_count; }

// A disabled timer sorts as if it never fired; its stored expiry is kept.
double sort_key(const TimerEntry *t) { return t->enabled ? t->expire : TIMER_NEVER; }

void list_unlink(TimerEntry *t)
{
    if (t->prev)
        t->prev->next = t->next;
    else
        ts.active_head = t->next;
    if (t->next)
        t->next->prev = t->prev;
    t->next = t->prev = nullptr;
    t->listed = false;
    ts.active_count--;
}

// Inserts before the first timer due more than SAME_TIME later.
void list_insert(TimerEntry *t)
{
    const double key = sort_key(t);
    TimerEntry *prev = nullptr;
    TimerEntry *e = ts.active_head;
    while (e && !(sort_key(e) - key > SAME_TIME)) {
        prev = e;
        e = e->next;
    }
    t->prev = prev;
    t->next = e;
    if (prev)
        prev->next = t;
    else
        ts.active_head = t;
    if (e)
        e->prev = t;
    t->listed = true;
    ts.active_count++;
}

void free_push(TimerEntry *t)
{
    t->next = ts.free_head;
    t->prev = nullptr;
    ts.free_head = t;
}

TimerEntry *free_take()
{
    TimerEntry *t = ts.free_head;
    if (!t) {
        if (!ts.pool_failed)
            errorlog_write("Error: out of timers, all %d are in use\n", TIMER_POOL_SIZE);
        ts.pool_failed = true;
        return nullptr;
    }
    ts.free_head = t->next;
    t->next = nullptr;
    return t;
}

// Cycles the running processor still has in its slice, including those a
// slice cut took off the counter.
int64_t slice_cycles_left(const CpuTimer &c) { return int64_t(*c.icount) + c.lost; }

double current_time()
{
    if (ts.running_cpu) {
        const int64_t left = slice_cycles_left(*ts.running_cpu);
        if (left > 0)
            return ts.reference_time - double(left) * ts.running_cpu->cycles_to_sec;
    }
    return ts.reference_time;
}

// Lowers the running processor's counter to the given cycles; the difference
// goes to lost so that the accounting charges only what really ran.
void cut_counter(CpuTimer &c, int cycles)
{
    const int excess = *c.icount - cycles;
    if (excess <= 0)
        return;
    c.lost += excess;
    if (c.burn)
        c.burn(excess);
    else
        *c.icount = cycles;
}

// Consumes the running processor's counter so that its slice ends after the
// current instruction.
void consume_counter(CpuTimer &c)
{
    const int left = *c.icount;
    if (left <= 0)
        return;
    if (c.burn)
        c.burn(left);
    else
        *c.icount = 0;
}

// A timer due before the end of the running slice shortens it, so that its
// callback runs at the emulated moment it asked for.
void slice_cut(double duration, double expire)
{
    if (!ts.running_cpu || !(expire < ts.reference_time))
        return;
    const int cycles = duration <= 0 ? 0 : trunc_to_int(duration * ts.running_cpu->sec_to_cycles) + 1;
    cut_counter(*ts.running_cpu, cycles);
}

TimerEntry *new_timer(double duration, double period, int32_t param, timer_callback callback)
{
    const double now = current_time();
    TimerEntry *t = free_take();
    if (!t)
        return nullptr;
    t->callback = callback;
    t->callback_param = param;
    t->enabled = 1;
    t->period = period;
    t->start = now;
    t->expire = now + duration;
    list_insert(t);
    slice_cut(duration, t->expire);
    return t;
}

void set_conversion(int cpunum, double clock)
{
    CpuTimer &c = ts.cpus[cpunum];
    c.sec_to_cycles = clock * c.overclock;
    c.cycles_to_sec = 1.0 / c.sec_to_cycles;
    cpu_sec_to_cycles[cpunum] = c.sec_to_cycles;
    cpu_cycles_to_sec[cpunum] = c.cycles_to_sec;
}

// Takes a whole second out of every time.
void renormalise()
{
    for (int n = 0; n < ts.cpu_count; n++)
        ts.cpus[n].time -= 1.0;
    for (TimerEntry *t = ts.active_head; t; t = t->next) {
        t->start -= 1.0;
        t->expire -= 1.0;
    }
    ts.reference_time -= 1.0;
    ts.whole_seconds += 1.0;
}

double first_expiry() { return ts.active_head ? sort_key(ts.active_head) : TIMER_NEVER; }

// Chooses, in rotation after the last one picked, the first processor that
// may run and lags behind target, and grants it the whole cycles to reach it.
// A processor less than a cycle short ends the choice without a grant; it is
// not kept as the running processor, so that timers fired next measure time
// and cut slices against no stale counter.
int scheduler_pick_cpu(int *cpunum, int *cycles, double target)
{
    if (ts.cpu_count > 0) {
        const int start = (ts.last_picked_cpu + 1) % ts.cpu_count;
        // The walk comes back round to the last picked processor itself.
        for (int step = 0; step < ts.cpu_count; step++) {
            const int n = (start + step) % ts.cpu_count;
            CpuTimer &c = ts.cpus[n];
            if (c.suspended || !(c.time < target))
                continue;
            ts.last_picked_cpu = n;
            const int granted = trunc_to_int((target - c.time) * c.sec_to_cycles);
            if (granted <= 0)
                break;  // it is within a cycle of the target: no one runs before it
            ts.running_cpu = &c;
            ts.reference_time = c.time + granted * c.cycles_to_sec;
            *cpunum = n;
            *cycles = granted;
            return 1;
        }
    }
    // No grant: suspended processors keep pace with emulated time, held ones
    // stay behind and catch up later.
    if (target < TIMER_NEVER)
        for (int n = 0; n < ts.cpu_count; n++) {
            CpuTimer &c = ts.cpus[n];
            if (c.suspended && !c.nocount) {
                c.lost = 0;
                c.time = target;
            }
        }
    return 0;
}

void fire_due_timers()
{
    const double due = first_expiry();
    if (!(due < TIMER_NEVER))
        return;
    while (ts.active_head && !(sort_key(ts.active_head) > due)) {
        TimerEntry *t = ts.active_head;
        ts.reference_time = t->expire;
        ts.firing_timer = t;
        ts.firing_timer_changed = false;
        if (t->callback)
            t->callback(t->callback_param);
        ts.firing_timer = nullptr;
        if (ts.firing_timer_changed)
            continue;  // the callback reset or removed it: leave it as it is
        list_unlink(t);
        if (t->period == 0) {
            free_push(t);
        } else {
            t->start = t->expire;
            t->expire += t->period;
            list_insert(t);
        }
    }
}

}  // namespace

// ---- timers ---------------------------------------------------------------------

void timer_init()
{
    ts.reference_time = 0;
    ts.whole_seconds = 0;
    ts.firing_timer = nullptr;
    ts.firing_timer_changed = false;
    ts.active_head = nullptr;
    ts.active_count = 0;
    ts.pool_failed = false;
    ts.free_head = nullptr;
    for (int i = TIMER_POOL_SIZE - 1; i >= 0; i--) {
        ts.pool[i] = TimerEntry{};
        free_push(&ts.pool[i]);
    }

    ts.cpu_count = totalcpu;
    if (ts.cpu_count > 0 && (!Machine || !Machine->drv))
        ts.cpu_count = 0;
    for (CpuTimer &c : ts.cpus)
        c = CpuTimer{};
    ts.running_cpu = nullptr;
    ts.last_picked_cpu = ts.cpu_count - 1;
    for (int n = 0; n < ts.cpu_count; n++) {
        CpuTimer &c = ts.cpus[n];
        const unsigned type = boardcpu_type(Machine->drv->cpu[n]);
        const CpuInterface &row = cpuintrf[type < unsigned(CPU_COUNT) ? type : unsigned(CPU_DUMMY)];
        c.index = n;
        c.overclock = row.overclock;
        c.suspended = SUSPEND_REASON_RESET;
        c.icount = row.icount;
        c.burn = row.burn;
        set_conversion(n, Machine->drv->cpu[n].cpu_clock);
    }
}

TimerEntry *timer_set(double duration, int32_t param, timer_callback callback)
{
    return new_timer(duration, 0, param, callback);
}

TimerEntry *timer_pulse(double period, int32_t param, timer_callback callback)
{
    return new_timer(period, period, param, callback);
}

void timer_reset(TimerEntry *timer, double duration)
{
    if (!timer || !timer->listed)
        return;
    const double now = current_time();
    timer->start = now;
    timer->expire = now + duration;
    list_unlink(timer);
    list_insert(timer);
    slice_cut(duration, timer->expire);
    if (timer == ts.firing_timer)
        ts.firing_timer_changed = true;
}

void timer_remove(TimerEntry *timer)
{
    if (!timer || !timer->listed)
        return;
    list_unlink(timer);
    free_push(timer);
    if (timer == ts.firing_timer)
        ts.firing_timer_changed = true;
}

int timer_enable(TimerEntry *timer, int enable)
{
    if (!timer || !timer->listed)
        return 0;
    const int old = timer->enabled;
    timer->enabled = enable;
    list_unlink(timer);
    list_insert(timer);
    return old;
}

double timer_timeelapsed(const TimerEntry *timer) { return timer ? current_time() - timer->start : 0; }
double timer_timeleft(const TimerEntry *timer) { return timer ? timer->expire - current_time() : 0; }
double timer_starttime(const TimerEntry *timer) { return timer ? timer->start + ts.whole_seconds : 0; }
double timer_firetime(const TimerEntry *timer) { return timer ? timer->expire + ts.whole_seconds : 0; }
double timer_get_time() { return current_time() + ts.whole_seconds; }

int timer_pool_exhausted() { return ts.pool_failed; }
int timer_count_active() { return ts.active_count; }

// ---- processors -----------------------------------------------------------------

int scheduler_pick_slice(int *cpunum, int *cycles)
{
    if (scheduler_pick_cpu(cpunum, cycles, first_expiry()))
        return 1;
    fire_due_timers();
    // A board without processors never accounts a slice; its times are
    // renormalised here instead.
    if (ts.cpu_count == 0 && ts.reference_time >= 1.0)
        renormalise();
    ts.last_picked_cpu = ts.cpu_count - 1;
    return scheduler_pick_cpu(cpunum, cycles, first_expiry());
}

void scheduler_account_slice(int cpunum, int ran)
{
    if (!cpu_ok(cpunum))
        return;
    CpuTimer &c = ts.cpus[cpunum];
    // A processor suspended during its slice got its time when it was suspended.
    if (!c.suspended) {
        c.time += double(ran - c.lost) * c.cycles_to_sec;
        c.lost = 0;
    }
    if (c.time >= 1.0)
        renormalise();
    ts.reference_time = c.time;
    ts.running_cpu = nullptr;
}

void timer_suspendcpu(int cpunum, int suspend, int reason)
{
    if (!cpu_ok(cpunum))
        return;
    CpuTimer &c = ts.cpus[cpunum];
    const int old = c.suspended;
    const int held = c.nocount;
    c.suspended = suspend ? (old | reason) : (old & ~reason);
    c.nocount = 0;

    if (&c == ts.running_cpu && !old && c.suspended) {
        // Charged only for the time it ran; the slice ends after the current instruction.
        const double now = current_time();
        ts.reference_time = now;
        c.time = now;
        c.lost = 0;
        consume_counter(c);
    } else if (old && !c.suspended && !held) {
        // A waking processor skips the time it was suspended.
        const double now = current_time();
        if (now > c.time)
            c.time = now;
        c.lost = 0;
    }
}

void timer_holdcpu(int cpunum, int hold, int reason)
{
    timer_suspendcpu(cpunum, hold, reason);
    if (hold && cpu_ok(cpunum))
        ts.cpus[cpunum].nocount = 1;
}

int timer_iscpususpended(int cpunum, int reason)
{
    return cpu_ok(cpunum) && (ts.cpus[cpunum].suspended & reason) && !ts.cpus[cpunum].nocount;
}

int timer_iscpuheld(int cpunum, int reason)
{
    return cpu_ok(cpunum) && (ts.cpus[cpunum].suspended & reason) && ts.cpus[cpunum].nocount;
}

void timer_suspendcpu_trigger(int cpunum, int trigger)
{
    if (!cpu_ok(cpunum))
        return;
    timer_suspendcpu(cpunum, 1, SUSPEND_REASON_TRIGGER);
    ts.cpus[cpunum].trigger = trigger;
}

void timer_holdcpu_trigger(int cpunum, int trigger)
{
    if (!cpu_ok(cpunum))
        return;
    timer_suspendcpu(cpunum, 1, SUSPEND_REASON_TRIGGER);
    ts.cpus[cpunum].nocount = 1;
    ts.cpus[cpunum].trigger = trigger;
}

void timer_trigger(int trigger)
{
    if (ts.running_cpu && *ts.running_cpu->icount > 0) {
        ts.running_cpu->lost += *ts.running_cpu->icount;
        consume_counter(*ts.running_cpu);
    }
    for (int n = 0; n < ts.cpu_count; n++) {
        CpuTimer &c = ts.cpus[n];
        if (c.suspended && c.trigger == trigger) {
            timer_suspendcpu(n, 0, SUSPEND_REASON_TRIGGER);
            c.trigger = 0;
        }
    }
}

double timer_get_overclock(int cpunum) { return cpu_ok(cpunum) ? ts.cpus[cpunum].overclock : 0; }

void timer_set_overclock(int cpunum, double factor)
{
    if (!cpu_ok(cpunum) || !(factor > 0))
        return;
    ts.cpus[cpunum].overclock = factor;
    set_conversion(cpunum, Machine->drv->cpu[cpunum].cpu_clock);
}

const CpuTimer *timer_cpu(int cpunum) { return cpu_ok(cpunum) ? &ts.cpus[cpunum] : nullptr; }
