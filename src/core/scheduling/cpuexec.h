// The scheduler: creates the board's processors, resets the machine, runs the
// main loop that interleaves the processors in emulated time, and keeps the
// frame clock (vblank, timed and interleave interrupts, the watchdog, beam
// position). Interrupt, reset and halt lines of the processors live beside it
// in irq.h; both sit on the timers of timer.h.
#pragma once
#include <cstdint>

#include "core/driver.h"
#include "core/memory/memory.h"
#include "core/scheduling/cpuintrf.h"
#include "core/scheduling/timer.h"

// Triggers: the end of the interleave slice, processor n took an
// interrupt-line change, and the 256 private triggers of the timed waits.
inline constexpr int TRIGGER_SLICE_END = -1000;
inline constexpr int TRIGGER_INTERRUPT = -2000;  // + cpunum
inline constexpr int TRIGGER_HOLD_TIME = -3000;  // + 0..255
inline constexpr int TRIGGER_SPIN_TIME = -4000;  // + 0..255

// Per processor frame bookkeeping.
struct CpuExecState {
    int32_t iloops;               // vblank interrupts still to come in this frame
    int32_t totalcycles;          // cycles run since the last machine reset
    int32_t vblank_countdown;     // frame ticks until the next vblank interrupt call
    int32_t vblank_divider;       // frame ticks per call; -1 when it has none
    TimerEntry *vblank_int_timer; // measures the time since the last call
    double vblank_int_period;
    TimerEntry *timed_int_timer;  // the periodic timed interrupt, or null
    double timed_int_period;
};

// The scheduler's module state.
struct SchedulerState {
    int quit_requested;
    int reset_requested;
    int in_vblank;
    int frame_counter;            // frames since the last machine reset
    int32_t watchdog_count;       // frames until the watchdog resets the machine; -1 off
    int32_t slice_cycles;         // cycles granted to the slice now running
    int frame_ticks;              // least common multiple of the calls per frame
    int frame_tick_countdown;
    TimerEntry *frame_tick_timer;
    double frame_tick_period;
    TimerEntry *frame_timer;      // restarted at every end of vblank: the beam position
    double frame_period;
    double frame_rate;
    TimerEntry *interleave_timer;
    double interleave_period;
    double scanline_duration;
    double scanline_rate;
    int loadsave_request;         // 0 none, 1 save, 2 load
    char loadsave_position;
    int spin_time_index;
    int yield_time_index;
    int32_t vblank_duration;      // microseconds, as used (kept below one frame)
};

// Read-only views for the user interface, tools and tests.
const SchedulerState &scheduler_state();
const CpuExecState &cpuexec_state(int cpunum);

// ---- seams to subsystems built elsewhere -------------------------------------------

// What the scheduler calls in the machine lifecycle, sound system, input ports
// and high-score support. A null entry is skipped.
struct SchedulerServices {
    void (*begin_resource_tracking)();
    void (*end_resource_tracking)();
    void (*hiscore_init)(const char *gamename);
    void (*hiscore_open)();
    void (*hiscore_update)();
    void (*hiscore_close)();
    void (*sound_reset)();
    void (*inputports_update_frame)();
    void (*inputport_vblank_end)();
    // The end of a frame (sound update, drawing, user interface, output);
    // non-zero when the user quits.
    int (*frame_update)();
};
extern SchedulerServices scheduler_services;

// Save states. The save-state module sets these: the tag hook before each
// processor is created and for the scheduler's own entries (tag 0), the
// register hook once with the entries of module "cpu", and the load/save hook
// for a scheduled save (kind 1) or load (kind 2) at a safe point of the loop.
struct CpuStateEntries {
    int cpus;                     // processors: the count of every per-processor entry
    uint8_t *irq_enable;          // "irq enable", cpus
    int32_t *irq_vector;          // "irq vector", cpus
    uint8_t *irqline_state;       // "irqline state", 8 per processor
    int32_t *irqline_vector;      // "irqline vector", 8 per processor
    int32_t *watchdog_count;      // "watchdog count", one
};
extern void (*cpu_state_tag_hook)(int tag);
extern void (*cpu_state_register_hook)(const CpuStateEntries &entries);
extern void (*cpu_loadsave_hook)(int kind, char position);

// The entries of module "cpu".
CpuStateEntries cpu_state_entries();
// Walks the save-state tags in order for a save or load: step (0), then for
// every processor n, with n active and its banking reset, step (n + 1).
void cpu_loadsave_walk(void (*step)(int tag));

// ---- life cycle ----------------------------------------------------------------------
int cpu_init();
void scheduler_run();
void cpu_exit();
// The machine reset at the start of every pass of the main loop.
void scheduler_reset();
// One turn of the main loop: a scheduled save or load, then one slice.
void scheduler_turn();

// ---- requests --------------------------------------------------------------------------
void machine_reset();
void cpu_loadsave_schedule(int type, char position);
void cpu_loadsave_reset();
void cpu_handle_loadsave();

// ---- queries ---------------------------------------------------------------------------
int cpu_getstatus(int cpunum);
int cycles_currently_ran();
int cycles_left_to_run();
int cpu_gettotalcycles();
int cpu_geticount();
int cpu_getiloops();
int cpu_getscanline();
double cpu_getscanlineperiod();
double cpu_getscanlinetime(int scanline);
int cpu_gethorzbeampos();
int cpu_getvblank();
int cpu_getcurrentframe();
int cpu_scalebyfcount(int value);

// ---- waits of the active processor -------------------------------------------------------
void cpu_spin();
void cpu_yield();
void cpu_spinuntil_trigger(int trigger);
void cpu_yielduntil_trigger(int trigger);
void cpu_spinuntil_int();
void cpu_yielduntil_int();
void cpu_spinuntil_time(double duration);
void cpu_yielduntil_time(double duration);
void cpu_triggertime(double duration, int trigger);
void cpu_triggerint(int cpunum);

// ---- watchdog handlers for the boards' memory maps ----------------------------------------
void watchdog_reset_w(offs_t offset, data8_t data);
data8_t watchdog_reset_r(offs_t offset);
void watchdog_reset16_w(offs_t offset, data16_t data, data16_t mem_mask);
data16_t watchdog_reset16_r(offs_t offset, data16_t mem_mask);
void watchdog_reset32_w(offs_t offset, data32_t data, data32_t mem_mask);
data32_t watchdog_reset32_r(offs_t offset, data32_t mem_mask);

// ---- timer callbacks of the frame clock ------------------------------------------------------
void cpu_timeslicecallback(int32_t param);
void cpu_firstvblankcallback(int32_t param);
void cpu_vblankcallback(int32_t param);
void cpu_updatecallback(int32_t param);
void cpu_timedintcallback(int32_t param);
void cpu_triggercb(int32_t param);
