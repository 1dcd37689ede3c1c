// The scripted input backend: keys, joysticks and mice whose state a test
// sets in scripted_input, and a record of what the input layer did to them.
#include <cstring>

#include "osd/pc/input_device.h"

// Answers the input layer's calls from one shared record and writes their effects back into it.
// Queued keys and mouse movement are used up by reading, while key states, buttons and stick
// positions stay until the record is changed.
ScriptedInput scripted_input;

// All zero means no keys down, no joysticks, no mice and no calibration data, with
// install_joystick succeeding.
void scripted_input_reset() { std::memset(&scripted_input, 0, sizeof scripted_input); }

namespace {
ScriptedInput &si = scripted_input;

int read_key()
{
    if (si.keybuf_count == 0)
        return 0;
    const int c = si.keybuf[0];
    // The count drops before the size is computed: with three keys queued, it becomes 2 and two
    // entries move down.
    std::memmove(si.keybuf, si.keybuf + 1, sizeof si.keybuf[0] * size_t(--si.keybuf_count));
    return c;
}

int install_joystick(int type)
{
    if (si.install_fails)
        return -1;
    si.joystick_installed_type = type;
    return 0;
}

int load_joystick_data()
{
    // Type 0 doubles as no data, so saving with no joystick installed makes a later load fail.
    if (!si.saved_joystick_type)
        return -1;
    si.joystick_installed_type = si.saved_joystick_type;
    return 0;
}

void get_mickeys(int *x, int *y)
{
    *x = si.mickey_x;
    *y = si.mickey_y;
    // Movement is relative, so a second reading gives 0 until more is set.
    si.mickey_x = si.mickey_y = 0;
}

// A second mouse driver answers 0x64 with a changed AX.
void mouse2_call(int *ax, int *bx, int *cx, int *dx)
{
    // Without a driver all four registers stay as the caller set them.
    if (!si.mouse2_present)
        return;
    switch (*ax) {
    case 0x64: *ax = 0xffff; break;
    case 0x67: *bx = si.mouse2_buttons; break;
    // Movement comes back as a 16-bit register would hold it: -3 is returned as 0xfffd.
    case 0x6f:
        *cx = si.mouse2_dx & 0xffff;
        *dx = si.mouse2_dy & 0xffff;
        si.mouse2_dx = si.mouse2_dy = 0;
        break;
    }
}
}  // namespace

// Where an entry uses a comma, the record is updated first and the last value is returned, so
// save_joystick_data gives 0, not the type.
const InputDevice scripted_input_device = {
    .name = "scripted",
    .install_keyboard = [] { return 0; },
    .remove_keyboard = [] {},
    .key = [] { return static_cast<const volatile int8_t *>(si.key); },
    .clear_keybuf = [] { si.keybuf_count = 0; },
    .keypressed = [] { return si.keybuf_count > 0 ? 1 : 0; },
    .ureadkey = read_key,
    .set_leds = [](int flags) { si.leds = flags, si.led_sends++; },
    .install_joystick = install_joystick,
    .remove_joystick = [] { si.joystick_installed_type = 0; },
    .poll_joystick = [] { return si.polls++, 0; },
    .load_joystick_data = load_joystick_data,
    .save_joystick_data = [] { return si.saved_joystick_type = si.joystick_installed_type, 0; },
    .joystick_type = [] { return si.joystick_installed_type; },
    .joystick_driver_name = [] { return "scripted"; },
    .joystick_driver_desc = [] { return "joystick"; },
    .calibrate_joystick_name = [](int) { return "Move the stick to the centre and press a button"; },
    .calibrate_joystick = [](int) { return si.calibrations++, 0; },
    .num_joysticks = [] { return si.num_joysticks; },
    .joy = [] { return static_cast<const PcJoystick *>(si.joy); },
    .install_mouse = [] { return si.mouse_present ? 3 : -1; },
    .mouse_b = [] { return si.mouse_buttons; },
    .get_mouse_mickeys = get_mickeys,
    .mouse2_call = mouse2_call,
};
