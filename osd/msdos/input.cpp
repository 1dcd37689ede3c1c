// Keyboard, joystick and mouse input: the key and joystick lists the input
// codes are built from, key reads steadied to one snapshot per frame, the
// PAUSE pulse, trackball halves, analog sticks, the control-panel layouts
// and the joystick calibration steps.
#include "osd/msdos/input.h"

#include <cstdio>
#include <cstring>

#include "base/errorlog.h"
#include "core/driver.h"
#include "core/input/input.h"
#include "core/input/inptport.h"
#include "core/input/inputtypes.h"
#include "frontend/config.h"
#include "osd/msdos/msdos.h"
#include "osd/osdepend.h"
#include "osd/pc/input_device.h"

// Turns the input library's key, joystick and mouse state into the codes and readings the core
// asks for. msdos_init_input installs the devices and then builds the joystick list from what was
// found. After that msdos_poll_input runs once per frame, refreshing the key snapshot that
// osd_is_key_pressed reads and counting polls. Joystick codes pack their position into bit fields
// that the list builder and osd_is_joy_pressed must agree on. Calibration is a loop in which the
// caller alternates between asking for the next step and carrying it out.
InputState input_state;

namespace {

InputState &is = input_state;
const InputDevice &dev() { return *input_device; }

// These are the numbers the PAUSE and ESC rows carry in the list below, and they index the
// snapshot too.
constexpr int PAUSE_KEY = 93;
constexpr int ESC_KEY = 59;

// In the platform's key-number order; "LWIN", "RWIN" and "MENU" have no
// standard code.
constexpr KeyboardInfo key_list[] = {
    {"A", 1, KEYCODE_A}, {"B", 2, KEYCODE_B}, {"C", 3, KEYCODE_C}, {"D", 4, KEYCODE_D},
    {"E", 5, KEYCODE_E}, {"F", 6, KEYCODE_F}, {"G", 7, KEYCODE_G}, {"H", 8, KEYCODE_H},
    {"I", 9, KEYCODE_I}, {"J", 10, KEYCODE_J}, {"K", 11, KEYCODE_K}, {"L", 12, KEYCODE_L},
    {"M", 13, KEYCODE_M}, {"N", 14, KEYCODE_N}, {"O", 15, KEYCODE_O}, {"P", 16, KEYCODE_P},
    {"Q", 17, KEYCODE_Q}, {"R", 18, KEYCODE_R}, {"S", 19, KEYCODE_S}, {"T", 20, KEYCODE_T},
    {"U", 21, KEYCODE_U}, {"V", 22, KEYCODE_V}, {"W", 23, KEYCODE_W}, {"X", 24, KEYCODE_X},
    {"Y", 25, KEYCODE_Y}, {"Z", 26, KEYCODE_Z},
    {"0", 27, KEYCODE_0}, {"1", 28, KEYCODE_1}, {"2", 29, KEYCODE_2}, {"3", 30, KEYCODE_3},
    {"4", 31, KEYCODE_4}, {"5", 32, KEYCODE_5}, {"6", 33, KEYCODE_6}, {"7", 34, KEYCODE_7},
    {"8", 35, KEYCODE_8}, {"9", 36, KEYCODE_9},
    {"0 PAD", 37, KEYCODE_0_PAD}, {"1 PAD", 38, KEYCODE_1_PAD}, {"2 PAD", 39, KEYCODE_2_PAD},
    {"3 PAD", 40, KEYCODE_3_PAD}, {"4 PAD", 41, KEYCODE_4_PAD}, {"5 PAD", 42, KEYCODE_5_PAD},
    {"6 PAD", 43, KEYCODE_6_PAD}, {"7 PAD", 44, KEYCODE_7_PAD}, {"8 PAD", 45, KEYCODE_8_PAD},
    {"9 PAD", 46, KEYCODE_9_PAD},
    {"F1", 47, KEYCODE_F1}, {"F2", 48, KEYCODE_F2}, {"F3", 49, KEYCODE_F3}, {"F4", 50, KEYCODE_F4},
    {"F5", 51, KEYCODE_F5}, {"F6", 52, KEYCODE_F6}, {"F7", 53, KEYCODE_F7}, {"F8", 54, KEYCODE_F8},
    {"F9", 55, KEYCODE_F9}, {"F10", 56, KEYCODE_F10}, {"F11", 57, KEYCODE_F11}, {"F12", 58, KEYCODE_F12},
    {"ESC", 59, KEYCODE_ESC}, {"~", 60, KEYCODE_TILDE}, {"-", 61, KEYCODE_MINUS},
    {"=", 62, KEYCODE_EQUALS}, {"BKSPACE", 63, KEYCODE_BACKSPACE}, {"TAB", 64, KEYCODE_TAB},
    {"[", 65, KEYCODE_OPENBRACE}, {"]", 66, KEYCODE_CLOSEBRACE}, {"ENTER", 67, KEYCODE_ENTER},
    {";", 68, KEYCODE_COLON}, {":", 69, KEYCODE_QUOTE}, {"\\", 70, KEYCODE_BACKSLASH},
    {"<", 71, KEYCODE_BACKSLASH2}, {",", 72, KEYCODE_COMMA}, {".", 73, KEYCODE_STOP},
    {"/", 74, KEYCODE_SLASH}, {"SPACE", 75, KEYCODE_SPACE}, {"INS", 76, KEYCODE_INSERT},
    {"DEL", 77, KEYCODE_DEL}, {"HOME", 78, KEYCODE_HOME}, {"END", 79, KEYCODE_END},
    {"PGUP", 80, KEYCODE_PGUP}, {"PGDN", 81, KEYCODE_PGDN}, {"LEFT", 82, KEYCODE_LEFT},
    {"RIGHT", 83, KEYCODE_RIGHT}, {"UP", 84, KEYCODE_UP}, {"DOWN", 85, KEYCODE_DOWN},
    {"/ PAD", 86, KEYCODE_SLASH_PAD}, {"* PAD", 87, KEYCODE_ASTERISK}, {"- PAD", 88, KEYCODE_MINUS_PAD},
    {"+ PAD", 89, KEYCODE_PLUS_PAD}, {". PAD", 90, KEYCODE_DEL_PAD}, {"ENTER PAD", 91, KEYCODE_ENTER_PAD},
    {"PRTSCR", 92, KEYCODE_PRTSCR}, {"PAUSE", 93, KEYCODE_PAUSE},
    {"LSHIFT", 103, KEYCODE_LSHIFT}, {"RSHIFT", 104, KEYCODE_RSHIFT}, {"LCTRL", 105, KEYCODE_LCONTROL},
    {"RCTRL", 106, KEYCODE_RCONTROL}, {"ALT", 107, KEYCODE_LALT}, {"ALTGR", 108, KEYCODE_RALT},
    {"LWIN", 109, CODE_OTHER}, {"RWIN", 110, CODE_OTHER}, {"MENU", 111, CODE_OTHER},
    {"SCRLOCK", 112, KEYCODE_SCRLOCK}, {"NUMLOCK", 113, KEYCODE_NUMLOCK}, {"CAPSLOCK", 114, KEYCODE_CAPSLOCK},
    {nullptr, 0, 0},
};
// 105 keys and the null row that ends the list; the numbers jump from 93 to 103, so a row's
// position is not its key number.
static_assert(sizeof key_list / sizeof key_list[0] == 106);

// The joystick inputs with standard codes: joysticks 1-4, stick 1's two axes
// and buttons 1-6.
struct JoyStandard {
    uint32_t code, standard;
};
// Four joysticks of ten rows fill 40 places and leave a zero row at the end. Joystick 2's third
// button, for example, maps to JOYCODE_FIRST + 10 + 4 + 2.
constexpr auto joy_standard_codes = [] {
    struct Table { JoyStandard row[41]; } t{};
    int i = 0;
    for (int n = 1; n <= 4; n++) {
        const uint32_t base = JOYCODE_FIRST + 10 * uint32_t(n - 1);
        t.row[i++] = {joystick_code(n - 1, 0, 0, 1), base + 0};
        t.row[i++] = {joystick_code(n - 1, 0, 0, 2), base + 1};
        t.row[i++] = {joystick_code(n - 1, 0, 1, 1), base + 2};
        t.row[i++] = {joystick_code(n - 1, 0, 1, 2), base + 3};
        for (int b = 0; b < 6; b++)
            t.row[i++] = {joystick_button_code(n - 1, b), base + 4 + uint32_t(b)};
    }
    return t;
}();
// 0x4109 reads as direction 1, axis 1, stick 1, joystick 1; 0x0101 has stick 0, which marks a
// button.
static_assert(joy_standard_codes.row[0].code == 0x4109 && joy_standard_codes.row[4].code == 0x0101);

JoystickInfo joy_list[JOY_LIST_SIZE];
// Backs the name pointers in joy_list, so it must live as long as the list; names are cut at 40
// characters.
char joy_names[JOY_LIST_SIZE][41];
int joy_rows;

uint32_t standard_code_of(uint32_t code)
{
    for (const JoyStandard &r : joy_standard_codes.row)
        if (r.code == code)
            return r.standard;
    return CODE_OTHER;
}

// One row, when the list has room for it besides the end row.
void add_joy_row(uint32_t code, const char *format, auto... args)
{
    // The last place is kept for the null end row, so a full list drops further inputs.
    if (joy_rows >= JOY_LIST_SIZE - 1)
        return;
    std::snprintf(joy_names[joy_rows], sizeof joy_names[joy_rows], format, args...);
    joy_list[joy_rows] = {joy_names[joy_rows], code, standard_code_of(code)};
    joy_rows++;
}

const char *or_empty(const char *s) { return s ? s : ""; }

void build_joystick_list()
{
    // Starting from zero makes a rebuild replace the old list. Mouse buttons come first and are
    // listed whether or not a mouse is present.
    joy_rows = 0;
    for (int m = 0; m < 2; m++)
        for (int b = 0; b < 3; b++)
            add_joy_row(mouse_button_code(m, b), "MOUSE%d B%d", m + 1, b + 1);
    const PcJoystick *joy = dev().joy();
    // Joysticks, sticks, axes and buttons beyond what the code's fields hold
    // (7 joysticks, 31 sticks, 63 axes or buttons) have no code: left out.
    for (int j = 0; j < dev().num_joysticks() && j < PC_MAX_JOYSTICKS && j + 1 <= 7; j++) {
        const PcJoystick &js = joy[j];
        for (int s = 0; s < js.num_sticks && s < PC_MAX_STICKS && s + 1 <= 31; s++)
            for (int a = 0; a < js.stick[s].num_axis && a < PC_MAX_AXES && a + 1 <= 63; a++) {
                const char *stick = or_empty(js.stick[s].name), *axis = or_empty(js.stick[s].axis[a].name);
                add_joy_row(joystick_code(j, s, a, 1), "J%d %s %s -", j + 1, stick, axis);
                add_joy_row(joystick_code(j, s, a, 2), "J%d %s %s +", j + 1, stick, axis);
            }
        for (int b = 0; b < js.num_buttons && b < PC_MAX_BUTTONS && b + 1 <= 63; b++)
            add_joy_row(joystick_button_code(j, b), "J%d %s", j + 1, or_empty(js.button[b].name));
    }
    joy_list[joy_rows] = {nullptr, 0, 0};
}

// A call of the second mouse driver; answers the AX it returns.
int second_mouse(int function, int *bx, int *cx, int *dx)
{
    // The function number goes in and the answer comes out in the same register, so an unchanged
    // value shows that nothing handled the call.
    int ax = function;
    *bx = *cx = *dx = 0;
    dev().mouse2_call(&ax, bx, cx, dx);
    return ax;
}

void refresh_snapshot()
{
    const volatile int8_t *key = dev().key();
    for (int i = 0; i < PC_KEY_COUNT; i++)
        is.steady_keys[i] = key[i];
}

// A Neo-Geo set has the "neogeo" record as its parent or its parent's parent.
bool is_neogeo_game()
{
    const auto is_neogeo = [](const GameDriver *d) { return d && d->name && std::strcmp(d->name, "neogeo") == 0; };
    // Looks at most two levels up and accepts a missing game or parent, which then counts as no
    // match.
    const GameDriver *parent = Machine->gamedrv ? Machine->gamedrv->clone_of : nullptr;
    return is_neogeo(parent) || (parent && is_neogeo(parent->clone_of));
}

struct LayoutRule {
    uint32_t type;
    InputCode key;
};
constexpr uint32_t P2 = IPF_PLAYER2;
constexpr LayoutRule hotrod_rules[] = {
    {IPT_UI_SELECT, KEYCODE_LCONTROL},       {IPT_START1, KEYCODE_1},
    {IPT_START2, KEYCODE_2},                 {IPT_COIN1, KEYCODE_3},
    {IPT_COIN2, KEYCODE_4},                  {IPT_JOYSTICKRIGHT_UP, KEYCODE_R},
    {IPT_JOYSTICKRIGHT_DOWN, KEYCODE_F},     {IPT_JOYSTICKRIGHT_LEFT, KEYCODE_D},
    {IPT_JOYSTICKRIGHT_RIGHT, KEYCODE_G},    {IPT_JOYSTICKLEFT_UP, KEYCODE_8_PAD},
    {IPT_JOYSTICKLEFT_DOWN, KEYCODE_2_PAD},  {IPT_JOYSTICKLEFT_LEFT, KEYCODE_4_PAD},
    {IPT_JOYSTICKLEFT_RIGHT, KEYCODE_6_PAD}, {IPT_BUTTON1, KEYCODE_LCONTROL},
    {IPT_BUTTON2, KEYCODE_LALT},             {IPT_BUTTON3, KEYCODE_SPACE},
    {IPT_BUTTON4, KEYCODE_LSHIFT},           {IPT_BUTTON5, KEYCODE_Z},
    {IPT_BUTTON6, KEYCODE_X},                {IPT_BUTTON1 | P2, KEYCODE_A},
    {IPT_BUTTON2 | P2, KEYCODE_S},           {IPT_BUTTON3 | P2, KEYCODE_Q},
    {IPT_BUTTON4 | P2, KEYCODE_W},           {IPT_BUTTON5 | P2, KEYCODE_E},
    {IPT_BUTTON6 | P2, KEYCODE_OPENBRACE},
};
// "hotrodse" on a Neo-Geo game: its four buttons, nothing on the others.
constexpr LayoutRule hotrodse_neogeo_rules[] = {
    {IPT_BUTTON1, KEYCODE_C},               {IPT_BUTTON1 | P2, KEYCODE_CLOSEBRACE},
    {IPT_BUTTON2, KEYCODE_LSHIFT},          {IPT_BUTTON2 | P2, KEYCODE_W},
    {IPT_BUTTON3, KEYCODE_Z},               {IPT_BUTTON3 | P2, KEYCODE_E},
    {IPT_BUTTON4, KEYCODE_X},               {IPT_BUTTON4 | P2, KEYCODE_OPENBRACE},
    {IPT_BUTTON5, CODE_NONE},               {IPT_BUTTON5 | P2, CODE_NONE},
    {IPT_BUTTON6, CODE_NONE},               {IPT_BUTTON6 | P2, CODE_NONE},
    {IPT_BUTTON7, CODE_NONE},               {IPT_BUTTON7 | P2, CODE_NONE},
    {IPT_BUTTON8, CODE_NONE},               {IPT_BUTTON8 | P2, CODE_NONE},
};

template <size_t N>
void apply_rules(InputPortDefault &row, const LayoutRule (&rules)[N])
{
    // The type must match exactly, player bits included, so a rule for player 1 leaves player 2's
    // row alone. If several rules match, the last one stands.
    for (const LayoutRule &r : rules)
        if (r.type == row.type)
            seq_set_1(&row.seq, r.key);
}

}  // namespace

