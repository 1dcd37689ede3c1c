// Frame output, once per emulated frame: the sound hand-over, the 12-frame
// skip pattern, throttling to the game's rate, the speed and frame-rate
// text, the screen copy, the display keys and the input poll.
#include "osd/msdos/frameout.h"

#include <cstdio>
#include <cstring>

#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/lifecycle.h"
#include "core/common.h"
#include "frontend/config.h"
#include "frontend/ui_text.h"
#include "osd/pc/present.h"
#include "osd/msdos/msdos.h"
#include "osd/osdepend.h"
#include "osd/pc/input_device.h"
#include "osd/pc/pc_io.h"

// Paces the emulation and puts its frames on the screen. osd_frame_output runs once per emulated
// frame: it hands over sound, and on frames the skip table shows it waits, measures speed, draws
// the text and copies the bitmap, then reads the keys and polls input. Timing rests on a cycle of
// twelve frames: phase 0 fixes the cycle's base time, later phases wait for offsets from it, and
// the measured speed drives the automatic skip. Frames that are skipped still take sound, keys and
// input.
TICKER (*frame_clock)() = ticker;

int throttle_enabled = 1;
int frameskip_level;
int frameskip_phase;
int auto_frameskip;
int frameskip_adjust;
int leds_refresh;
int frames_shown;
TICKER fps_start_time;
TICKER fps_end_time;
int speed_percent = 100;
int fps_shown;
int fps_show_frames;
int vector_update_count;

namespace {

// The start is when phase 0 was really shown, the base is when the current cycle was due to begin;
// speed is measured from the first and waits from the second.
TICKER cycle_start_time;
TICKER cycle_base_time;
TICKER last_frame_time;
TICKER last_audio_time;
TICKER last_vsync_time;
int vector_frame_count;
int vector_rate;
int last_led_state;

// Used as a divisor throughout, so a missing rate counts as 1.
int fps() { return game_fps > 0 ? game_fps : 1; }

// k frame periods in ticks.
TICKER periods(int k) { return TICKER(k) * ticks_per_sec / fps(); }

void send_leds(int leds)
{
    int flags = 0;
    if (leds & 1)
        flags |= 0x200;  // Num Lock
    if (leds & 2)
        flags |= 0x400;  // Caps Lock
    if (leds & 4)
        flags |= 0x100;  // Scroll Lock
    input_device->set_leds(flags);
}

void draw_right_aligned(osd_bitmap *bitmap, const char *text, int y)
{
    ui_text(bitmap, text, Machine->uiwidth - int(std::strlen(text)) * Machine->uifontwidth, y);
}

// The display's vertical retrace; with no PC attached there is none to wait
// for, and the "vsync" loop then waits on the clock alone.
void wait_retrace()
{
    if (pc_io && pc_io->vsync)
        pc_io->vsync();
}

void wait_for_frame(int phase, int synced, TICKER *now)
{
    if (cfg_vsync) {
        // Retraces pass until the interval is slow enough for the game. At 60 fps the limit is 66:
        // on a 120 Hz screen the first retrace reads as 120 and is passed over, the second as 60
        // and ends the wait. The first test also keeps the division from meeting zero.
        do {
            wait_retrace();
            *now = frame_clock();
        } while (*now <= last_vsync_time || ticks_per_sec / (*now - last_vsync_time) > fps() * 11 / 10);
        last_vsync_time = *now;
        return;
    }
    if (cfg_waitvsync)
        wait_retrace();
    *now = frame_clock();
    // A nonzero result from the audio update skips the clock wait. Waiting for an offset from the
    // base, not from the last frame, keeps small delays from adding up.
    if (!synced)
        while (*now < cycle_base_time + periods(phase))
            *now = frame_clock();
}

void pan_keys()
{
    bool changed = false;
    struct Pan { int key; int *value; const int *limit; int delta; };
    const Pan pans[] = {
        {IPT_UI_PAN_LEFT, &skipcolumns, &skipcolumns_max, +1},
        {IPT_UI_PAN_RIGHT, &skipcolumns, &skipcolumns_min, -1},
        {IPT_UI_PAN_DOWN, &skiplines, &skiplines_max, +1},
        {IPT_UI_PAN_UP, &skiplines, &skiplines_min, -1},
    };
    for (const Pan &p : pans) {
        if (!input_ui_pressed_repeat(p.key, 1))
            continue;
        if (p.delta > 0 ? *p.value < *p.limit : *p.value > *p.limit) {
            *p.value += p.delta;
            osd_mark_dirty(0, 0, 65535, 65535);
            changed = true;
        }
    }
    if (!changed)
        return;
    // Runs after the frame's grid was cleared, so these marks survive for the next copy.
    if (use_dirty)
        std::memset(dirty_grid, 1, sizeof dirty_grid);
    ui_set_visible_area(skipcolumns, skiplines, skipcolumns + gfx_display_columns - 1,
                        skiplines + gfx_display_lines - 1);
}

void frameskip_keys()
{
    const int inc = input_ui_pressed(IPT_UI_FRAMESKIP_INC), dec = input_ui_pressed(IPT_UI_FRAMESKIP_DEC);
    if (inc)
        frameskip_step(+1);
    if (dec)
        frameskip_step(-1);
    if (input_ui_pressed(IPT_UI_THROTTLE)) {
        throttle_enabled = !throttle_enabled;
        frames_shown = 0;
    }
}

}  // namespace

