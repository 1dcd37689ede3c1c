// A key typed into the program's window reaches the input layer: under an X
// server (Xvfb in the tests), xdotool presses keys in an Allegro window and
// the layer's key tests, modifiers included, see them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include "base/ticker.h"
#include "core/driver.h"
#include "frontend/config.h"
#include "osd/msdos/msdos.h"
#include "osd/osdepend.h"
#include "osd/pc/input_device.h"

// The program of this test has no games: its list is empty.
const GameDriver *const drivers[] = {nullptr};

namespace {

constexpr const char *TITLE = "KIZO input window test";

bool xdotool(const std::string &args)
{
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// Polls the layer until the key reads as `down`, for at most five seconds.
bool key_reaches(int key, bool down)
{
    const TICKER until = ticker() + 5 * ticks_per_sec;
    while (ticker() < until) {
        msdos_poll_input();
        if ((osd_is_key_pressed(key) != 0) == down)
            return true;
        rest(5);
    }
    return false;
}

TEST(InputWindow, KeysSentToTheWindowReachTheInputLayer)
{
    const char *display = std::getenv("DISPLAY");
    const bool must = std::getenv("KIZO_EXPECT_WINDOW") != nullptr;
    if (!display || !display[0] || install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit) != 0) {
        if (must)
            FAIL() << "no X display reachable";
        GTEST_SKIP() << "no X display reachable";
    }
    init_ticker_with(0);
    set_color_depth(8);
    ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 320, 240, 0, 0), 0) << allegro_error;
    set_window_title(TITLE);
    input_device = &allegro_input_device;
    cfg_joystick = 0;
    cfg_mouse = 0;
    cfg_steadykey = 0;
    msdos_init_input();
    int screen_token = 0;
    Machine->scrbitmap = reinterpret_cast<osd_bitmap *>(&screen_token);

    ASSERT_TRUE(xdotool(std::string("search --sync --onlyvisible --name '") + TITLE + "' windowfocus --sync mousemove --window %1 10 10"));
    struct Key {
        const char *name;   // as xdotool names it
        int platform_key;
    };
    const Key keys[] = {{"a", 1}, {"Shift_L", 103}, {"Control_L", 105}, {"F12", 58}, {"Up", 84}};
    for (const Key &k : keys) {
        ASSERT_TRUE(xdotool(std::string("keydown ") + k.name));
        EXPECT_TRUE(key_reaches(k.platform_key, true)) << k.name;
        ASSERT_TRUE(xdotool(std::string("keyup ") + k.name));
        EXPECT_TRUE(key_reaches(k.platform_key, false)) << k.name;
    }
    msdos_shutdown_input();
    Machine->scrbitmap = nullptr;
    allegro_exit();
}

}  // namespace
