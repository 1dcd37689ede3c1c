// Input kinds of the boards' input-port rows and of the user-interface keys:
// one enumeration for the whole system.
#pragma once

enum {
    IPT_UNUSED = 0,
    IPT_END = 1,                 // ends a list; compared on the whole type word
    IPT_PORT = 2,                // starts a port
    IPT_JOYSTICK_UP = 3,
    IPT_JOYSTICK_DOWN = 4,
    IPT_JOYSTICK_LEFT = 5,
    IPT_JOYSTICK_RIGHT = 6,
    IPT_JOYSTICKRIGHT_UP = 7,    // right stick of a dual-stick panel
    IPT_JOYSTICKRIGHT_DOWN = 8,
    IPT_JOYSTICKRIGHT_LEFT = 9,
    IPT_JOYSTICKRIGHT_RIGHT = 10,
    IPT_JOYSTICKLEFT_UP = 11,    // left stick of a dual-stick panel
    IPT_JOYSTICKLEFT_DOWN = 12,
    IPT_JOYSTICKLEFT_LEFT = 13,
    IPT_JOYSTICKLEFT_RIGHT = 14,
    IPT_BUTTON1 = 15,
    IPT_BUTTON2,
    IPT_BUTTON3,
    IPT_BUTTON4,
    IPT_BUTTON5,
    IPT_BUTTON6,
    IPT_BUTTON7,
    IPT_BUTTON8,
    IPT_BUTTON9,
    IPT_BUTTON10 = 24,
    IPT_PADDLE = 26,
    IPT_PADDLE_V = 27,
    IPT_DIAL = 28,
    IPT_DIAL_V = 29,
    IPT_TRACKBALL_X = 30,
    IPT_TRACKBALL_Y = 31,
    IPT_AD_STICK_X = 32,
    IPT_AD_STICK_Y = 33,
    IPT_PEDAL = 34,
    IPT_START1 = 36,
    IPT_START2,
    IPT_START3,
    IPT_START4 = 39,
    IPT_COIN1 = 40,
    IPT_COIN2,
    IPT_COIN3,
    IPT_COIN4 = 43,
    IPT_SERVICE1 = 44,
    IPT_SERVICE2,
    IPT_SERVICE3,
    IPT_SERVICE4 = 47,
    IPT_SERVICE = 48,
    IPT_TILT = 49,
    IPT_DIPSWITCH_NAME = 50,
    IPT_DIPSWITCH_SETTING = 51,
    IPT_VBLANK = 52,
    IPT_UNKNOWN = 53,
    IPT_EXTENSION = 54,          // added to an analog kind: its range row

    // User-interface keys. The numbers the platform layer and the front end
    // rely on are pinned; the others fill the range 55-84 in order.
    IPT_UI_CONFIGURE = 55,       // "Config Menu"
    IPT_UI_ON_SCREEN_DISPLAY,    // "On Screen Display"
    IPT_UI_PAUSE,                // "Pause"
    IPT_UI_RESET_MACHINE,        // "Reset Game"
    IPT_UI_SHOW_GFX,             // "Show Gfx"
    IPT_UI_FRAMESKIP_DEC = 60,   // "Frameskip Dec"
    IPT_UI_FRAMESKIP_INC = 61,   // "Frameskip Inc"
    IPT_UI_THROTTLE = 62,        // "Throttle"
    IPT_UI_SHOW_FPS = 63,        // "Show FPS"
    IPT_UI_SNAPSHOT,             // "Save Snapshot"
    IPT_UI_TOGGLE_CHEAT,         // "Toggle Cheat"
    IPT_UI_UP,                   // "UI Up"
    IPT_UI_DOWN,                 // "UI Down"
    IPT_UI_LEFT,                 // "UI Left"
    IPT_UI_RIGHT,                // "UI Right"
    IPT_UI_SELECT = 70,          // "UI Select"
    IPT_UI_CANCEL,               // "UI Cancel"
    IPT_UI_PAN_UP = 72,          // "Pan Up"
    IPT_UI_PAN_DOWN = 73,        // "Pan Down"
    IPT_UI_PAN_LEFT = 74,        // "Pan Left"
    IPT_UI_PAN_RIGHT = 75,       // "Pan Right"
    IPT_UI_SHOW_PROFILER,        // "Show Profiler"
    IPT_UI_RESERVED_77,          // no default row uses this number
    IPT_UI_TOGGLE_DEBUG = 78,    // "Toggle Debugger"
    IPT_UI_SAVE_STATE,           // "Save State"
    IPT_UI_LOAD_STATE,           // "Load State"
    IPT_UI_ADD_CHEAT,            // "Add Cheat"
    IPT_UI_DELETE_CHEAT,         // "Delete Cheat"
    IPT_UI_SAVE_CHEAT,           // "Save Cheat"
    IPT_UI_WATCH_VALUE = 84,     // "Watch Value"
    IPT_COUNT
};

static_assert(IPT_UI_WATCH_VALUE == 84 && IPT_UI_SELECT == 70 && IPT_UI_PAN_UP == 72 &&
              IPT_UI_TOGGLE_DEBUG == 78 && IPT_UI_SHOW_FPS == 63 && IPT_UI_FRAMESKIP_DEC == 60);
