// The scheduler's main loop, the machine reset and the frame clock. Every
// event in emulated time is a timer; this file owns the frame tick, the end of
// the vblank, the interleave and the timed interrupts, and runs the slices
// that the timer system grants.
#include "core/scheduling/cpuexec.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/errorlog.h"
#include "core/scheduling/irq.h"

SchedulerServices scheduler_services;
// The three hooks may stay null, since each call site tests its hook first. Without
// cpu_loadsave_hook a scheduled load or save is dropped when its turn comes.
void (*cpu_state_tag_hook)(int tag);
void (*cpu_state_register_hook)(const CpuStateEntries &entries);
void (*cpu_loadsave_hook)(int kind, char position);

namespace {

CpuExecState cpuexec[MAX_CPU];
SchedulerState st;

const BoardSpec &board() { return *Machine->drv; }

// Seconds per 1/n of a frame. The board's frame rate is a 32-bit float and
// the product is taken at that precision, as the boards' timing was tuned to.
double per_frame(int n) { return 1.0 / double(board().frames_per_second * float(n)); }

void set_state_tag(int tag)
{
    if (cpu_state_tag_hook)
        cpu_state_tag_hook(tag);
}

void call(void (*service)())
{
    if (service)
        service();
}

// A non-zero answer only raises the flag, and a later zero does not lower it. The main loop sees
// it after the current turn, and scheduler_run clears it when it starts.
void request_quit_if(int (*frame_update)())
{
    if (frame_update && frame_update())
        st.quit_requested = 1;
}

// A negative activecpu means that no CPU context is current. Callers then return 0 or skip the
// wait, so indexing by activecpu after this test needs no further check for a negative number.
bool has_active_cpu(const char *function)
{
    if (activecpu >= 0)
        return true;
    errorlog_write("%s() called with no active cpu!\n", function);
    return false;
}

// Start of a frame: the high-score watch, the input ports for the new frame
// and the vblank interrupts still to come.
void frame_start()
{
    // iloops starts at one less than the calls per frame and drops after each one: with 4 calls
    // the generator sees 3, 2, 1, 0. A disabled CPU, or one with no calls, gets -1.
    call(scheduler_services.hiscore_update);
    call(scheduler_services.inputports_update_frame);
    for (int n = 0; n < totalcpu; n++)
        cpuexec[n].iloops = timer_iscpususpended(n, SUSPEND_REASON_DISABLE)
                                ? -1
                                : board().cpu[n].vblank_interrupts_per_frame - 1;
}

// A vblank as long as the frame would end a frame inside the machine reset
// (while the first frame is aligned) and overlap the next one; keep it
// within [0, frame).
int32_t usable_vblank_duration(double frame_period)
{
    const int32_t wanted = board().vblank_duration;
    // Truncating gives the whole microseconds in a frame, and the step down keeps the result
    // strictly below the frame when it divides evenly: at 64 frames per second the period is 15625
    // us and the longest vblank 15624 us.
    int32_t longest = trunc_to_int(frame_period * 1e6);
    if (longest * 1e-6 >= frame_period)
        longest--;
    const int32_t used = std::clamp(wanted, 0, std::max(longest, 0));
    if (used != wanted)
        errorlog_write("Warning: vblank_duration of %d us does not fit in a frame, using %d us\n", wanted, used);
    return used;
}

// Finds the smallest tick count per frame that each CPU's interrupt count divides, by stepping
// through multiples of the largest count. For 4 and 6 it tries 6, which 4 does not divide, then
// 12, which fits both. CPUs with no vblank interrupts are skipped, and with none at all the answer
// is 1.
int compute_frame_ticks()
{
    int largest = 1;
    for (int n = 0; n < totalcpu; n++)
        largest = std::max(largest, int(board().cpu[n].vblank_interrupts_per_frame));
    int ticks = largest;
    for (bool divides = false; !divides; ) {
        divides = true;
        for (int n = 0; n < totalcpu; n++) {
            const int calls = board().cpu[n].vblank_interrupts_per_frame;
            if (calls > 0 && ticks % calls != 0) {
                divides = false;
                ticks += largest;
                break;
            }
        }
    }
    return ticks;
}

// Takes the pointer by reference and nulls it, so removing a timer twice, or one that was never
// made, does nothing.
void remove_timer(TimerEntry *&timer)
{
    if (timer)
        timer_remove(timer);
    timer = nullptr;
}

// Runs at each machine reset, so it first removes the timers left from the run before; otherwise
// old and new pulses would both fire. The order matters: the divider of each CPU needs
// frame_ticks, and the alignment at the end needs the dividers, the countdowns and the vblank
// length.
void cpu_inittimers()
{
    const BoardSpec &drv = board();
    remove_timer(st.interleave_timer);
    remove_timer(st.frame_timer);
    remove_timer(st.frame_tick_timer);

    st.interleave_period = per_frame(std::max(drv.cpu_slices_per_frame, 1));
    st.interleave_timer = timer_pulse(st.interleave_period, 0, cpu_timeslicecallback);

    st.frame_period = 1.0 / double(drv.frames_per_second);
    st.frame_rate = drv.frames_per_second;
    // This timer never fires. It serves as a stopwatch whose elapsed time is the beam position,
    // and cpu_updatecallback restarts it at the end of each vblank.
    st.frame_timer = timer_set(TIMER_NEVER, 0, nullptr);

    st.vblank_duration = usable_vblank_duration(st.frame_period);
    // With a vblank given, the visible lines share what is left of the frame: at 60 frames per
    // second, 2500 us and 224 lines give about 63.2 us a line. Without one, screen_height lines
    // share the whole frame, so 256 lines take about 65.1 us each.
    if (drv.vblank_duration != 0) {
        const rectangle &visible = Machine->visible_area;
        const int lines = std::max(visible.max_y - visible.min_y + 1, 1);
        st.scanline_duration = (st.frame_period - st.vblank_duration * 1e-6) / lines;
    } else {
        st.scanline_duration = st.frame_period / std::max(drv.screen_height, 1);
    }
    st.scanline_rate = 1.0 / st.scanline_duration;

    st.frame_ticks = compute_frame_ticks();
    for (int n = 0; n < totalcpu; n++) {
        const int calls = drv.cpu[n].vblank_interrupts_per_frame;
        // A divider of -1 marks a CPU without vblank interrupts, which cpu_vblankcallback tests
        // for. Otherwise it is the number of ticks between calls: 12 ticks and 4 calls give 3.
        cpuexec[n].vblank_divider = calls > 0 ? st.frame_ticks / calls : -1;
        cpuexec[n].vblank_countdown = cpuexec[n].vblank_divider;
    }

    st.frame_tick_period = per_frame(st.frame_ticks);
    st.frame_tick_timer = timer_pulse(st.frame_tick_period, 0, cpu_vblankcallback);
    st.frame_tick_countdown = st.frame_ticks;

    for (int n = 0; n < totalcpu; n++) {
        CpuExecState &e = cpuexec[n];
        const BoardCpu &c = drv.cpu[n];
        remove_timer(e.vblank_int_timer);
        remove_timer(e.timed_int_timer);
        e.vblank_int_period = per_frame(std::max(c.vblank_interrupts_per_frame, 1));
        e.vblank_int_timer = timer_set(TIMER_NEVER, 0, nullptr);
        // A negative rate would make a periodic timer of period 0: no timed interrupt.
        const int rate = c.timed_interrupts_per_second;
        e.timed_int_period = 0;
        if (rate > 0) {
            // One field holds two units. Below the threshold the value is a rate per second, so
            // 250 would give 4 ms; from the threshold up it is a period in nanoseconds, so 2000000
            // would give 2 ms.
            e.timed_int_period = rate < TIMED_INTERRUPT_PERIOD_NS ? 1.0 / rate : rate * 1e-9;
            e.timed_int_timer = timer_pulse(e.timed_int_period, n, cpu_timedintcallback);
        }
    }

    // Align the first frame to the vblank: ticks that fall before time 0 are
    // counted down without calling the interrupt generators.
    remove_timer(st.frame_tick_timer);
    // Time 0 is scanline 0, so the vblank must start one vblank length before the frame ends. With
    // 4 ticks of 4167 us and a 10000 us vblank, t goes from -10000 to -5833 and -1667, both
    // precounted, then to 2500. The first real tick comes there and the second, at 6667 us, starts
    // the vblank, 10000 us before the end.
    double t = -(st.vblank_duration * 1e-6);
    for (int precounted = 0;; precounted++) {
        t += st.frame_tick_period;
        // Stopping after frame_ticks - 1 precounted ticks leaves the frame countdown at 1 or more,
        // so no frame can end inside the reset.
        if (t >= 0 || precounted >= st.frame_ticks - 1)
            break;
        cpu_vblankcallback(-1);
    }
    st.frame_tick_timer = timer_set(t, 0, cpu_firstvblankcallback);
}

}  // namespace

