// Stand-ins, each marked for the work that replaces it: the audio library's
// start.
#include "frontend/standins.h"

// STAND-IN for the audio library's start: the headless platform has no
// sound card.
int audio_library_start() { return 0; }
