// The Allegro input backend. Allegro 4.4 numbers its keys as the platform
// does up to "PAUSE" (93), then inserts keys of other keyboards, so its
// modifiers begin at 115 where the platform's begin at 103; the key array is
// ported through one table on every read.
#include <cstring>

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include "osd/pc/input_device.h"

namespace {

// Platform keys 103..114 and the library's keys for them.
constexpr int modifier_keys[12] = {
    KEY_LSHIFT, KEY_RSHIFT, KEY_LCONTROL, KEY_RCONTROL, KEY_ALT, KEY_ALTGR,
    KEY_LWIN, KEY_RWIN, KEY_MENU, KEY_SCRLOCK, KEY_NUMLOCK, KEY_CAPSLOCK,
};
// Keys 1 to 93 pass through allegro_key_of_platform_key unchanged, so the build stops if the
// library's numbering at either end of that run differs.
static_assert(KEY_PAUSE == 93 && KEY_A == 1 && KEY_MAX <= 128);

// Both arrays are static and rewritten in place, so a pointer handed out earlier shows the new
// values after the next refresh.
int8_t ported_keys[PC_KEY_COUNT];
PcJoystick ported_joy[PC_MAX_JOYSTICKS];

const volatile int8_t *read_keys()
{
    // Starts at 1 because 0 means no key; entry 0 stays zero.
    for (int k = 1; k < PC_KEY_COUNT; k++) {
        const int a = allegro_key_of_platform_key(k);
        // Platform keys 94 to 102 have no library key and always read as up.
        ported_keys[k] = a ? int8_t(key[a]) : 0;
    }
    return ported_keys;
}

// Copies the library's joystick state into the platform's own layout. The install, poll and load
// wrappers call it after the library call, whatever that call returned, because joy() only hands
// out this copy.
void port_joysticks()
{
    // Clearing first keeps slots, sticks and buttons past the current counts from showing values
    // of an earlier copy.
    std::memset(ported_joy, 0, sizeof ported_joy);
    for (int j = 0; j < num_joysticks && j < PC_MAX_JOYSTICKS; j++) {
        const JOYSTICK_INFO &in = joy[j];
        PcJoystick &out = ported_joy[j];
        out.flags = in.flags;
        // The counts are cut to the array sizes before the loops use them: a device with 20
        // buttons is reported with 16, and the rest are dropped.
        out.num_sticks = in.num_sticks < PC_MAX_STICKS ? in.num_sticks : PC_MAX_STICKS;
        out.num_buttons = in.num_buttons < PC_MAX_BUTTONS ? in.num_buttons : PC_MAX_BUTTONS;
        for (int s = 0; s < out.num_sticks; s++) {
            // Only the name pointer is copied; the text still belongs to the library.
            out.stick[s].name = in.stick[s].name;
            out.stick[s].num_axis = in.stick[s].num_axis < PC_MAX_AXES ? in.stick[s].num_axis : PC_MAX_AXES;
            for (int a = 0; a < out.stick[s].num_axis; a++)
                out.stick[s].axis[a] = {in.stick[s].axis[a].pos, in.stick[s].axis[a].d1, in.stick[s].axis[a].d2,
                                        in.stick[s].axis[a].name};
        }
        for (int b = 0; b < out.num_buttons; b++)
            out.button[b] = {in.button[b].b, in.button[b].name};
    }
}

int al_install_joystick(int type)
{
    const int r = install_joystick(type);
    port_joysticks();
    return r;
}
int al_poll_joystick()
{
    const int r = poll_joystick();
    port_joysticks();
    return r;
}
int al_load_joystick_data()
{
    const int r = load_joystick_data(nullptr);
    port_joysticks();
    return r;
}
// Same limit as the copy loop, so an index below this count stays inside ported_joy.
int al_num_joysticks() { return num_joysticks < PC_MAX_JOYSTICKS ? num_joysticks : PC_MAX_JOYSTICKS; }
void al_get_mickeys(int *x, int *y) { get_mouse_mickeys(x, y); }
void no_second_mouse(int *, int *, int *, int *) {}  // leaves AX as it was: no driver

}  // namespace

int allegro_key_of_platform_key(int k)
{
    if (k >= 1 && k <= 93)
        return k;
    // 103 gives entry 0, KEY_LSHIFT, and 114 gives entry 11, KEY_CAPSLOCK; this range has to match
    // the table's twelve entries.
    if (k >= 103 && k <= 114)
        return modifier_keys[k - 103];
    return 0;
}

// Entries must follow the field order of InputDevice, as designated initializers require. key()
// refreshes its array on every call, but joy() does not, so poll_joystick has to run before new
// stick positions appear. With no joystick driver installed, the type is 0 and the name and
// description are empty strings, not null.
const InputDevice allegro_input_device = {
    .name = "Allegro",
    .install_keyboard = [] { return install_keyboard(); },
    .remove_keyboard = [] { remove_keyboard(); },
    .key = read_keys,
    .clear_keybuf = [] { clear_keybuf(); },
    .keypressed = [] { return keypressed(); },
    .ureadkey = [] { return ureadkey(nullptr); },
    .set_leds = [](int flags) { set_leds(flags); },
    .install_joystick = al_install_joystick,
    .remove_joystick = [] { remove_joystick(); },
    .poll_joystick = al_poll_joystick,
    .load_joystick_data = al_load_joystick_data,
    .save_joystick_data = [] { return save_joystick_data(nullptr); },
    .joystick_type = [] { return joystick_driver ? joystick_driver->id : 0; },
    .joystick_driver_name = [] { return joystick_driver ? joystick_driver->name : ""; },
    .joystick_driver_desc = [] { return joystick_driver ? joystick_driver->desc : ""; },
    .calibrate_joystick_name = [](int n) { return calibrate_joystick_name(n); },
    .calibrate_joystick = [](int n) { return calibrate_joystick(n); },
    .num_joysticks = al_num_joysticks,
    .joy = [] { return static_cast<const PcJoystick *>(ported_joy); },
    .install_mouse = [] { return install_mouse(); },
    .mouse_b = [] { return int(mouse_b); },
    .get_mouse_mickeys = al_get_mickeys,
    .mouse2_call = no_second_mouse,
};

const InputDevice *input_device = &allegro_input_device;