const SchedulerState &scheduler_state() { return st; }

const CpuExecState &cpuexec_state(int cpunum)
{
    // A number outside the table gets a default state that lives for the whole program, so the
    // returned reference is valid for any argument.
    static const CpuExecState none{};
    return cpunum >= 0 && cpunum < MAX_CPU ? cpuexec[cpunum] : none;
}

CpuStateEntries cpu_state_entries()
{
    // The entries point at live data. cpu_init registers them before it clears st, which is fine
    // because st is assigned in place and the address of its watchdog count does not change.
    return {totalcpu, irq_enable, irq_vector, &irqline_state[0][0], &irqline_vector[0][0], &st.watchdog_count};
}

// Calls step with tag 0 first and then with n + 1 for CPU n, the same numbering cpu_init sets
// while it creates the CPUs. Each CPU's context is current during its step, with its banking reset
// beforehand.
void cpu_loadsave_walk(void (*step)(int tag))
{
    step(0);
    for (int n = 0; n < totalcpu; n++) {
        cpuintrf_push_context(n);
        activecpu_reset_banking();
        step(n + 1);
        cpuintrf_pop_context();
    }
}

// ---- life cycle ----------------------------------------------------------------------

int cpu_init()
{
    cpuintrf_init();
    if (!Machine || !Machine->drv) {
        errorlog_write("cpu_init() called with no board!\n");
        return 1;
    }
    const BoardSpec &drv = board();
    // The first slot with type 0 ends the list, so any CPU after a gap is ignored.
    for (int cpunum = 0; cpunum < MAX_CPU && boardcpu_type(drv.cpu[cpunum]) != 0; cpunum++) {
        const int type = int(boardcpu_type(drv.cpu[cpunum]));
        set_state_tag(cpunum + 1);
        if (cpuintrf_init_cpu(cpunum, type)) {
            set_state_tag(0);
            return 1;
        }
        irq_init_cpu(cpunum, type);
    }

    set_state_tag(0);
    if (cpu_state_register_hook)
        cpu_state_register_hook(cpu_state_entries());

    timer_init();
    for (CpuExecState &e : cpuexec)
        e = CpuExecState{};
    // A start-up state load may already be scheduled (before the machine is built).
    const SchedulerState kept = st;
    st = SchedulerState{};
    st.loadsave_request = kept.loadsave_request;
    st.loadsave_position = kept.loadsave_position;
    // -1 means the watchdog is not armed: cpu_updatecallback counts down only values above 0.
    st.watchdog_count = -1;
    return 0;
}

