// What every platform shares beyond the contract: the platform's own run
// settings from the environment, and the standard key and joystick lists.
#pragma once

#include "osd/osdepend.h"

// The platform's own settings (none changes an option of kizo.cfg or the command line):
//   KIZO_VIDEO     "headless" or "window"; headless when no display exists
//   KIZO_FRAMES    quit after that many frames, as if the user had quit (a whole number from 1 up;
//                  any other value is told once on the console and ignored)
//   KIZO_SNAPSHOT  write the last frame's screen to that file at exit (PNG when the name ends in .png, else PPM)
//   KIZO_THROTTLE  "0" starts with throttling off
//   KIZO_SCALE     window pixels per display pixel (1-4; by default the largest up to 2 that fits the screen)
//   KIZO_CARD      the stand-in display card's profile (default "vbe3")
struct PlatformSettings {
    int throttle;
    int quit_after_frames;
    char snapshot_path[1024];
    int window;             // a window is asked for and a display exists
    int scale;              // 0: the largest up to 2 that fits the screen
    char card[32];
};
void platform_read_environment(PlatformSettings *settings);

// The key list in the platform's order (codes 0-101 are also the standard
// codes; the Windows keys have none) and the joystick list (joysticks 1-4,
// left, right, up, down and buttons 1-6, standard codes 105-144).
const KeyboardInfo *platform_key_list();
const JoystickInfo *platform_joy_list();
inline constexpr int PLATFORM_KEY_COUNT = 105;
// Key-list code of a key name ("A", "LCTRL", "ENTER PAD"...), -1 when unknown.
int platform_key_code(const char *name);

// Frame pacing at fps frames a second while throttling is on (sleeps until
// the frame's due time; after a stall the pace starts again).
void platform_throttle_frame(double fps);