// The levels form a ring with automatic between its ends: up from the highest goes to automatic
// and then 0, down from 0 goes to automatic and then the highest.
void frameskip_step(int direction)
{
    if (direction > 0) {
        if (auto_frameskip) {
            auto_frameskip = 0;
            frameskip_level = 0;
        } else if (frameskip_level == FRAMESKIP_LEVELS - 1) {
            auto_frameskip = 1;
            frameskip_level = 0;
        } else {
            frameskip_level++;
        }
    } else {
        if (auto_frameskip) {
            auto_frameskip = 0;
            frameskip_level = FRAMESKIP_LEVELS - 1;
        } else if (frameskip_level == 0) {
            auto_frameskip = 1;
        } else {
            frameskip_level--;
        }
    }
    if (!fps_shown)
        fps_show_frames = 2 * fps();
    // Restarts the average, so frames from different skip settings are not mixed.
    frames_shown = 0;
}

// At 1000000 ticks per second, twelve frames of a 60 fps game in 200000 ticks give d = 10000 and
// so 100 percent. The 128-bit product keeps large tick counts from overflowing.
int frame_speed_percent(TICKER elapsed, int fps, TICKER tps, int previous)
{
    // A cycle measured as taking (next to) no time, as on a clock that did
    // not move, gives no speed: the last one stands.
    const TICKER d = TICKER((__int128(fps) * elapsed) / 1200);
    if (d <= 0)
        return previous;
    return int((tps + d / 2) / d);
}

// Slow to lower the skip, quick to raise it: from 0 it takes three cycles at full speed to drop a
// level, but one cycle at 60 percent subtracts 6 and raises it by three. Between 80 and 99 percent
// the count falls by one, and only up to level 7.
void frameskip_auto_step(int p)
{
    if (p >= 100) {
        if (++frameskip_adjust > 2) {
            frameskip_adjust = 0;
            if (frameskip_level > 0)
                frameskip_level--;
        }
        return;
    }
    if (p <= 79)
        frameskip_adjust -= (90 - p) / 5;
    else if (frameskip_level <= 7)
        frameskip_adjust--;
    while (frameskip_adjust <= -2) {
        frameskip_adjust += 2;
        if (frameskip_level <= 10)
            frameskip_level++;
    }
}

void frame_rate_text(char *out, int size, int fps)
{
    // Rounded to the nearest frame: level 3 at 60 fps and full speed shows 45.
    const int shown = ((12 - frameskip_level) * fps * speed_percent + 600) / 1200;
    std::snprintf(out, size_t(size), "%s%2d%4d%%%4d/%d fps", auto_frameskip ? "auto" : "fskp", frameskip_level,
                  speed_percent, shown, fps);
}

int osd_skip_this_frame() { return frameskip_table[frameskip_level][frameskip_phase]; }

void osd_save_snapshot(osd_bitmap *bitmap) { save_screen_snapshot(bitmap); }

