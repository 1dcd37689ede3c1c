// Whether high scores may be loaded and saved now (hiscore_gate.cpp).
#pragma once

// 0 while an input recording or playback runs or once cheat_was_used is set.
int highscore_enabled();
// Set once a cheat is switched on; stays set for the run.
extern int cheat_was_used;
