// Stand-ins for what later work builds: the cheat engine and the front-end
// commands. Each does the least that lets a run go on: no screen, no key
// wait, no sound.
#pragma once

// Front-end commands (stand-in): the usage text when the command line names
// no game, else 1234 (run a game).
int frontend_command(int argc, char **argv);

// Cheat engine (stand-ins).
void cheat_init();
void cheat_exit();

// The audio library's start (stand-in): there is no sound card to start.
int audio_library_start();
