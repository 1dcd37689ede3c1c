// The platform's start: sound off or on, input installed, and the run
// settings of the environment (KIZO_THROTTLE, KIZO_FRAMES) in force.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/driver.h"
#include "frontend/config.h"
#include "osd/msdos/input.h"
#include "osd/msdos/msdos.h"
#include "osd/osdepend.h"
#include "osd/pc/input_device.h"

// The program of this test has no games: its list is empty.
const GameDriver *const drivers[] = {nullptr};

namespace {

TEST(PlatformStart, EnvironmentSetsThrottleAndTheQuittingFrame)
{
    input_device = &scripted_input_device;
    scripted_input_reset();
    input_state = InputState{};
    cfg_soundcard = 0;
    cfg_joystick = 0;
    cfg_mouse = 0;
    struct Case {
        const char *throttle, *frames;
        int throttle_after, quit_poll;  // quit_poll 0: never
    };
    const Case cases[] = {{"0", "3", 0, 3}, {nullptr, nullptr, 1, 0}, {"1", "0", 1, 0}};
    for (const Case &c : cases) {
        c.throttle ? setenv("KIZO_THROTTLE", c.throttle, 1) : unsetenv("KIZO_THROTTLE");
        c.frames ? setenv("KIZO_FRAMES", c.frames, 1) : unsetenv("KIZO_FRAMES");
        input_state = InputState{};
        throttle_enabled = 1 - c.throttle_after;
        ASSERT_EQ(osd_init(), 0);
        EXPECT_EQ(Machine->sample_rate, 0);
        EXPECT_EQ(throttle_enabled, c.throttle_after);
        for (int poll = 1; poll <= 5; poll++) {
            msdos_poll_input();
            // Pressed again and again from the quitting poll on: a screen
            // that took one press for any key still gets the quit.
            EXPECT_EQ(osd_is_key_pressed(59) != 0, c.quit_poll && poll >= c.quit_poll && (poll - c.quit_poll) % 2 == 0)
                << poll;
        }
        osd_exit();
    }
    unsetenv("KIZO_THROTTLE");
    unsetenv("KIZO_FRAMES");
    throttle_enabled = 1;
    input_device = &allegro_input_device;
}

}  // namespace