void cpu_exit()
{
    for (int n = 0; n < totalcpu; n++)
        cpuintrf_exit_cpu(n);
}

// Order matters here. The suspend states are set before init_machine, so a CPU the board suspends
// there stays suspended, and the CPUs are reset after it, with the board's set-up in place.
// frame_start comes last because it reads which CPUs are disabled.
void scheduler_reset()
{
    const BoardSpec &drv = board();
    errorlog_write("Machine reset\n");
    call(scheduler_services.begin_resource_tracking);
    if (scheduler_services.hiscore_init)
        scheduler_services.hiscore_init(Machine->gamedrv ? Machine->gamedrv->name : "");
    call(scheduler_services.hiscore_open);

    cpu_inittimers();
    st.watchdog_count = -1;
    call(scheduler_services.sound_reset);

    for (int n = 0; n < totalcpu; n++) {
        // With sound off, audio CPUs are disabled, so cpu_getstatus reports 0 for them and they
        // get no vblank or timed interrupts.
        if ((drv.cpu[n].cpu_type & CPU_AUDIO_CPU) && Machine->sample_rate == 0)
            timer_suspendcpu(n, 1, SUSPEND_REASON_DISABLE);
        else
            timer_suspendcpu(n, 0, SUSPEND_ANY_REASON);
        irq_reset_cpu(n);
        cpuexec[n].totalcycles = 0;
    }
    st.in_vblank = 0;

    if (drv.init_machine)
        drv.init_machine();

    for (int n = 0; n < totalcpu; n++)
        cpunum_reset(n, drv.cpu[n].reset_param, cpu_irq_callbacks[n]);

    frame_start();
    st.frame_counter = 0;
}

