// The front end's frame-skip, gamma and skip options on the PC platform: from
// the command line through the option readers, the platform's start and the
// display open to the level, the automatic flag, the gamma, the first line
// and column shown, and the frames drawn in a second.
#include "display_fixture.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/options.h"
#include "frontend/config_file.h"
#include "frontend/ui_text.h"
#include "osd/msdos/frameout.h"
#include "osd/msdos/input.h"
#include "osd/osdepend.h"
#include "osd/pc/input_device.h"

// The program of this test has no games: its list is empty.
const GameDriver *const drivers[] = {nullptr};

namespace {

int blits;
void count_blit(osd_bitmap *) { blits++; }

struct OptionCase {
    std::vector<std::string> args;
    int level, automatic;
    float gamma;
    int skiplines, skipcolumns;   // after a 400 x 300 area at (8, 16) arrived in 320 x 240
    const char *speed_text;       // the frame-rate text begins so
};

const OptionCase option_cases[] = {
    // args                                      level auto gamma skl skc  text
    {{},                                          0,    1,   1.0f, 46, 48, "auto 0"},
    {{"-frameskip", "auto"},                      0,    1,   1.0f, 46, 48, "auto 0"},
    {{"-frameskip", "11"},                        11,   0,   1.0f, 46, 48, "fskp11"},
    {{"-fs", "3"},                                3,    0,   1.0f, 46, 48, "fskp 3"},
    {{"-frameskip", "40"},                        11,   0,   1.0f, 46, 48, "fskp11"},
    {{"-frameskip", "-2"},                        0,    0,   1.0f, 46, 48, "fskp 0"},
    {{"-gamma", "0.5"},                           0,    1,   0.5f, 46, 48, "auto 0"},
    {{"-gamma", "1.75"},                          0,    1,   1.75f, 46, 48, "auto 0"},
    {{"-gamma", "nan"},                           0,    1,   1.0f, 46, 48, "auto 0"},
    {{"-skiplines", "20", "-skipcolumns", "30"},  0,    1,   1.0f, 66, 78, "auto 0"},
    // Beyond the panning range: the last line and column that keep the view filled.
    {{"-skiplines", "500", "-skipcolumns", "-60"}, 0,   1,   1.0f, 76, 8, "auto 0"},
};

class PlatformOptions : public DisplayTest, public ::testing::WithParamInterface<OptionCase> {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ASSERT_EQ(config_system_start(0), 0);
        ignore_config = 1;
        input_device = &scripted_input_device;
        scripted_input_reset();
        setenv("KIZO_VIDEO", "headless", 1);
        setenv("KIZO_THROTTLE", "0", 1);
    }
    void TearDown() override
    {
        osd_exit();
        unsetenv("KIZO_THROTTLE");
        unsetenv("KIZO_VIDEO");
        ignore_config = 0;
        run_options = RunOptions{};
        input_device = &allegro_input_device;
        frameskip_level = frameskip_phase = auto_frameskip = 0;
        osd_set_gamma(1.0f);
        skiplines = skipcolumns = 0;
        Machine->scrbitmap = nullptr;
        DisplayTest::TearDown();
    }

    // The options of the arguments, in a 320 x 240 mode without stretching,
    // the sound off and joystick and mouse not asked for.
    void read(std::vector<std::string> args)
    {
        for (const char *fixed : {"-320x240", "-nostretch", "-soundcard", "0", "-joystick", "none", "-nomouse"})
            args.emplace_back(fixed);
        args.insert(args.begin(), "kizo");
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        read_options(int(argv.size()), argv.data(), -1, nullptr);
    }
};

TEST_P(PlatformOptions, ReachTheDisplay)
{
    const OptionCase &c = GetParam();
    read(c.args);
    ASSERT_EQ(osd_init(), 0);
    ASSERT_EQ(osd_create_display(400, 300, 16, 60, 0, 0), 0);
    osd_set_visible_area(8, 407, 16, 315);
    EXPECT_EQ(frameskip_level, c.level);
    EXPECT_EQ(auto_frameskip, c.automatic);
    EXPECT_FLOAT_EQ(osd_get_gamma(), c.gamma);
    EXPECT_EQ(skiplines, c.skiplines);
    EXPECT_EQ(skipcolumns, c.skipcolumns);
    char text[64];
    frame_rate_text(text, sizeof text, 60);
    EXPECT_EQ(std::string(text).substr(0, 6), c.speed_text) << text;

    // The gamma reaches the pens: a 16-bit display's mid grey through it.
    osd_bitmap grey{};
    grey.depth = 16;
    update_display_pens(&grey);
    EXPECT_EQ(gamma_lookup[128], int(std::trunc(255.0 * std::pow(128 / 255.0, 1.0 / c.gamma) + 0.5)));
}

INSTANTIATE_TEST_SUITE_P(Table, PlatformOptions, ::testing::ValuesIn(option_cases));

// A second of emulated time with "-frameskip 11": one drawn frame in every
// twelve, five in sixty frames.
TEST_F(PlatformOptions, FrameskipElevenDrawsFiveFramesASecond)
{
    read({"-frameskip", "11"});
    ASSERT_EQ(osd_init(), 0);
    ASSERT_EQ(osd_create_display(400, 300, 16, 60, 0, 0), 0);
    osd_bitmap bitmap{};
    Machine->scrbitmap = &bitmap;
    update_screen = count_blit;
    blits = 0;
    int drawn = 0;
    for (int frame = 0; frame < 60; frame++) {
        drawn += osd_skip_this_frame() ? 0 : 1;
        osd_frame_output(&bitmap, nullptr, 0);
    }
    EXPECT_EQ(drawn, 5);
    EXPECT_EQ(blits, 5);
}

}  // namespace
