// The PC's keyboard, joysticks and mice as the input layer reads them: one
// table of operations with two backends, Allegro (keyboard, joystick, mouse,
// keyboard LEDs) and a scripted one that tests drive. Key numbers are the
// platform's (1..114: "A" is 1, "PAUSE" 93, "LSHIFT" 103 .. "CAPSLOCK" 114),
// whatever the library numbers its keys.
#pragma once
#include <cstdint>

inline constexpr int PC_KEY_COUNT = 115;
inline constexpr int PC_MAX_JOYSTICKS = 4;
inline constexpr int PC_MAX_STICKS = 4;
inline constexpr int PC_MAX_AXES = 3;
inline constexpr int PC_MAX_BUTTONS = 16;
inline constexpr int PC_JOYFLAG_CALIBRATE = 0x10;

struct PcJoyAxis {
    int pos;            // analog position
    int d1, d2;         // pushed to the negative / positive side
    const char *name;
};
struct PcJoyStick {
    int num_axis;
    PcJoyAxis axis[PC_MAX_AXES];
    const char *name;
};
struct PcJoyButton {
    int b;
    const char *name;
};
struct PcJoystick {
    int flags;
    int num_sticks;
    int num_buttons;
    PcJoyStick stick[PC_MAX_STICKS];
    PcJoyButton button[PC_MAX_BUTTONS];
};

struct InputDevice {
    const char *name;
    // Keyboard: state in the platform's key numbering, nonzero when down.
    int (*install_keyboard)();
    void (*remove_keyboard)();
    const volatile int8_t *(*key)();   // PC_KEY_COUNT entries
    void (*clear_keybuf)();
    int (*keypressed)();
    int (*ureadkey)();
    void (*set_leds)(int flags);       // 0x100 Scroll, 0x200 Num, 0x400 Caps Lock
    // Joysticks.
    int (*install_joystick)(int type); // 0 on success
    void (*remove_joystick)();
    int (*poll_joystick)();
    int (*load_joystick_data)();       // 0 on success: installs the saved driver
    int (*save_joystick_data)();
    int (*joystick_type)();            // the installed driver's type id
    const char *(*joystick_driver_name)();
    const char *(*joystick_driver_desc)();
    const char *(*calibrate_joystick_name)(int n);
    int (*calibrate_joystick)(int n);
    int (*num_joysticks)();
    const PcJoystick *(*joy)();        // PC_MAX_JOYSTICKS entries
    // The first mouse.
    int (*install_mouse)();            // -1 when none
    int (*mouse_b)();
    void (*get_mouse_mickeys)(int *x, int *y);
    // The second mouse driver's calls (functions 0x64, 0x67, 0x6F): AX in,
    // AX, BX, CX, DX out.
    void (*mouse2_call)(int *ax, int *bx, int *cx, int *dx);
};

extern const InputDevice allegro_input_device;
extern const InputDevice scripted_input_device;
// The device in use: Allegro's unless a test picks the scripted one.
extern const InputDevice *input_device;

// ---- the scripted backend's state, set by tests ------------------------------------
struct ScriptedInput {
    int8_t key[PC_KEY_COUNT];
    int keybuf[64];
    int keybuf_count;
    int leds;                 // last flags sent
    int led_sends;
    int joystick_installed_type;
    int saved_joystick_type;  // 0: no calibration data
    int install_fails;
    int num_joysticks;
    PcJoystick joy[PC_MAX_JOYSTICKS];
    int polls;
    int calibrations;         // calibrate_joystick calls
    int mouse_present;
    int mouse_buttons;
    int mickey_x, mickey_y;   // movement since the last reading
    int mouse2_present;
    int mouse2_buttons;
    int mouse2_dx, mouse2_dy;
};
extern ScriptedInput scripted_input;
void scripted_input_reset();

// ---- the key numbering ported from Allegro 4.4 ---------------------------------------
// The library's key number of each platform key number (0 where it has none).
int allegro_key_of_platform_key(int platform_key);
