// The profiler: code brackets its work with profiler_mark, and the table of
// the shares of time each kind of work took over the last six frames is drawn
// over the game while the profiler is on.
#pragma once
#include <string>
#include <vector>

#include "base/ticker.h"

struct osd_bitmap;

enum {
    PROFILER_CPU1 = 0,          // .. PROFILER_CPU1 + 7 for CPU 8
    PROFILER_MEMREAD = 8,
    PROFILER_MEMWRITE,
    PROFILER_VIDEO,
    PROFILER_DRAWGFX,
    PROFILER_COPYBITMAP,
    PROFILER_TILEMAP_DRAW,
    PROFILER_TILEMAP_DRAW_ROZ,
    PROFILER_TILEMAP_UPDATE,
    PROFILER_BLIT,
    PROFILER_SOUND,
    PROFILER_MIXER,
    PROFILER_TIMER_CALLBACK,
    PROFILER_HISCORE,
    PROFILER_INPUT,
    PROFILER_EXTRA,
    PROFILER_USER1,
    PROFILER_USER2,
    PROFILER_USER3,
    PROFILER_USER4,
    PROFILER_PROFILER,
    PROFILER_IDLE,
    PROFILER_TOTAL,             // the number of section types
    PROFILER_END = -1,          // ends the innermost section
};

// Starts a section of a type, or ends the innermost one (PROFILER_END).
void profiler_mark(int type);
// Switches the profiler on with an empty section stack, or off.
void profiler_start();
void profiler_stop();
// Draws the table over the bitmap and moves on to the next frame.
void profiler_show(osd_bitmap *bitmap);

// The lines of the table for this frame, top to bottom (empty when nothing is
// to be drawn), moving on to the next frame as profiler_show does.
std::vector<std::string> profiler_table();

// The clock of the marks: the processor's time-stamp counter through the
// platform's ticker. Tests set their own.
extern TICKER (*profiler_clock)();