void scheduler_turn()
{
    // Loads and saves are handled here, between slices, when no CPU is in the middle of executing.
    if (st.loadsave_request)
        cpu_handle_loadsave();
    int cpunum;
    // The grant is kept in st because the cycle queries, called while the CPU runs, subtract the
    // remaining count from it.
    if (scheduler_pick_slice(&cpunum, &st.slice_cycles)) {
        const int ran = cpunum_execute(cpunum, st.slice_cycles);
        // The count wraps after 2^31 cycles (minutes of emulated time), as a
        // 32-bit counter does; it is only ever compared over short spans.
        cpuexec[cpunum].totalcycles = int32_t(uint32_t(cpuexec[cpunum].totalcycles) + uint32_t(ran));
        scheduler_account_slice(cpunum, ran);
    }
}

void scheduler_run()
{
    st.quit_requested = 0;
    for (;;) {
        scheduler_reset();
        // Cleared after the reset, so a request made during scheduler_reset does not start another
        // one. quit_requested is left alone, so a quit raised there still ends the run.
        st.reset_requested = 0;
        // Running out of timers loses events; the machine stops in order
        // (the timer system has logged why) rather than run on wrongly.
        while (!st.quit_requested && !st.reset_requested && !timer_pool_exhausted())
            scheduler_turn();
        call(scheduler_services.hiscore_close);
        call(scheduler_services.end_resource_tracking);
        if (st.quit_requested || timer_pool_exhausted())
            break;
    }
}

// ---- requests --------------------------------------------------------------------------

void machine_reset() { st.reset_requested = 1; }

// Only records the request; a second one before the next turn replaces the first.
void cpu_loadsave_schedule(int type, char position)
{
    st.loadsave_request = type;
    st.loadsave_position = position;
}

void cpu_loadsave_reset() { st.loadsave_request = 0; }

void cpu_handle_loadsave()
{
    if (st.loadsave_request && cpu_loadsave_hook)
        cpu_loadsave_hook(st.loadsave_request, st.loadsave_position);
    cpu_loadsave_reset();
}

// ---- queries ---------------------------------------------------------------------------

int cpu_getstatus(int cpunum)
{
    // A CPU suspended for a reason outside this mask still counts as running, so the vblank and
    // timed callbacks go on raising interrupts for it.
    return cpunum >= 0 && cpunum < totalcpu &&
           !timer_iscpususpended(cpunum, SUSPEND_REASON_HALT | SUSPEND_REASON_RESET | SUSPEND_REASON_DISABLE);
}

int cycles_currently_ran()
{
    if (!has_active_cpu("cycles_currently_ran"))
        return 0;
    return st.slice_cycles - activecpu_get_icount();
}

int cycles_left_to_run()
{
    if (!has_active_cpu("cycles_left_to_run"))
        return 0;
    return activecpu_get_icount();
}

int cpu_gettotalcycles()
{
    if (!has_active_cpu("cpu_gettotalcycles"))
        return 0;
    // totalcycles is updated only after a slice, so the part of the current slice already run is
    // added: 1000 granted with 300 left adds 700. The unsigned sum makes the wrap well defined.
    return int32_t(uint32_t(cpuexec[activecpu].totalcycles) + uint32_t(st.slice_cycles - activecpu_get_icount()));
}

// Cycles until the next vblank interrupt, from the time since the last one. At 3 MHz with one
// interrupt per 16.67 ms frame, 10 ms in, about 20000 are left. The result is held at 0 once the
// period has passed.
int cpu_geticount()
{
    if (!has_active_cpu("cpu_geticount"))
        return 0;
    const CpuExecState &e = cpuexec[activecpu];
    const int left = trunc_to_int((e.vblank_int_period - timer_timeelapsed(e.vblank_int_timer)) *
                                  cpu_sec_to_cycles[activecpu]);
    return std::max(left, 0);
}

int cpu_getiloops()
{
    if (!has_active_cpu("cpu_getiloops"))
        return 0;
    return cpuexec[activecpu].iloops;
}

