// The profiler's section stack and its six-frame ring of tick sums. Time
// inside a nested section counts for the inner section only: the outer
// section's clock stops while the inner one runs and restarts when it ends.
#include "frontend/profiler.h"

#include <cstdio>

#include "base/errorlog.h"
#include "core/driver.h"
#include "frontend/ui_text.h"
#include "osd/osdepend.h"

// Marks open and close sections on a stack and add the ticks between marks to the ring's current
// slot, reading time through this replaceable clock. The table builder sums the whole ring into
// percentages, then moves to the next slot and clears it. Marks and table share one static state,
// so each call that builds the table counts as a frame.
TICKER (*profiler_clock)() = ticker;

namespace {

constexpr int STACK_DEPTH = 10;
constexpr int FRAMES = 6;

static constexpr const char *NAMES[PROFILER_TOTAL] = {
    "CPU 1  ", "CPU 2  ", "CPU 3  ", "CPU 4  ", "CPU 5  ", "CPU 6  ", "CPU 7  ", "CPU 8  ",
    "Mem rd ",  // PROFILER_MEMREAD
    "Mem wr ",  // PROFILER_MEMWRITE
    "Video  ",  // PROFILER_VIDEO
    "drawgfx",  // PROFILER_DRAWGFX
    "copybmp",  // PROFILER_COPYBITMAP
    "tmdraw ",  // PROFILER_TILEMAP_DRAW
    "tmdrroz",  // PROFILER_TILEMAP_DRAW_ROZ
    "tmupdat",  // PROFILER_TILEMAP_UPDATE
    "Blit   ",  // PROFILER_BLIT
    "Sound  ",  // PROFILER_SOUND
    "Mixer  ",  // PROFILER_MIXER
    "Callbck",  // PROFILER_TIMER_CALLBACK
    "Hiscore",  // PROFILER_HISCORE
    "Input  ",  // PROFILER_INPUT
    "Extra  ",  // PROFILER_EXTRA
    "User1  ", "User2  ", "User3  ", "User4  ",
    "Profilr",  // PROFILER_PROFILER
    "Idle   ",  // PROFILER_IDLE
};

struct Section {
    int type;
    TICKER start;
};

struct Frame {
    uint64_t ticks[PROFILER_TOTAL];
    int cpu_switches;
};

struct ProfilerState {
    bool on;
    Section stack[STACK_DEPTH];
    int depth;
    Frame frames[FRAMES];
    int current;
    // Calls for which a type without ticks keeps its line, so that brief work does not flicker in
    // and out.
    int countdown[PROFILER_TOTAL];
};
ProfilerState ps;

// Leaves the start untouched: the caller must pop the section or restart its clock, or the same
// ticks count twice.
void charge(const Section &s, TICKER now) { ps.frames[ps.current].ticks[s.type] += uint64_t(now - s.start); }

// x * 100 / total, rounded to nearest.
int percent(uint64_t x, uint64_t total) { return int((x * 100 + total / 2) / total); }

}  // namespace

void profiler_mark(int type)
{
    if (!ps.on) {
        // Sections still open when profiling stops are dropped, so their later end marks charge
        // nothing.
        ps.depth = 0;
        return;
    }
    if (type >= PROFILER_CPU1 && type < PROFILER_CPU1 + 8)
        ps.frames[ps.current].cpu_switches++;
    const TICKER now = profiler_clock();
    if (type >= 0) {
        if (type >= PROFILER_TOTAL)
            return;
        if (ps.depth == STACK_DEPTH) {
            errorlog_write("Profiler error: FILO buffer overflow\n");
            return;
        }
        if (ps.depth > 0)
            charge(ps.stack[ps.depth - 1], now);
        ps.stack[ps.depth++] = {type, now};
        return;
    }
    if (ps.depth == 0) {
        errorlog_write("Profiler error: FILO buffer underflow\n");
        return;
    }
    charge(ps.stack[--ps.depth], now);
    // The outer section was charged when the inner one began, so it resumes from now. Outer from
    // 100 to 180 with inner from 130 to 150: outer gets 30 + 30, inner 20.
    if (ps.depth > 0)
        ps.stack[ps.depth - 1].start = now;
}

// Empties only the stack; ticks from an earlier run stay in the ring until their slots are
// cleared.
void profiler_start()
{
    ps.on = true;
    ps.depth = 0;
}

void profiler_stop() { ps.on = false; }

std::vector<std::string> profiler_table()
{
    std::vector<std::string> lines;
    uint64_t sums[PROFILER_TOTAL] = {};
    int switches = 0;
    for (const Frame &f : ps.frames) {
        for (int t = 0; t < PROFILER_TOTAL; t++)
            sums[t] += f.ticks[t];
        switches += f.cpu_switches;
    }
    uint64_t work = 0, all = 0;  // types 0-26, and every type
    for (int t = 0; t < PROFILER_TOTAL; t++) {
        all += sums[t];
        if (t < PROFILER_PROFILER)
            work += sums[t];
    }

    // Both sums are divisors below.
    if (work != 0 && all != 0) {
        const int fps = Machine->drv ? int(Machine->drv->frames_per_second) : 0;
        char line[64];
        for (int t = 0; t < PROFILER_TOTAL; t++) {
            // At 60 frames per second the count is set to 60 and drops to 59 in this same call, so
            // the line outlasts its last ticks by 59 calls.
            if (sums[t] != 0)
                ps.countdown[t] = fps;
            if (sums[t] == 0 && ps.countdown[t] <= 0)
                continue;
            if (ps.countdown[t] > 0)
                ps.countdown[t]--;
            // The second figure leaves out profiler and idle time: with CPU 30, video 10 and idle
            // 60 ticks, the CPU line reads 30% and 75%.
            if (t >= PROFILER_PROFILER)
                std::snprintf(line, sizeof line, "%s%3d%%", NAMES[t], percent(sums[t], all));
            else
                std::snprintf(line, sizeof line, "%s%3d%%%3d%%", NAMES[t], percent(sums[t], all),
                              percent(sums[t], work));
            lines.emplace_back(line);
        }
        // Average per frame, rounded down: 13 switches over the ring show as 2.
        std::snprintf(line, sizeof line, "CPU switches%4d", switches / FRAMES);
        lines.emplace_back(line);
    }

    // The slot now current is the oldest: it starts this frame afresh.
    ps.current = (ps.current + 1) % FRAMES;
    ps.frames[ps.current] = Frame{};
    return lines;
}

void profiler_show(osd_bitmap *bitmap)
{
    if (!ps.on)
        return;
    const std::vector<std::string> lines = profiler_table();
    for (size_t i = 0; i < lines.size(); i++)
        ui_text(bitmap, lines[i].c_str(), 0, int(i) * Machine->uifontheight);
}
