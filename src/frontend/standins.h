// Stand-ins for what later work builds. Each does the least that lets a run
// go on: no sound card.
#pragma once

// The audio library's start (stand-in): there is no sound card to start.
int audio_library_start();
