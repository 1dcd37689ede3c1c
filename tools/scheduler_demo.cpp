// Runs a board of scripted test processors through the scheduler for a few
// frames and prints what the frame clock did: frame ticks, the first-frame
// alignment, the vblank interrupt calls and iloops of every processor per
// frame, the frame-end order and the watchdog.
//
//   scheduler_demo [-frames N] [-fps F] [-vblank US] [-after] [-watchdog] CALLS...
//
// Each CALLS is one processor's vblank interrupt calls per frame (the first a
// 68000 at 12 MHz, the others Z80s at 4 MHz). -after draws at the end of the
// vblank (VIDEO_UPDATE_AFTER_VBLANK); -watchdog arms the watchdog once at the
// first machine reset and never feeds it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/driver.h"
#include "core/scheduling/cpuexec.h"
#include "core/scheduling/timer.h"
#include "support/test_cpu.h"

namespace {

struct Options {
    int frames = 3;
    float fps = 60.0f;
    int vblank_us = 0;
    bool after = false;
    bool watchdog = false;
    std::vector<int> calls;
};

Options opt;
BoardSpec board;
GameDriver game;

// Per frame and processor: the iloops each generator call saw.
std::vector<std::vector<int>> iloops_seen(MAX_CPU);
int frames_done;
int total_calls;
int resets;
double reset_time;

int generator()
{
    iloops_seen[activecpu].push_back(cpu_getiloops());
    total_calls++;
    return NO_INTERRUPT;
}

void ports() { std::printf("    inputs rebuilt at %.3f ms%s\n", timer_get_time() * 1e3, cpu_getvblank() ? " (in vblank)" : ""); }
void vblank_end() { std::printf("    vblank ends at %.3f ms\n", timer_get_time() * 1e3); }

std::string iloops_text(const std::vector<int> &seen)
{
    if (seen.empty())
        return "no calls";
    char text[96];
    std::snprintf(text, sizeof text, "%zu calls, iloops %d..%d", seen.size(), seen.front(), seen.back());
    return text;
}

int frame_update()
{
    frames_done++;
    std::printf("frame %d: frame_update at %.3f ms%s\n", frames_done, timer_get_time() * 1e3,
                cpu_getvblank() ? " (end of vblank)" : " (start of vblank)");
    for (int n = 0; n < totalcpu; n++) {
        std::printf("    cpu%d: %s\n", n, iloops_text(iloops_seen[n]).c_str());
        iloops_seen[n].clear();
    }
    return frames_done >= opt.frames;
}

void init_machine()
{
    resets++;
    const SchedulerState &st = scheduler_state();
    if (resets == 1) {
        reset_time = timer_get_time();
        const double first = timer_firetime(st.frame_tick_timer) - reset_time;
        std::printf("frame_ticks %d, tick period %.6f us (%.4f ticks per second)\n", st.frame_ticks,
                    st.frame_tick_period * 1e6, 1.0 / st.frame_tick_period);
        for (int n = 0; n < totalcpu; n++)
            std::printf("cpu%d: %d calls per frame, divider %d\n", n, board.cpu[n].vblank_interrupts_per_frame,
                        cpuexec_state(n).vblank_divider);
        std::printf("%d ticks pre-counted, first tick %.4f tick periods after the reset\n",
                    st.frame_ticks - st.frame_tick_countdown, first / st.frame_tick_period);
        if (opt.watchdog) {
            watchdog_reset_w(0, 0);
            std::printf("watchdog armed: %d frames\n", st.watchdog_count);
        }
    } else {
        std::printf("machine reset %d after %d frames%s\n", resets, frames_done,
                    st.reset_requested ? " (watchdog)" : "");
    }
}

int usage()
{
    std::fprintf(stderr, "usage: scheduler_demo [-frames N] [-fps F] [-vblank US] [-after] [-watchdog] CALLS...\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (!std::strcmp(a, "-frames") && i + 1 < argc)
            opt.frames = std::atoi(argv[++i]);
        else if (!std::strcmp(a, "-fps") && i + 1 < argc) {
            // A frame needs a positive, finite length: 0, negative, infinite
            // or NaN rates would never end a frame or overflow the counts.
            char *end = nullptr;
            const double fps = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end || !std::isfinite(fps) || fps <= 0 || fps > 1e6) {
                std::fprintf(stderr, "scheduler_demo: -fps needs a positive rate, not \"%s\"\n", argv[i]);
                return 2;
            }
            opt.fps = float(fps);
        }
        else if (!std::strcmp(a, "-vblank") && i + 1 < argc)
            opt.vblank_us = std::atoi(argv[++i]);
        else if (!std::strcmp(a, "-after"))
            opt.after = true;
        else if (!std::strcmp(a, "-watchdog"))
            opt.watchdog = true;
        else if (a[0] != '-' && int(opt.calls.size()) < MAX_CPU)
            opt.calls.push_back(std::atoi(a));
        else
            return usage();
    }
    if (opt.calls.empty() || opt.frames < 1)
        return usage();

    test_cpu_reset_world(4);
    ScopedTestCpu z80(CPU_Z80), m68k(CPU_M68000);
    board.frames_per_second = opt.fps;
    board.vblank_duration = opt.vblank_us;
    board.cpu_slices_per_frame = 1;
    board.screen_width = 320;
    board.screen_height = 224;
    board.video_attributes = opt.after ? VIDEO_UPDATE_AFTER_VBLANK : 0;
    board.init_machine = init_machine;
    for (size_t n = 0; n < opt.calls.size(); n++) {
        BoardCpu &c = board.cpu[n];
        c.cpu_type = n ? CPU_Z80 : CPU_M68000;
        c.cpu_clock = n ? 4000000 : 12000000;
        c.vblank_interrupts_per_frame = opt.calls[n];
        c.vblank_interrupt = generator;
    }
    game.name = "demo";
    game.drv = &board;
    Machine->drv = &board;
    Machine->gamedrv = &game;
    Machine->sample_rate = 44100;
    Machine->visible_area = rectangle{0, 319, 0, 223};

    std::printf("board: %g fps, vblank %d us, %zu processors%s\n", double(opt.fps), opt.vblank_us, opt.calls.size(),
                opt.after ? ", frame drawn at the end of the vblank" : "");
    if (cpu_init()) {
        std::fprintf(stderr, "scheduler_demo: cpu_init failed\n");
        return 1;
    }
    scheduler_services.frame_update = frame_update;
    if (opt.after) {
        scheduler_services.inputports_update_frame = ports;
        scheduler_services.inputport_vblank_end = vblank_end;
    }
    scheduler_run();
    std::printf("%d frames, %d generator calls, emulated time %.3f ms\n", frames_done, total_calls,
                timer_get_time() * 1e3);
    cpu_exit();
    return 0;
}
