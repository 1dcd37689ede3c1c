// Stand-ins, each marked for the work that replaces it: the cheat engine and
// the audio library's start.
#include "frontend/standins.h"

// STAND-INS for the cheat engine.
void cheat_init() {}
void cheat_exit() {}

// STAND-IN for the audio library's start: the headless platform has no
// sound card.
int audio_library_start() { return 0; }
