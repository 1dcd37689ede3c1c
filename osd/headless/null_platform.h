// The headless platform: a display that accepts any mode, pens kept in
// memory, keys and joysticks that tests script, and a frame counter. The
// program runs on it while no real display, sound or input layer exists.
#pragma once
#include <cstdint>

#include "osd/pen.h"

struct osd_bitmap;

// The front end's options the platform applies, as osd_init reads them.
struct NullPlatformOptions {
    int frameskip;       // the fixed level (clamped to 0..11)
    int autoframeskip;   // "auto": the level starts at 0 and may be adjusted
    float gamma;
};

struct NullPlatform {
    int display_open;
    int width, height, depth, fps, attributes, orientation;
    int visible_min_x, visible_max_x, visible_min_y, visible_max_y;
    int frames;                // osd_frame_output calls
    int skip_frames;           // osd_skip_this_frame answers 1 while positive (counts down)
    // The 12-frame skip pattern: how many of every 12 frames are not drawn,
    // the frame's place in the cycle and the automatic flag. The headless
    // platform measures no speed, so an automatic level stays where it is.
    int frameskip_level, frameskip_phase, auto_frameskip;
    int dim_requests;          // osd_pause calls with 1
    int init_fails;            // osd_init answers 1 when set
    int display_fails;         // osd_create_display answers 1 when set
    uint8_t pen_rgb[65536][3];
    uint8_t keys[256];         // pressed state by key-list code
    uint8_t joys[256];         // pressed state by joystick-list code
    int analog_x[4], analog_y[4];
    int trak_dx[4], trak_dy[4];
    // Joystick calibration: the instruction texts of the steps (ended by a
    // nullptr; no list means no calibration is needed), the next one to
    // give, and the calls seen.
    const char *const *calibration_steps;
    int calibration_next;
    int calibration_starts, calibration_done, calibration_ends;
    // Audio: the stream's channel count, the frames handed over and a copy
    // of the last one (stereo pairs interleaved, left first).
    int audio_open;            // between osd_start_audio_stream and osd_stop_audio_stream
    int audio_stereo;
    int audio_frames;          // osd_update_audio_stream calls
    int audio_request;         // samples asked for the frame being mixed
    int audio_frame_samples;   // when positive, asked for every frame instead of rate / fps
    int16_t audio_last[16384];
    // Run settings of the program (null_platform_read_environment); all off
    // in tests that script the platform themselves.
    int throttle;              // frame output waits for the board's frame rate
    int quit_after_frames;     // when positive: the UI cancel key goes down after that many frames, and every second frame from then on
    char snapshot_path[1024];  // when set: the last frame's visible area written there at display close
    const osd_bitmap *last_frame;
    // The user interface's seams, filled by main: told of every change of
    // the shown rectangle, and its four font pens (black, white, white,
    // black) set when the colours are allocated.
    void (*visible_area_changed)(int min_x, int min_y, int max_x, int max_y);
    pen_t *ui_pens;
    // Called at the end of every osd_frame_output with the new frame count:
    // a test's per-frame key script.
    void (*frame_output_hook)(int frames);
    // The front end's options, read by osd_init when set (filled by main:
    // the platform sits below the front end).
    NullPlatformOptions (*options)();
};

extern NullPlatform null_platform;

// Clears every scripted state.
void null_platform_reset();

// Key-list code of a key name ("A", "LCTRL", "ENTER PAD"...), -1 when unknown.
int null_platform_key_code(const char *name);
void null_platform_press(const char *keyname, bool down = true);

// The platform's own settings, from the environment (the one mechanism for
// all of them; none changes an option of kizo.cfg or the command line):
//   KIZO_VIDEO     "headless" or "window"; headless when no display exists
//   KIZO_FRAMES    quit after that many frames, as if the user had quit
//   KIZO_SNAPSHOT  write the last frame's screen to that file at exit (PNG when the name ends in .png, else PPM)
//   KIZO_THROTTLE  "0" starts with throttling off
// Returns 1 when a window display is asked for and a display exists.
int null_platform_read_environment();

// Writes the visible area of a bitmap as a binary PPM through the platform's
// pens; 0 on success.
int null_platform_write_ppm(const char *path, const osd_bitmap *bitmap);
