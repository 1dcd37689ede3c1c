// Flip screen: each setter requests a full refresh only on a change, flips
// every tilemap and mirrors the board's default visible area on its axis.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/common.h"
#include "core/driver.h"
#include "core/lifecycle.h"
#include "osd/osdepend.h"

namespace {

struct FlipStep {
    char axis;     // 'x', 'y' or 'b' (both)
    int on;
    bool refresh;  // whether this call asks for a full refresh
};

struct FlipCase {
    const char *name;
    int screen_width, screen_height;
    rectangle default_area;
    std::vector<FlipStep> steps;
    rectangle area;        // the visible area afterwards, game coordinates
    // Counted per changed axis, so a call that flips both axes adds 2.
    int tilemap_flips;     // calls of the tilemap seam
    // The value passed by the last call: 1 for x, 2 for y, 3 for both, 0 for neither.
    int tilemap_attributes;
};

// At namespace scope so that the lambda installed as the seam can reach them without a capture.
int tilemap_calls;
int tilemap_last;

class FlipScreen : public ::testing::TestWithParam<FlipCase> {
protected:
    BoardSpec board{};
    void TearDown() override
    {
        osd_free_bitmap(Machine->scrbitmap);
        Machine->scrbitmap = nullptr;
        // Machine is global and would otherwise keep pointing at board, which is destroyed with
        // the fixture.
        Machine->drv = nullptr;
        flip_screen_tilemaps = nullptr;
        flip_screen_x = flip_screen_y = 0;
        full_refresh_pending = 0;
    }
};

TEST_P(FlipScreen, RefreshesFlipsTilemapsAndMirrorsTheVisibleArea)
{
    const FlipCase &c = GetParam();
    board.screen_width = c.screen_width;
    board.screen_height = c.screen_height;
    board.default_visible_area = c.default_area;
    Machine->drv = &board;
    // Without rotation or mirroring of the monitor, the visible area can be compared directly in
    // game coordinates.
    Machine->orientation = 0;
    Machine->scrbitmap = osd_alloc_bitmap(c.screen_width, c.screen_height, 16);
    ASSERT_NE(Machine->scrbitmap, nullptr);
    const rectangle &d = c.default_area;
    set_visible_area(d.min_x, d.max_x, d.min_y, d.max_y);
    // Written directly instead of through the setters, so the starting state causes no refresh and
    // no tilemap call.
    flip_screen_x = flip_screen_y = 0;
    tilemap_calls = 0;
    tilemap_last = -1;
    flip_screen_tilemaps = [](int attributes) {
        tilemap_calls++;
        tilemap_last = attributes;
    };

    int expect_x = 0, expect_y = 0;
    for (size_t i = 0; i < c.steps.size(); i++) {
        const FlipStep &s = c.steps[i];
        // Cleared before each step, so a request left by an earlier step cannot pass for one from
        // this step.
        full_refresh_pending = 0;
        if (s.axis == 'x')
            flip_screen_x_set(s.on);
        else if (s.axis == 'y')
            flip_screen_y_set(s.on);
        else
            flip_screen_set(s.on);
        EXPECT_EQ(full_refresh_pending != 0, s.refresh) << "step " << i;
        // Any axis other than 'y' includes x. An axis that is on is stored as -1 whatever non-zero
        // value was passed, so 0x80 also gives -1.
        if (s.axis != 'y')
            expect_x = s.on ? -1 : 0;
        if (s.axis != 'x')
            expect_y = s.on ? -1 : 0;
    }
    EXPECT_EQ(flip_screen_x, expect_x);
    EXPECT_EQ(flip_screen_y, expect_y);
    const rectangle &v = Machine->visible_area;
    EXPECT_EQ((std::array{v.min_x, v.max_x, v.min_y, v.max_y}),
              (std::array{c.area.min_x, c.area.max_x, c.area.min_y, c.area.max_y}));
    EXPECT_EQ(tilemap_calls, c.tilemap_flips);
    // Without a call tilemap_last is still -1, which would not match the 0 in the table.
    if (c.tilemap_flips) {
        EXPECT_EQ(tilemap_last, c.tilemap_attributes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Common, FlipScreen,
    ::testing::Values(
        FlipCase{"XTwiceRefreshesOnce", 512, 256, {0, 383, 0, 223}, {{'x', 1, true}, {'x', 1, false}},
                 {128, 511, 0, 223}, 1, 1},
        FlipCase{"CentredAreaStays", 512, 256, {64, 447, 0, 223}, {{'x', 1, true}}, {64, 447, 0, 223}, 1, 1},
        FlipCase{"AnyNonZeroFlips", 384, 256, {0, 383, 0, 223}, {{'y', 0x80, true}}, {0, 383, 32, 255}, 1, 2},
        FlipCase{"ClearingAtStartDoesNothing", 384, 256, {0, 383, 0, 223}, {{'x', 0, false}, {'y', 0, false}},
                 {0, 383, 0, 223}, 0, 0},
        FlipCase{"BothThenXBack", 384, 256, {8, 375, 16, 239},
                 {{'b', 1, true}, {'x', 0, true}}, {8, 375, 16, 239}, 3, 2},
        FlipCase{"BothFlipsBothAxes", 384, 256, {0, 319, 0, 223}, {{'b', 1, true}}, {64, 383, 32, 255}, 2, 3}),
    [](const ::testing::TestParamInfo<FlipCase> &info) { return std::string(info.param.name); });

}  // namespace
