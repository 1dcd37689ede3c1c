// Stand-ins, each marked for the work that replaces it: the cheat engine,
// the front-end commands and the audio library's start.
#include "frontend/standins.h"

#include <cstdio>

// STAND-IN for the front-end commands: only the usage text.
int frontend_command(int argc, char **argv)
{
    for (int i = 1; i < argc; i++)
        if (argv[i][0] != '-')
            return 1234;
    std::printf("Usage:  KIZO gamename [options]\n\n"
                "        KIZO -list      for a brief list of supported games\n"
                "        KIZO -listfull  for a full list of supported games\n\n"
                "See readme.txt for a complete list of options.\n");
    return 0;
}

// STAND-INS for the cheat engine.
void cheat_init() {}
void cheat_exit() {}

// STAND-IN for the audio library's start: the headless platform has no
// sound card.
int audio_library_start() { return 0; }
