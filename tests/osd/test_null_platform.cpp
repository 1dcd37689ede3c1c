// The headless platform's start with the front end's options: the frame-skip
// level kept within 0..11 and its 12-frame pattern, the automatic flag, the
// gamma (a value that is no number keeps 1.0), and the skip values clamped
// to the corner of the area, which is always shown whole.
#include <gtest/gtest.h>

#include <cmath>

#include "osd/headless/null_platform.h"
#include "osd/osdepend.h"

namespace {

NullPlatformOptions given;
NullPlatformOptions options_given() { return given; }

struct Case {
    NullPlatformOptions options;
    int level, automatic;
    float gamma;
    int drawn_of_24;
};

const Case cases[] = {
    // frameskip auto gamma          skl skc   level auto gamma drawn
    {{0, 1, 1.0f, 0, 0},             0, 1, 1.0f, 24},
    {{11, 0, 0.5f, 0, 0},            11, 0, 0.5f, 2},
    {{6, 0, 2.0f, 30, 40},           6, 0, 2.0f, 12},
    {{40, 0, 1.0f, 0, 0},            11, 0, 1.0f, 2},
    {{-3, 0, 1.0f, 0, 0},            0, 0, 1.0f, 24},
    {{0, 1, std::nanf(""), 0, 0},    0, 1, 1.0f, 24},
    {{0, 1, 9.0f, 0, 0},             0, 1, 2.0f, 24},
};

TEST(NullPlatformOptions, ReachTheLevelTheGammaAndTheSkipValues)
{
    for (const Case &c : cases) {
        null_platform_reset();
        given = c.options;
        null_platform.options = options_given;
        ASSERT_EQ(osd_init(), 0);
        EXPECT_EQ(null_platform.frameskip_level, c.level);
        EXPECT_EQ(null_platform.auto_frameskip, c.automatic);
        EXPECT_FLOAT_EQ(osd_get_gamma(), c.gamma);
        ASSERT_EQ(osd_create_display(320, 240, 16, 60, 0, 0), 0);
        osd_set_visible_area(8, 327, 16, 239);
        EXPECT_EQ(skipcolumns, 8);
        EXPECT_EQ(skiplines, 16);
        int drawn = 0;
        for (int frame = 0; frame < 24; frame++) {
            drawn += osd_skip_this_frame() ? 0 : 1;
            osd_frame_output(nullptr, nullptr, 0);
        }
        EXPECT_EQ(drawn, c.drawn_of_24) << c.options.frameskip;
        osd_close_display();
        osd_exit();
    }
    null_platform_reset();
    osd_set_gamma(1.0f);
    skipcolumns = skiplines = 0;
}

}  // namespace