int msdos_init_input()
{
    dev().install_keyboard();
    if (cfg_joystick != 0) {
        bool installed = false;
        // Saved calibration is kept only if it belongs to the configured joystick type. Otherwise
        // the driver it loaded is removed before the right one is installed.
        if (dev().load_joystick_data() != 0) {
            errorlog_write("No calibration data found\n");
        } else if (dev().joystick_type() == cfg_joystick) {
            installed = true;
        } else {
            errorlog_write("Calibration data is from different joystick\n");
            dev().remove_joystick();
        }
        if (!installed && dev().install_joystick(cfg_joystick) != 0) {
            std::printf("Joystick not found.\n");
            // Clearing the option turns off polling, analog reads and calibration, which all test
            // it.
            cfg_joystick = 0;
        }
        if (cfg_joystick == 0)
            errorlog_write("Joystick not found\n");
        else
            errorlog_write("Installed %s %s\n", dev().joystick_driver_name(), dev().joystick_driver_desc());
    }
    // Has to follow the joystick installation, because its rows come from the joysticks reported
    // by then.
    build_joystick_list();

    if (cfg_mouse) {
        is.mouse_present = dev().install_mouse() != -1;
        int bx, cx, dx;
        const int ax = second_mouse(0x64, &bx, &cx, &dx);
        // An answer of 0x64 is the untouched function number and 0 is a refusal; other values mean
        // a second mouse.
        is.mouse2_present = ax != 0x64 && ax != 0;
        if (!is.mouse_present && !is.mouse2_present)
            cfg_mouse = 0;
    } else {
        is.mouse_present = is.mouse2_present = 0;
    }
    return 0;
}

