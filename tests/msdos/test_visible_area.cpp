// Placing the game's visible area in the mode: multipliers, offsets, the
// shown window and its panning range, the debugger switch.
#include "display_fixture.h"

#include <algorithm>
#include <cstring>

#include "core/rectangle.h"
#include "frontend/ui_text.h"

namespace {

// A row gives the mode, the flags and the visible area, then the placement expected from them. A
// picture that fits is centred, after any multiplying: 384 x 224 in 800 x 600 doubles to 768 x
// 448, leaving (800 - 768) / 2 = 16 and (600 - 448) / 2 = 76. One that is too wide loses the same
// on both sides: 400 columns in 320 skip (400 - 320) / 2 = 40, and the area's own corner is added,
// so min_x 8 gives 48.
struct AreaCase {
    const char *what;
    int mode_w, mode_h, vesa, stretch;
    uint32_t attributes;
    int orientation;
    int min_x, max_x, min_y, max_y;
    int xm, ym, xoffset, yoffset, columns, lines, skipcolumns, skiplines;
};

constexpr int SW = ORIENTATION_SWAP_XY;
constexpr uint32_t A12 = VIDEO_PIXEL_ASPECT_RATIO_1_2;

// The rotated row stays at 1 x 1 although 224 columns would fit twice in 640, since 320 lines fit
// only once in 480. With stretching off, the 320 x 480 and 1:2 aspect rows still double their
// lines.
const AreaCase cases[] = {
    // what                  mode       vesa st attr ori  area              xm ym xoff yoff cols lines skc skl
    {"384x224 in 800x600",   800, 600, 1, 1, 0,   0,  0, 383, 0, 223,     2, 2, 16, 76, 384, 224, 0, 0},
    {"320x224 in 640x480",   640, 480, 1, 1, 0,   0,  0, 319, 0, 223,     2, 2, 0, 16, 320, 224, 0, 0},
    {"224x320 rotated",      640, 480, 1, 1, 0,   SW, 0, 223, 0, 319,     1, 1, 208, 80, 224, 320, 0, 0},
    {"400 wide in 320x240",  320, 240, 1, 0, 0,   0,  0, 399, 0, 223,     1, 1, 0, 8, 320, 224, 40, 0},
    {"offset area",          320, 240, 1, 0, 0,   0,  8, 407, 16, 239,    1, 1, 0, 8, 320, 224, 48, 16},
    {"no stretch",           800, 600, 1, 0, 0,   0,  0, 319, 0, 223,     1, 1, 240, 188, 320, 224, 0, 0},
    {"no stretch 320x480",   320, 480, 1, 0, 0,   0,  0, 319, 0, 223,     1, 2, 0, 16, 320, 224, 0, 0},
    {"aspect 1:2 no stretch", 640, 480, 1, 0, A12, 0, 0, 319, 0, 223,     1, 2, 160, 16, 320, 224, 0, 0},
    {"aspect 1:2 stretch",   1024, 768, 1, 1, A12, 0, 0, 319, 0, 223,     3, 3, 32, 48, 320, 224, 0, 0},
    {"register mode",        320, 240, 0, 1, 0,   0,  0, 303, 0, 223,     1, 1, 8, 8, 304, 224, 0, 0},
    {"odd width rounded",    640, 480, 1, 0, 0,   0,  0, 301, 0, 223,     1, 1, 168, 128, 304, 224, 0, 0},
    // A margin of 4 on each side: the offset goes down to the 8-pixel edge, not up past the margin.
    {"4-pixel margin",       320, 240, 1, 0, 0,   0,  0, 311, 0, 223,     1, 1, 0, 8, 312, 224, 0, 0},
    {"4-pixel margin 640",   640, 480, 1, 0, 0,   0,  0, 631, 0, 223,     1, 1, 0, 128, 632, 224, 0, 0},
};

// DisplayTest already brings the test base class, so only the parameter interface is mixed in.
class Area : public DisplayTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(Area, MultipliersAndPlacement)
{
    const AreaCase &c = GetParam();
    gfx_width = c.mode_w, gfx_height = c.mode_h;
    vesa = c.vesa;
    cfg_stretch = c.stretch;
    display_attributes = int(c.attributes);
    display_orientation = c.orientation;
    // The mode size, flags and orientation must stand before this call, which works out the
    // placement from them.
    osd_set_visible_area(c.min_x, c.max_x, c.min_y, c.max_y);
    EXPECT_EQ(xmultiply, c.xm) << c.what;
    EXPECT_EQ(ymultiply, c.ym) << c.what;
    EXPECT_EQ(gfx_xoffset, c.xoffset) << c.what;
    EXPECT_EQ(gfx_yoffset, c.yoffset) << c.what;
    EXPECT_EQ(gfx_display_columns, c.columns) << c.what;
    EXPECT_EQ(gfx_display_lines, c.lines) << c.what;
    EXPECT_EQ(skipcolumns, c.skipcolumns) << c.what;
    EXPECT_EQ(skiplines, c.skiplines) << c.what;
    EXPECT_EQ(gfx_xoffset % 8, 0) << c.what;
    // The user interface gets the shown rectangle before the width is rounded.
    EXPECT_EQ(Machine->uixmin, skipcolumns) << c.what;
    // The width is cut to what the mode can show but not rounded: the 302-pixel row expects 302
    // here and 304 in gfx_display_columns.
    EXPECT_EQ(Machine->uiwidth, std::min(c.max_x - c.min_x + 1, c.mode_w / c.xm)) << c.what;
}

// The generated test names carry only the row's index, hence c.what in each message.
INSTANTIATE_TEST_SUITE_P(Cases, Area, ::testing::ValuesIn(cases));

TEST_F(DisplayTest, PanningRangeOfAWidePicture)
{
    gfx_width = 320, gfx_height = 240;
    vesa = 1;
    cfg_stretch = 0;
    osd_set_visible_area(0, 399, 0, 223);
    EXPECT_EQ(skipcolumns_min, 0);
    // 400 columns less the 320 shown leave 80 to pan over.
    EXPECT_EQ(skipcolumns_max, 80);
    // Repeated calls add the area's corner again; the clamp keeps them in range.
    skipcolumns = 200;
    osd_set_visible_area(0, 399, 0, 223);
    EXPECT_EQ(skipcolumns, 80);
}

TEST_F(DisplayTest, DebuggerAreaIsShownOneToOne)
{
    gfx_width = 640, gfx_height = 480;
    vesa = 1;
    // The area would fit twice each way in 640 x 480, so the multipliers of 1 come from the last
    // argument, not from lack of room.
    apply_visible_area(0, 319, 0, 239, 1);
    EXPECT_EQ(xmultiply, 1);
    EXPECT_EQ(ymultiply, 1);
}

TEST_F(DisplayTest, DriverDisplayWidthStartsTheHorizontalMultiplier)
{
    // Static, because khz15_driver still points at it after the test body returns.
    static Svga15KHzDriver generic = {"Generic", nullptr, [](int w) { return 2 * w; }, nullptr, nullptr};
    khz15_driver = &generic;
    monitor_15khz = 1;
    vesa = 1;
    cfg_stretch = 0;
    gfx_width = 640, gfx_height = 480;
    osd_set_visible_area(0, 319, 0, 239);
    EXPECT_EQ(xmultiply, 2);
    // The offset is counted in the driver's doubled width: (2 * 640 - 320 * 2) / 2 = 320.
    EXPECT_EQ(gfx_xoffset, 320);
}

TEST_F(DisplayTest, DisplayedAreaStaysWithinTheDirtyGrid)
{
    gfx_width = 1024, gfx_height = 768;
    vesa = 1;
    cfg_stretch = 0;
    osd_set_visible_area(0, 999, 0, 699);
    EXPECT_LE(gfx_display_lines, 608);
    use_dirty = 1;
    std::memset(dirty_grid, 0, sizeof dirty_grid);
    osd_mark_dirty(0, 0, 65535, 65535);
    // Marking the whole range must reach the block row of the last shown line; with 608 lines that
    // is row 607 / 16 = 37.
    EXPECT_EQ(dirty_grid[((gfx_display_lines - 1) / 16) * DIRTY_GRID_PITCH], 1);
    use_dirty = 0;
}

TEST_F(DisplayTest, DebuggerFocusSwitchesOnlyOnChangeAndMarksThePens)
{
    gfx_width = 640, gfx_height = 480;
    vesa = 1;
    display_depth = 8;
    ASSERT_EQ(set_display(320, 224, 8, 0, 0), 1);
    ASSERT_EQ(osd_allocate_colors(8, nullptr, nullptr, 0, nullptr), 0);
    osd_set_visible_area(0, 319, 0, 223);
    osd_bitmap *b = osd_alloc_bitmap(320, 224, 8);
    update_display_pens(b);
    // Cleared by hand, since setting the area may have raised it; a call that leaves the focus as
    // it was must not raise it again.
    visible_area_changed = 0;
    osd_debugger_focus(0);
    EXPECT_EQ(visible_area_changed, 0);
    EXPECT_EQ(palette_dirty, 0);
    osd_debugger_focus(1);
    EXPECT_EQ(visible_area_changed, 1);
    EXPECT_EQ(palette_dirty, 1);
    // Back to the game: the blank picture goes through the debugger blitter.
    // (The debugger's blitter is the 1 x 1 whole-frame one.)
    vga_adapter.lfb[100 * 640 + 200] = 9;
    osd_debugger_focus(0);
    EXPECT_EQ(debugger_has_focus, 0);
    EXPECT_EQ(vga_adapter.lfb[100 * 640 + 200], uint8_t(ui_font_pens[0]));
    osd_free_bitmap(b);
}

}  // namespace
