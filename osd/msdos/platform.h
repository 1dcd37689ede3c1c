// The PC platform's start and end as the program's main and the platform's
// own start (osd_init) and end (osd_exit) call them.
#pragma once

#include "osd/platform_settings.h"

extern PlatformSettings msdos_settings;

// Reads the platform's settings from the environment (before the front end runs).
void msdos_read_settings();
// Called by osd_init: the card, the presenter and the preset mode size.
int msdos_display_init();
// Called by osd_exit: the last frame written when KIZO_SNAPSHOT asks, the presenter closed.
void msdos_display_exit();
// 1 while the platform's window is open and its keys reach the input layer:
// only then can a user answer the start-up screens.
int msdos_window_takes_keys();