void msdos_shutdown_input() { dev().remove_keyboard(); }

// The snapshot is renewed only after two polls in a row find the same keys. For a quick tap, the
// first poll sees the press and the second the release, which marks the key as pressed; the third
// sees no change and clears it. The tap is thus readable for one poll interval.
void msdos_poll_input()
{
    const volatile int8_t *key = dev().key();
    bool changed = false;
    for (int i = 0; i < PC_KEY_COUNT; i++) {
        const int now = key[i];
        if (now != is.previous_keys[i]) {
            changed = true;
            // A press the snapshot never saw, released again: kept as
            // pressed until the snapshot is next taken.
            if (now == 0 && is.steady_keys[i] == 0)
                is.steady_keys[i] = -1;
        }
    }
    if (!changed)
        refresh_snapshot();
    // Done whether or not the snapshot was renewed, since the next poll compares with this one.
    for (int i = 0; i < PC_KEY_COUNT; i++)
        is.previous_keys[i] = key[i];
    if (cfg_joystick > 0)
        dev().poll_joystick();
    is.polls++;
}

const KeyboardInfo *osd_get_key_list() { return key_list; }
const JoystickInfo *osd_get_joy_list() { return joy_list; }

int osd_is_key_pressed(int keycode)
{
    if (keycode < 0 || keycode >= PC_KEY_COUNT)
        return 0;
    // Once the set number of polls is reached, ESC reads as pressed on every second poll: with
    // 100, at 100, 102 and so on. The gaps let the core see separate presses.
    if (keycode == ESC_KEY && is.quit_after_frames > 0 && is.polls >= is.quit_after_frames &&
        (is.polls - is.quit_after_frames) % 2 == 0)
        return 1;
    // Without a screen bitmap there is no frame output to poll, so the read takes a fresh snapshot
    // itself.
    if (!Machine->scrbitmap)
        refresh_snapshot();
    if (keycode == PAUSE_KEY) {
        const int v = is.steady_keys[PAUSE_KEY];
        // PAUSE answers to a change of state, not to the state. With the hold-off at 0, a change
        // reads as pressed for eleven calls: the first sets the counter to 10 and the next ten run
        // it down, after which the new state becomes the reference and the answer is 0.
        if (v == is.pause_last_state)
            return 0;
        const int answer = v ^ is.pause_last_state;
        if (is.pause_holdoff <= 0)
            is.pause_holdoff = 10;
        else if (--is.pause_holdoff == 0)
            is.pause_last_state = v;
        return answer;
    }
    return cfg_steadykey ? is.steady_keys[keycode] : dev().key()[keycode];
}

