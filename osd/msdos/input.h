// The input layer's state and codes, for the frame output and the tests.
#pragma once
#include <cstdint>

#include "osd/pc/input_device.h"

// The joystick list's room, the end row included.
inline constexpr int JOY_LIST_SIZE = 256;

// Joystick codes: joystick (bits 0-2, number + 1), stick (3-7, number + 1;
// 0 for a button), axis or button (8-13, number + 1), direction (14-15:
// 1 negative, 2 positive).
constexpr uint32_t joystick_code(int joystick, int stick, int axis, int direction)
{
    return uint32_t(joystick + 1) | uint32_t(stick + 1) << 3 | uint32_t(axis + 1) << 8 | uint32_t(direction) << 14;
}
constexpr uint32_t joystick_button_code(int joystick, int button)
{
    return uint32_t(joystick + 1) | uint32_t(button + 1) << 8;
}
// Mouse m (0, 1) button b (0..2).
constexpr uint32_t mouse_button_code(int mouse, int button) { return 0x4001 | uint32_t(3 * mouse + button + 1) << 8; }

struct InputState {
    int steady_keys[PC_KEY_COUNT];
    int previous_keys[PC_KEY_COUNT];
    int pause_last_state;
    int pause_holdoff;
    int mouse_present, mouse2_present;
    int mouse2_buttons;
    int trak_toggle[2];
    int mouse1_rest[2];
    int mouse2_half[2];
    int calibration_index;
    // KIZO_FRAMES: from that many polls on "ESC" reads as pressed at every
    // second poll, as by a user who presses it until the program quits (a
    // start-up screen takes one press for any key, a menu closes at one).
    // 0: never.
    int quit_after_frames;
    int polls;
};
extern InputState input_state;

