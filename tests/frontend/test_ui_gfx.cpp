// The graphics and palette viewer on scripted keys: paging through a palette
// of 4,096 colours, the order of the pages on a board without a lookup
// table, the scrolling steps of a set with Shift and Ctrl, and a picture of
// the palette page for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/input/inptport.h"
#include "core/input/input.h"
#include "frontend/ui_fixture.h"
#include "frontend/ui_gfx.h"
#include "support/key_script.h"
#include "support/png_picture.h"

// The front end without games: an empty game list.
const GameDriver *const drivers[] = {nullptr};

namespace {

class Viewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(code_init(), 0);
        for (int type = IPT_UI_CONFIGURE; type <= IPT_UI_WATCH_VALUE; type++)
            input_ui_pressed(type);
        m.board().total_colors = 4096;
        m.board().color_table_len = 0;
        for (int i = 0; i < 4096; i++)
            pens[size_t(i)] = pen_t(100 + i);
        Machine->pens = pens.data();
        // A set of 100 elements of 8 x 8 raw pens.
        data.resize(100 * 64);
        for (size_t i = 0; i < data.size(); i++)
            data[i] = uint8_t(i / 64);
        set = GfxSet{8, 8, 100, 4, nullptr, 4, nullptr, data.data(), 8, 64, 0};
        Machine->gfx[0] = &set;
    }
    void TearDown() override
    {
        Machine->gfx[0] = nullptr;
        Machine->pens = nullptr;
    }
    // Runs the viewer's key passes for `frames` frames.
    void run(GfxView &view, int frames)
    {
        for (int f = 0; f < frames; f++) {
            ui_gfx_draw(m.bitmap(), view);
            frame_output();
            ui_gfx_keys(view);
        }
    }
    UiMachine m{320, 240};
    KeyScript keys;
    std::vector<pen_t> pens = std::vector<pen_t>(4096);
    std::vector<uint8_t> data;
    GfxSet set{};
};

TEST_F(Viewer, PageDownWalksSixteenPalettePagesAndStopsAtTheLast)
{
    GfxView view;
    for (int i = 0; i < 20; i++)
        keys.tap(1 + 2 * i, "PGDN");
    run(view, 42);
    EXPECT_EQ(view.color_page, 15);
    keys.tap(43, "PGUP");
    run(view, 2);
    EXPECT_EQ(view.color_page, 14);
}

TEST_F(Viewer, WithoutALookupTableRightGoesFromThePaletteToTheFirstSetAndLeftBack)
{
    GfxView view;
    keys.tap(1, "RIGHT");
    run(view, 2);
    EXPECT_EQ(view.page, 0);
    keys.tap(3, "RIGHT");
    run(view, 2);
    EXPECT_EQ(view.page, 0) << "no set 1";
    keys.tap(5, "LEFT");
    run(view, 2);
    EXPECT_EQ(view.page, GFX_VIEW_PALETTE);
}

TEST_F(Viewer, ShiftScrollsASetByOneElementAndCtrlByOneRow)
{
    GfxView view{.page = 0};
    keys.down(1, "LSHIFT").tap(1, "PGDN").up(2, "LSHIFT");
    run(view, 3);
    EXPECT_EQ(view.first, 1);
    int f = null_platform.frames;
    keys.down(f + 1, "LCTRL").tap(f + 1, "PGDN").up(f + 2, "LCTRL");
    run(view, 3);
    EXPECT_EQ(view.first, 1 + 320 / 8) << "one row of 40 elements";
    f = null_platform.frames;
    keys.tap(f + 1, "PGDN");
    run(view, 2);
    EXPECT_EQ(view.first, 41) << "a page further would pass the last element";
    f = null_platform.frames;
    keys.tap(f + 1, "UP").tap(f + 3, "UP").tap(f + 5, "UP").tap(f + 7, "UP");
    run(view, 9);
    EXPECT_EQ(view.color, 3) << "colour codes stop below the set's count";
}

TEST_F(Viewer, ThePalettePageIsWrittenAsAPicture)
{
    GfxView view;
    ui_gfx_draw(m.bitmap(), view);
    EXPECT_EQ(m.text_at(0, 0, 7), "PALETTE");
    const int fw = Machine->uifontwidth, fh = Machine->uifontheight;
    EXPECT_EQ(m.pixel(3 * fw + 5 * fw * 4 / 3 + 1, 6 * fh + 1), 100u + 2 * 16 + 5) << "row 2, column 5";
    std::vector<uint8_t> rgb;
    for (int y = 0; y < m.bitmap()->height; y++)
        for (int x = 0; x < m.bitmap()->width; x++) {
            const uint32_t p = m.pixel(x, y);
            const uint32_t i = p >= 100 ? p - 100 : 0;
            const bool text = p == UiMachine::ink;
            rgb.insert(rgb.end(), {uint8_t(text ? 255 : (i & 15) * 17), uint8_t(text ? 255 : (i >> 4 & 15) * 17),
                                   uint8_t(text ? 255 : (i >> 8) * 17)});
        }
    std::filesystem::create_directories("viewer_pictures");
    EXPECT_EQ(png_picture_write("viewer_pictures/palette.png", m.bitmap()->width, m.bitmap()->height, rgb.data()), 1);
}

}  // namespace