int osd_is_joy_pressed(int joycode)
{
    // Mouse codes are matched whole before the fields are taken apart. The second mouse's buttons
    // are those stored by osd_trak_read for player 1, so they are as fresh as its last call.
    for (int m = 0; m < 2; m++)
        for (int b = 0; b < 3; b++)
            if (uint32_t(joycode) == mouse_button_code(m, b))
                return (m == 0 ? dev().mouse_b() : is.mouse2_buttons) & (1 << b);
    // From the lowest bit: three bits of joystick, five of stick, six of axis or button, two of
    // direction. The first three count from 1, so 0x8109 is joystick 1, stick 1, axis 1, direction
    // 2.
    const int j = joycode & 7, s = (joycode >> 3) & 0x1f, n = (joycode >> 8) & 0x3f, d = (joycode >> 14) & 3;
    if (j == 0 || j > dev().num_joysticks() || j > PC_MAX_JOYSTICKS)
        return 0;
    const PcJoystick &js = dev().joy()[j - 1];
    // Stick 0 marks a button code; a number beyond what the joystick has reads as not pressed.
    if (s == 0)
        return n == 0 || n > js.num_buttons ? 0 : js.button[n - 1].b;
    if (s > js.num_sticks || n == 0 || n > js.stick[s - 1].num_axis)
        return 0;
    const PcJoyAxis &axis = js.stick[s - 1].axis[n - 1];
    return d == 1 ? axis.d1 : d == 2 ? axis.d2 : 0;
}

