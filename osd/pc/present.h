// The presenter: shows what the stand-in adapter scans out. Headless it keeps
// the last frame (and can write it as PNG); with a display it also shows it in
// an Allegro window, each display pixel as scale x scale window pixels.
#pragma once
#include "osd/pc/scanout.h"

// window: 1 opens an Allegro window (the library must be started with a
// display driver); 0 headless. scale: window pixels per display pixel, 0 for
// the largest up to 2 at which the window fits the screen. 0 on success; a
// window that cannot open (the library not started, no display) leaves the
// presenter headless and answers 1.
int present_open(int window, int scale);
void present_close();
// Shows the adapter's picture in the window and marks it as the last frame,
// decoded when it is asked for or before the display changes its mode.
void present_frame();
// The adapter's picture converted into the window's canvas, without showing
// it; 1 when the canvas was drawn.
int present_update_canvas();
// The last frame presented, decoded from the adapter if it was not yet.
const ScanoutPicture &present_last_frame();
// 0 on success.
int present_write_png(const char *path);
// 1 while a window is open.
int present_has_window();
// Window pixels per display pixel of the open window; 0 without one.
int present_window_scale();
// The window's title, for finding it on the display.
inline constexpr const char *PRESENT_WINDOW_TITLE = "KIZO";