void osd_frame_output(osd_bitmap *bitmap, osd_bitmap *debug_bitmap, int leds_status)
{
    if (leds_refresh || leds_status != last_led_state) {
        leds_refresh = 0;
        last_led_state = leds_status;
        send_leds(leds_status);
    }
    if (debug_bitmap && input_ui_pressed(IPT_UI_TOGGLE_DEBUG))
        osd_debugger_focus(!debugger_has_focus);
    if (visible_area_changed) {
        visible_area_changed = 0;
        if (debugger_has_focus && debug_bitmap)
            apply_visible_area(0, debug_bitmap->width - 1, 0, debug_bitmap->height - 1, 1);
        else
            apply_visible_area(game_visible_area.min_x, game_visible_area.max_x, game_visible_area.min_y,
                               game_visible_area.max_y, 0);
    }
    osd_bitmap *shown = debugger_has_focus && debug_bitmap ? debug_bitmap : bitmap;

    // Taken now because the keys at the end may change the level; this frame must finish with the
    // values it started with.
    const int level = frameskip_level, phase = frameskip_phase;
    if (timing_reset) {
        // Set one cycle back, so a restart at phase 0 puts the base at the present moment and does
        // not wait.
        cycle_start_time = frame_clock() - periods(12);
        timing_reset = 0;
    }
    if (phase == 0)
        cycle_base_time = cycle_start_time + periods(12);

    int synced;
    if (throttle_enabled) {
        const TICKER now = frame_clock();
        // Fallen more than two frames behind: hand the sound over without
        // waiting for the card, so the emulation can catch up.
        if (now - last_audio_time > periods(2))
            throttle_enabled = 0;
        last_audio_time = now;
        synced = msdos_update_audio();
        // The zero is meant for the audio call alone; the frame wait and automatic skip below
        // still see throttling on.
        throttle_enabled = 1;
    } else {
        synced = msdos_update_audio();
    }

    if (!frameskip_table[level][phase]) {
        if (fps_show_frames > 0 && --fps_show_frames == 0 && !fps_shown)
            schedule_full_refresh();
        if (input_ui_pressed(IPT_UI_SHOW_FPS)) {
            // While the text shows for a limited time the key hides it; otherwise it switches the
            // lasting display.
            if (fps_show_frames > 0) {
                fps_show_frames = 0;
                schedule_full_refresh();
            } else {
                fps_shown = !fps_shown;
                if (!fps_shown)
                    schedule_full_refresh();
            }
        }

        TICKER now;
        if (throttle_enabled)
            wait_for_frame(phase, synced, &now);
        else
            now = frame_clock();

        if (frames_shown++ == 19)
            fps_start_time = now;
        else
            fps_end_time = now;

        if (phase == 0) {
            speed_percent = frame_speed_percent(now - cycle_start_time, fps(), ticks_per_sec, speed_percent);
            cycle_start_time = now;
        }
        last_frame_time = now;
        vector_frame_count += frameskip_wait_table[level][phase];
        if (vector_frame_count >= fps()) {
            vector_frame_count = 0;
            vector_rate = vector_update_count;
            vector_update_count = 0;
        }

        if (!debugger_has_focus && (fps_shown || fps_show_frames)) {
            char text[64];
            frame_rate_text(text, sizeof text, fps());
            draw_right_aligned(shown, text, 0);
            if (Machine->drv && (Machine->drv->video_attributes & VIDEO_TYPE_VECTOR)) {
                std::snprintf(text, sizeof text, " %d vector updates", vector_rate);
                draw_right_aligned(shown, text, Machine->uifontheight);
            }
        }

        update_display_pens(shown);
        if (debugger_has_focus)
            update_screen_debug(shown);
        else
            update_screen(shown);
        present_frame();
        wait_interlace();
        if (use_dirty)
            std::memset(dirty_grid, 0, sizeof dirty_grid);

        // Scaled to the display's rate: 105 percent of a 57 fps game on a 60 Hz display counts as
        // 99.
        if (throttle_enabled && auto_frameskip && phase == 0)
            frameskip_auto_step(speed_percent * fps() / (display_rate > 0 ? display_rate : fps()));
    }

    pan_keys();
    frameskip_keys();
    frameskip_phase = (phase + 1) % FRAMESKIP_LEVELS;
    msdos_poll_input();
}