void osd_trak_read(int player, int *deltax, int *deltay)
{
    *deltax = *deltay = 0;
    if (player == 0 && cfg_mouse && is.mouse_present) {
        // The movement is read on every other call and spread over two. A count of 7 answers 3 now
        // and keeps 4 for the next call, so nothing is lost to the division.
        if (!is.trak_toggle[0]) {
            int x, y;
            dev().get_mouse_mickeys(&x, &y);
            *deltax = x / 2;
            *deltay = y / 2;
            is.mouse1_rest[0] = x - *deltax;
            is.mouse1_rest[1] = y - *deltay;
        } else {
            *deltax = is.mouse1_rest[0];
            *deltay = is.mouse1_rest[1];
        }
        is.trak_toggle[0] ^= 1;
    } else if (player == 1 && cfg_mouse && is.mouse2_present) {
        int bx, cx, dx;
        second_mouse(0x67, &bx, &cx, &dx);
        // Fetched on both halves, so the buttons stay current even when the counters are not read.
        is.mouse2_buttons = bx;
        if (!is.trak_toggle[1]) {
            second_mouse(0x6f, &bx, &cx, &dx);
            // The counters are signed 16-bit values; without the cast a move to the left would
            // look like a large move to the right.
            is.mouse2_half[0] = int16_t(cx) >> 1;
            is.mouse2_half[1] = int16_t(dx) >> 1;
        }
        *deltax = is.mouse2_half[0];
        *deltay = is.mouse2_half[1];
        is.trak_toggle[1] ^= 1;
    }
}