int cpu_getscanline() { return trunc_to_int(timer_timeelapsed(st.frame_timer) * st.scanline_rate); }

double cpu_getscanlineperiod() { return st.scanline_duration; }

double cpu_getscanlinetime(int scanline)
{
    double t = timer_starttime(st.frame_timer) + scanline * st.scanline_duration;
    const double now = timer_get_time();
    if (t <= now)
        t += st.frame_period;  // the scanline of the next frame
    const double left = t - now;
    // A delay under 1 ns means the line is the current one within rounding. Returning a whole
    // frame keeps a caller that sets a timer from this value from firing again at once.
    return left < 1e-9 ? st.frame_period : left;
}

int cpu_gethorzbeampos()
{
    const double elapsed = timer_timeelapsed(st.frame_timer);
    const int line = trunc_to_int(elapsed * st.scanline_rate);
    const int width = Machine->drv ? board().screen_width : 0;
    return trunc_to_int((elapsed - line * st.scanline_duration) * width * st.scanline_rate);
}

int cpu_getvblank() { return st.in_vblank; }

int cpu_getcurrentframe() { return st.frame_counter; }

// Scales value by the part of the frame that has elapsed: a quarter in, 100 gives 25 and -100
// gives -25. The limit follows the sign, so the result never goes beyond value itself.
int cpu_scalebyfcount(int value)
{
    const int scaled = trunc_to_int(value * timer_timeelapsed(st.frame_timer) * st.frame_rate);
    return value >= 0 ? std::min(value, scaled) : std::max(value, scaled);
}

// ---- waits ---------------------------------------------------------------------------------

void cpu_spinuntil_trigger(int trigger)
{
    if (has_active_cpu("cpu_spinuntil_trigger"))
        timer_suspendcpu_trigger(activecpu, trigger);
}

void cpu_yielduntil_trigger(int trigger)
{
    if (has_active_cpu("cpu_yielduntil_trigger"))
        timer_holdcpu_trigger(activecpu, trigger);
}

void cpu_spin() { cpu_spinuntil_trigger(TRIGGER_SLICE_END); }
void cpu_yield() { cpu_yielduntil_trigger(TRIGGER_SLICE_END); }

void cpu_spinuntil_int()
{
    // Each CPU waits on its own trigger number, the one cpu_triggerint fires for it.
    if (has_active_cpu("cpu_spinuntil_int"))
        timer_suspendcpu_trigger(activecpu, TRIGGER_INTERRUPT + activecpu);
}

void cpu_yielduntil_int()
{
    if (has_active_cpu("cpu_yielduntil_int"))
        timer_holdcpu_trigger(activecpu, TRIGGER_INTERRUPT + activecpu);
}

void cpu_spinuntil_time(double duration)
{
    // The trigger number moves on with each call, so that overlapping waits do not wake one
    // another. After 256 calls the numbers repeat, so a wait still pending by then would share its
    // trigger with a new one.
    const int trigger = TRIGGER_SPIN_TIME + st.spin_time_index;
    cpu_spinuntil_trigger(trigger);
    timer_set(duration, trigger, cpu_triggercb);
    st.spin_time_index = (st.spin_time_index + 1) % 256;
}

void cpu_yielduntil_time(double duration)
{
    const int trigger = TRIGGER_HOLD_TIME + st.yield_time_index;
    cpu_yielduntil_trigger(trigger);
    timer_set(duration, trigger, cpu_triggercb);
    st.yield_time_index = (st.yield_time_index + 1) % 256;
}

void cpu_triggertime(double duration, int trigger) { timer_set(duration, trigger, cpu_triggercb); }

void cpu_triggerint(int cpunum) { timer_trigger(TRIGGER_INTERRUPT + cpunum); }

// ---- watchdog ------------------------------------------------------------------------------

namespace {
// Sets the count to three seconds of frames, 180 at 60 frames per second; cpu_updatecallback takes
// one off per frame. As a reset puts back -1, the watchdog stays off until the first access to one
// of the handlers below.
void watchdog_rearm()
{
    if (st.watchdog_count == -1)
        errorlog_write("watchdog armed\n");
    st.watchdog_count = trunc_to_int(double(board().frames_per_second) * 3.0);
}
}  // namespace

