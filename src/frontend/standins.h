// Stand-ins for what later work builds: the cheat engine. Each does the
// least that lets a run go on: no screen, no key wait, no sound.
#pragma once

// Cheat engine (stand-ins).
void cheat_init();
void cheat_exit();

// The audio library's start (stand-in): there is no sound card to start.
int audio_library_start();
