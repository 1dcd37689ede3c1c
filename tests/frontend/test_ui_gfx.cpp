// The graphics and palette viewer on scripted keys: paging through a palette
// of 4,096 colours, the order of the pages on a board without a lookup
// table, the scrolling steps of a set with Shift and Ctrl, and a picture of
// the palette page for a person to look at; a Neo-Geo game's sprite tiles
// drawn by the Neo-Geo video.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/input/inptport.h"
#include "core/input/input.h"
#include "core/memory/memregion.h"
#include "frontend/ui_fixture.h"
#include "frontend/ui_gfx.h"
#include "support/key_script.h"
#include "support/png_picture.h"
#include "video/neogeo.h"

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

struct LastStepCase {
    int first;
    const char *modifier;
    int after;
};

TEST_F(Viewer, PageDownNeverScrollsTheLastElementOutOfView)
{
    // 100 elements, 40 to a row: from 99 one element further, and from 60
    // (the last 40) one row further, would show nothing.
    const LastStepCase cases[] = {
        {98, "LSHIFT", 99}, {99, "LSHIFT", 99}, {59, "LCTRL", 99}, {60, "LCTRL", 60},
    };
    for (const LastStepCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.modifier << " from " << c.first);
        GfxView view{.page = 0, .first = c.first};
        const int f = null_platform.frames;
        keys.down(f + 1, c.modifier).tap(f + 1, "PGDN").up(f + 2, c.modifier);
        run(view, 3);
        EXPECT_EQ(view.first, c.after);
    }
}

TEST_F(Viewer, ANeoGeoGamesSpriteTilesAreDrawnByTheNeoGeoVideo)
{
    // Four sprite tiles in the ROM's own format, tile k solid pen k + 1:
    // per row and half, pen bits 0-3 come from bytes 0, 2, 1 and 3.
    constexpr uint32_t tile_count = 4;
    ASSERT_EQ(new_memory_region(REGION_GFX2, tile_count * 128, 0), 0);
    uint8_t *rom = memory_region(REGION_GFX2);
    for (uint32_t k = 0; k < tile_count; k++)
        for (int group = 0; group < 32; group++) {
            const uint32_t pen = k + 1;
            uint8_t *g = rom + k * 128 + 4 * group;
            g[0] = pen & 1 ? 0xff : 0;
            g[2] = pen & 2 ? 0xff : 0;
            g[1] = pen & 4 ? 0xff : 0;
            g[3] = pen & 8 ? 0xff : 0;
        }
    ASSERT_EQ(neogeo_sprites_start(), 0);
    GfxSet sprites{16, 16, tile_count, 16, nullptr, 256, nullptr, nullptr, 0, 0, 0};
    Machine->gfx[2] = &sprites;
    static const GameDriver bios = {"src/drivers/neogeo", &empty_driver, "neogeo", "Neo-Geo", "1990", "SNK",
                                    nullptr, nullptr, nullptr, nullptr, 0};
    m.game().clone_of = &bios;

    GfxView view{.page = 2, .color = 3};
    ui_gfx_draw(m.bitmap(), view);
    const int fh = Machine->uifontheight;
    for (uint32_t k = 0; k < tile_count; k++)
        for (const auto &[dx, dy] : {std::pair{0, 0}, std::pair{15, 15}})
            EXPECT_EQ(m.pixel(int(k) * 16 + dx, fh + dy), 100u + 3 * 16 + k + 1) << "tile " << k;
    EXPECT_EQ(m.pixel(int(tile_count) * 16, fh), UiMachine::paper) << "nothing past the last tile";
    const std::string title = "GFXSET 2 COLOR  3 CODE 0-3";
    EXPECT_EQ(m.text_at(0, 0, int(title.size())), title);

    Machine->gfx[2] = nullptr;
    neogeo_sprites_stop();
    free_memory_region(REGION_GFX2);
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
    const std::string path = test_picture_path("viewer_pictures/palette.png");
    EXPECT_EQ(png_picture_write(path.c_str(), m.bitmap()->width, m.bitmap()->height, rgb.data()), 1);
}

}  // namespace
