// The platform layer's own variables and entry points shared between its
// files: each is defined once, by the file of the part that owns it.
#pragma once
#include <cstdint>

#include "base/ticker.h"

struct osd_bitmap;

// ---- sound output (sound.cpp) -------------------------------------------------
int msdos_init_seal();
int msdos_init_sound();
void msdos_shutdown_sound();
int msdos_update_audio();
void osd_opl_control(int chip, int reg);
void osd_opl_write(int chip, int data);
extern int opl_chips_used;

// ---- input (input.cpp) -----------------------------------------------------------
int msdos_init_input();
void msdos_shutdown_input();
void msdos_poll_input();

// ---- frame output (frameout.cpp) -------------------------------------------------
extern int throttle_enabled;
extern int timing_reset;
extern int frameskip_level;
extern int frameskip_phase;
extern int auto_frameskip;
extern int leds_refresh;
extern int frames_shown;
extern TICKER fps_start_time;
extern TICKER fps_end_time;
extern int speed_percent;
extern int vector_update_count;
int osd_skip_this_frame();
void osd_save_snapshot(osd_bitmap *bitmap);