void watchdog_reset_w(offs_t, data8_t) { watchdog_rearm(); }
data8_t watchdog_reset_r(offs_t)
{
    watchdog_rearm();
    return 0xff;
}
void watchdog_reset16_w(offs_t, data16_t, data16_t) { watchdog_rearm(); }
data16_t watchdog_reset16_r(offs_t, data16_t)
{
    watchdog_rearm();
    return 0xffff;
}
void watchdog_reset32_w(offs_t, data32_t, data32_t) { watchdog_rearm(); }
data32_t watchdog_reset32_r(offs_t, data32_t)
{
    watchdog_rearm();
    return 0xffffffff;
}

// ---- timer callbacks -----------------------------------------------------------------------

void cpu_timeslicecallback(int32_t) { timer_trigger(TRIGGER_SLICE_END); }

void cpu_firstvblankcallback(int32_t param)
{
    // The one-shot timer that led here has done its work, and the pulse first fires a full period
    // from now, so this first tick is handled by the direct call.
    st.frame_tick_timer = timer_pulse(st.frame_tick_period, param, cpu_vblankcallback);
    cpu_vblankcallback(param);
}

// One tick of the frame. Each CPU's countdown decides whether its interrupt is due, then the frame
// countdown decides whether the vblank starts. A param of -1, used during alignment, moves the
// countdowns without calling generators or touching iloops.
void cpu_vblankcallback(int32_t param)
{
    const BoardSpec &drv = board();
    for (int n = 0; n < totalcpu; n++) {
        CpuExecState &e = cpuexec[n];
        if (e.vblank_divider == -1) {
            // Such a CPU has its stopwatch restarted on the last tick of the frame, so
            // cpu_geticount measures to the next vblank for it.
            if (st.frame_tick_countdown == 1)
                timer_reset(e.vblank_int_timer, TIMER_NEVER);
            continue;
        }
        if (--e.vblank_countdown != 0)
            continue;
        if (param != -1) {
            const BoardCpu &c = drv.cpu[n];
            if (c.vblank_interrupt && cpu_getstatus(n)) {
                // The generator runs with CPU n as the current one, so cpu_getiloops and the like
                // answer for it. iloops drops only afterwards, and does so even if the CPU was not
                // running.
                cpuintrf_push_context(n);
                raise_interrupt(n, c.vblank_interrupt());
                cpuintrf_pop_context();
            }
            e.iloops--;
        }
        e.vblank_countdown = e.vblank_divider;
        timer_reset(e.vblank_int_timer, TIMER_NEVER);
    }

    if (--st.frame_tick_countdown == 0) {
        // The vertical blank starts.
        if (!(drv.video_attributes & VIDEO_UPDATE_AFTER_VBLANK))
            request_quit_if(scheduler_services.frame_update);
        // The one-shot ends the vblank. Its length was clamped below a frame, so it fires before
        // the next vblank starts.
        timer_set(st.vblank_duration * 1e-6, 0, cpu_updatecallback);
        st.in_vblank = 1;
        frame_start();
        st.frame_tick_countdown = st.frame_ticks;
    }
}

void cpu_updatecallback(int32_t)
{
    // The vertical blank ends; scanline 0 begins.
    if (board().video_attributes & VIDEO_UPDATE_AFTER_VBLANK)
        request_quit_if(scheduler_services.frame_update);
    st.in_vblank = 0;
    call(scheduler_services.inputport_vblank_end);
    // Testing for a count above 0 leaves an unarmed watchdog alone. The reset itself waits until
    // scheduler_run sees the flag.
    if (st.watchdog_count > 0 && --st.watchdog_count == 0) {
        errorlog_write("reset caused by the watchdog\n");
        st.reset_requested = 1;
    }
    st.frame_counter++;
    timer_reset(st.frame_timer, TIMER_NEVER);
}

void cpu_timedintcallback(int32_t cpunum)
{
    if (cpunum < 0 || cpunum >= totalcpu)
        return;
    const BoardCpu &c = board().cpu[cpunum];
    if (c.timed_interrupt && cpu_getstatus(cpunum)) {
        cpuintrf_push_context(cpunum);
        raise_interrupt(cpunum, c.timed_interrupt());
        cpuintrf_pop_context();
    }
}

void cpu_triggercb(int32_t param) { timer_trigger(param); }
