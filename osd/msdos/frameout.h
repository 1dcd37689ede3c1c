// Frame output's tables and its pieces that tests reach on their own: the
// speed measured over a 12-frame cycle, the automatic frame skip, the
// frame-rate text.
#pragma once
#include <cstdint>

#include "base/ticker.h"
#include "osd/frameskip.h"

// The clock frame output waits on; ticker unless a test replaces it.
extern TICKER (*frame_clock)();

extern int frameskip_adjust;
extern int fps_shown;
extern int fps_show_frames;

// Percent of real time that twelve frames taking `elapsed` ticks are, for a
// game of `fps` frames per second; `previous` when no time was measured.
int frame_speed_percent(TICKER elapsed, int fps, TICKER tps, int previous);

// One cycle's step of the automatic frame skip for a measured speed p (in
// percent of the display's rate): adjusts frameskip_adjust and frameskip_level.
void frameskip_auto_step(int p);

// "Frameskip Inc" (direction +1) or "Frameskip Dec" (-1): the level moves,
// through automatic at either end, and the frame-rate text shows a while.
void frameskip_step(int direction);

// The frame-rate text for the current level, speed and game rate.
void frame_rate_text(char *out, int size, int fps);
