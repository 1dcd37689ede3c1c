// The platform's own run settings, from the environment (the one mechanism
// for all of them; none changes an option of kizo.cfg or the command line):
//   KIZO_VIDEO     "headless" or "window"; headless when no display exists
//   KIZO_FRAMES    quit after that many frames, as if the user had quit
//   KIZO_SNAPSHOT  write the last frame's screen to that file at exit
//   KIZO_THROTTLE  "0" starts with throttling off
// Every platform reads them here.
#pragma once

struct PlatformEnvironment {
    int throttle;              // 1 unless KIZO_THROTTLE is "0"
    int quit_after_frames;     // 0: never
    char snapshot_path[1024];  // empty: none
    int window;                // a window display is asked for and a display exists
};

PlatformEnvironment platform_environment_read();
