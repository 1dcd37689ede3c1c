// The platform's own settings from the environment, and the key and joystick
// lists every platform offers.
#include "osd/platform_settings.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Keyboard list in the platform's order: codes 0-101 are also the standard
// codes; the Windows keys have none.
constexpr const char *key_names[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "0 PAD", "1 PAD", "2 PAD", "3 PAD", "4 PAD", "5 PAD", "6 PAD", "7 PAD", "8 PAD", "9 PAD",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "ESC", "~", "-", "=", "BKSPACE", "TAB", "[", "]", "ENTER", ";", ":", "\\", "<", ",", ".", "/",
    "SPACE", "INS", "DEL", "HOME", "END", "PGUP", "PGDN", "LEFT", "RIGHT", "UP", "DOWN",
    "/ PAD", "* PAD", "- PAD", "+ PAD", ". PAD", "ENTER PAD", "PRTSCR", "PAUSE",
    "LSHIFT", "RSHIFT", "LCTRL", "RCTRL", "ALT", "ALTGR", "SCRLOCK", "NUMLOCK", "CAPSLOCK",
    "LWIN", "RWIN", "MENU",
};
constexpr int key_count = int(sizeof key_names / sizeof key_names[0]);
static_assert(key_count == 105);

KeyboardInfo key_list[key_count + 1];

// Joystick list: joysticks 1-4, each left, right, up, down and buttons 1-6,
// standard codes 105-144.
constexpr int joy_count = 40;
JoystickInfo joy_list[joy_count + 1];
char joy_names[joy_count][16];

void build_lists()
{
    for (int i = 0; i < key_count; i++)
        key_list[i] = {key_names[i], uint32_t(i), i < 102 ? uint32_t(i) : CODE_OTHER};
    key_list[key_count] = {nullptr, 0, 0};
    static const char *const parts[10] = {"Left", "Right", "Up", "Down", "B1", "B2", "B3", "B4", "B5", "B6"};
    for (int i = 0; i < joy_count; i++) {
        std::snprintf(joy_names[i], sizeof joy_names[i], "J%d %s", i / 10 + 1, parts[i % 10]);
        joy_list[i] = {joy_names[i], uint32_t(i), uint32_t(105 + i)};
    }
    joy_list[joy_count] = {nullptr, 0, 0};
}

// The frame count of KIZO_FRAMES: a whole number from 1 up. Any other text
// is told once on the console and means no count; an empty one is none.
int frame_count(const char *text)
{
    long long count = 0;
    for (const char *p = text; *p && count <= INT_MAX; p++)
        count = *p >= '0' && *p <= '9' ? count * 10 + (*p - '0') : LLONG_MAX;
    if (count >= 1 && count <= INT_MAX)
        return int(count);
    static bool told;
    if (text[0] && !told) {
        told = true;
        std::printf("Warning: KIZO_FRAMES \"%s\" is not a whole number of frames from 1 up; it is ignored\n", text);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

const KeyboardInfo *platform_key_list()
{
    if (!key_list[0].name)
        build_lists();
    return key_list;
}

const JoystickInfo *platform_joy_list()
{
    if (!joy_list[0].name)
        build_lists();
    return joy_list;
}

int platform_key_code(const char *name)
{
    for (int i = 0; i < key_count; i++)
        if (std::strcmp(key_names[i], name) == 0)
            return i;
    return -1;
}

void platform_read_environment(PlatformSettings *s)
{
    *s = PlatformSettings{};
    s->throttle = 1;
    if (const char *t = std::getenv("KIZO_THROTTLE"))
        s->throttle = std::strcmp(t, "0") != 0;
    if (const char *f = std::getenv("KIZO_FRAMES"))
        s->quit_after_frames = frame_count(f);
    if (const char *snap = std::getenv("KIZO_SNAPSHOT"))
        std::snprintf(s->snapshot_path, sizeof s->snapshot_path, "%s", snap);
    const char *display = std::getenv("DISPLAY");
    const bool have_display = display && display[0];
    const char *video = std::getenv("KIZO_VIDEO");
    const bool window = video ? std::strcmp(video, "window") == 0 : have_display;
    s->window = window && have_display ? 1 : 0;
    s->scale = 0;
    if (const char *scale = std::getenv("KIZO_SCALE")) {
        const int v = std::atoi(scale);
        s->scale = v < 1 ? 1 : v > 4 ? 4 : v;
    }
    std::snprintf(s->card, sizeof s->card, "%s", "vbe3");
    if (const char *card = std::getenv("KIZO_CARD"))
        std::snprintf(s->card, sizeof s->card, "%s", card);
}

void platform_throttle_frame(double fps)
{
    using clock = std::chrono::steady_clock;
    static clock::time_point next;
    const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const clock::time_point now = clock::now();
    // After a stall (or at the first frame) the pace starts again from now.
    if (next < now - 4 * period || next > now + 4 * period)
        next = now;
    next += period;
    std::this_thread::sleep_until(next);
}
