// STAND-IN for the display's part of the platform layer until it lands:
// the names the frame output reads of it (game rate, visible area, debugger
// focus, the screen blitters, the retrace, sending pens), kept as simple as
// a display with no screen behind it allows.
#pragma once

struct osd_bitmap;

extern int game_fps;
extern int display_rate;
extern int visible_area_changed;
extern int game_visible_area[4];   // min_x, max_x, min_y, max_y
extern int debugger_has_focus;
extern int skipcolumns_min, skipcolumns_max, skiplines_min, skiplines_max;
extern void (*update_screen)(osd_bitmap *bitmap);
extern void (*update_screen_debug)(osd_bitmap *bitmap);

void apply_visible_area(int min_x, int max_x, int min_y, int max_y, int debugger);
void osd_debugger_focus(int debugger_has_focus);
void wait_interlace();
void display_send_pens(osd_bitmap *bitmap);
void display_wait_retrace();
