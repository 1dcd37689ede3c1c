// The presenter: shows what the stand-in adapter scans out. Headless it keeps
// the last frame (and can write it as PNG); with a display it also shows it in
// an Allegro window, each display pixel as scale x scale window pixels.
#pragma once
#include "osd/pc/scanout.h"

// window: 1 opens an Allegro window (the library must be installed with a
// display driver); 0 headless. 0 on success; a window that cannot open
// leaves the presenter headless and answers 1.
int present_open(int window, int scale);
void present_close();
// Decodes the adapter's picture, keeps it and shows it in the window.
void present_frame();
const ScanoutPicture &present_last_frame();
// 0 on success.
int present_write_png(const char *path);
// 1 while a window is open.
int present_has_window();
// The window's title, for finding it on the display.
inline constexpr const char *PRESENT_WINDOW_TITLE = "KIZO";
