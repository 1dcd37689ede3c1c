// The headless platform's start with the front end's options: the frame-skip
// level kept within 0..11 and its 12-frame pattern, the automatic flag, the
// gamma (a value that is no number keeps 1.0); and the first column and line
// shown, clamped to the corner of the area, which is always shown whole.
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
    int min_x, max_x, min_y, max_y;  // the visible area
    int skipcolumns, skiplines;      // where the first column and line shown stood before it
};

const Case cases[] = {
    // frameskip auto gamma    level auto gamma drawn  area              stood at
    {{0, 1, 1.0f},             0, 1, 1.0f, 24,         8, 327, 16, 239,  0, 0},
    {{11, 0, 0.5f},            11, 0, 0.5f, 2,         0, 383, 16, 239,  30, 40},
    {{6, 0, 2.0f},             6, 0, 2.0f, 12,         24, 343, 8, 231,  400, 300},
    {{40, 0, 1.0f},            11, 0, 1.0f, 2,         8, 327, 16, 239,  -5, -7},
    {{-3, 0, 1.0f},            0, 0, 1.0f, 24,         0, 319, 0, 223,   8, 16},
    {{0, 1, std::nanf("")},    0, 1, 1.0f, 24,         8, 327, 16, 239,  9, 17},
    {{0, 1, 9.0f},             0, 1, 2.0f, 24,         8, 327, 16, 239,  0, 0},
};

// The first column and line shown are clamped into the range the area
// leaves them to pan in, which on a display showing the whole area is its
// corner: wherever they stood, the area's corner is shown first.
TEST(NullPlatformOptions, ReachTheLevelAndTheGammaAndTheWholeAreaIsShownFromItsCorner)
{
    for (const Case &c : cases) {
        null_platform_reset();
        given = c.options;
        null_platform.options = options_given;
        ASSERT_EQ(osd_init(), 0);
        EXPECT_EQ(null_platform.frameskip_level, c.level);
        EXPECT_EQ(null_platform.auto_frameskip, c.automatic);
        EXPECT_FLOAT_EQ(osd_get_gamma(), c.gamma);
        ASSERT_EQ(osd_create_display(384, 256, 16, 60, 0, 0), 0);
        skipcolumns = c.skipcolumns;
        skiplines = c.skiplines;
        osd_set_visible_area(c.min_x, c.max_x, c.min_y, c.max_y);
        EXPECT_EQ(skipcolumns, c.min_x) << "stood at " << c.skipcolumns;
        EXPECT_EQ(skiplines, c.min_y) << "stood at " << c.skiplines;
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