void osd_analogjoy_read(int player, int *analog_x, int *analog_y)
{
    *analog_x = *analog_y = 0;
    // Players without a joystick get a centred stick, since both outputs were zeroed first.
    if (player < 0 || player + 1 > dev().num_joysticks() || cfg_joystick == 0)
        return;
    const PcJoyStick &stick = dev().joy()[player].stick[0];
    *analog_x = stick.axis[0].pos;
    *analog_y = stick.axis[1].pos;
}

void osd_customize_inputport_defaults(InputPortDefault *defaults)
{
    if (cfg_hotrod == 0)
        return;
    const bool neogeo = cfg_hotrod == 2 && is_neogeo_game();
    for (InputPortDefault *row = defaults; row->type != IPT_END; row++) {
        // Arrow keys become keypad keys in every row's sequence, before the rules replace whole
        // sequences.
        for (InputCode &c : row->seq.code) {
            if (c == KEYCODE_UP)
                c = KEYCODE_8_PAD;
            else if (c == KEYCODE_DOWN)
                c = KEYCODE_2_PAD;
            else if (c == KEYCODE_LEFT)
                c = KEYCODE_4_PAD;
            else if (c == KEYCODE_RIGHT)
                c = KEYCODE_6_PAD;
        }
        apply_rules(*row, hotrod_rules);
        // Must come second to override the general layout: button 1 is first given left Ctrl and
        // then C.
        if (neogeo)
            apply_rules(*row, hotrodse_neogeo_rules);
    }
}

int osd_joystick_needs_calibration() { return cfg_joystick != 0 ? 1 : 0; }

void osd_joystick_start_calibration()
{
    // Removing and installing again discards the present calibration, so the steps begin from the
    // first joystick.
    dev().remove_joystick();
    dev().install_joystick(cfg_joystick);
    is.calibration_index = 0;
}

const char *osd_joystick_calibrate_next()
{
    const PcJoystick *joy = dev().joy();
    // The index stays on a joystick while it still asks for calibration and moves on once its flag
    // clears. Null tells the caller that no steps remain.
    while (is.calibration_index < dev().num_joysticks()) {
        if (joy[is.calibration_index].flags & PC_JOYFLAG_CALIBRATE)
            return dev().calibrate_joystick_name(is.calibration_index);
        is.calibration_index++;
    }
    return nullptr;
}

// Works on the joystick where osd_joystick_calibrate_next stopped, so it must follow an answer
// that was not null.
void osd_joystick_calibrate() { dev().calibrate_joystick(is.calibration_index); }
void osd_joystick_end_calibration() { dev().save_joystick_data(); }

int osd_readkey_unicode(int flush)
{
    if (flush)
        dev().clear_keybuf();
    // Does not block: with no key waiting the answer is 0.
    return dev().keypressed() ? dev().ureadkey() : 0;
}
