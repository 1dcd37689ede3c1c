// The drawing interface's set-up: which pixel functions are chosen, the raw
// modes, the alpha tables, two-bitmap plotting and the pen-usage shortcut.
#include <gtest/gtest.h>

#include "graphics/drawgfx.h"
#include "graphics/machine_scope.h"
#include "osd/osdepend.h"

namespace {

// One case names whole tables of eight members, so it covers each orientation at that depth. The
// pointers refer to the global tables themselves, and the test compares single entries by address.
struct SelectionCase {
    int depth;
    bool dirty;
    const PlotPixelTable *plot;
    const PlotBoxTable *box;
    const ReadPixelTable *read;
};

class PixelFunctionChoice : public ::testing::TestWithParam<SelectionCase> {
protected:
    MachineScope machine;
};

TEST_P(PixelFunctionChoice, FollowsDepthDirtySupportAndOrientation)
{
    const SelectionCase c = GetParam();
    // The case without dirty support still sets an attribute, so the choice has to test the dirty
    // bit itself and not just whether the attributes are non-zero.
    const BoardSpec board = board_with_attributes(c.dirty ? VIDEO_SUPPORTS_DIRTY : VIDEO_RGB_DIRECT);
    for (int orientation = 0; orientation < 8; orientation++) {
        // The machine state must be in place first, because set_pixel_functions takes its choice
        // from it.
        machine.set(orientation, c.depth, &board);
        set_pixel_functions();
        EXPECT_EQ(plot_pixel, (*c.plot)[orientation]) << "depth " << c.depth << " orientation " << orientation;
        EXPECT_EQ(plot_box, (*c.box)[orientation]) << "depth " << c.depth << " orientation " << orientation;
        EXPECT_EQ(read_pixel, (*c.read)[orientation]) << "depth " << c.depth << " orientation " << orientation;
        // mark_dirty is expected to follow the orientation alone, so this check is the same with
        // and without dirty support.
        EXPECT_EQ(mark_dirty, mark_dirty_procs[orientation]);
    }
}

// Depth 15 shares the 16-bit tables. Reading leaves nothing to mark, so the dirty cases expect the
// same read tables as the others.
INSTANTIATE_TEST_SUITE_P(
    Depths, PixelFunctionChoice,
    ::testing::Values(
        SelectionCase{8, false, &plot_pixel_8_procs, &plot_box_8_procs, &read_pixel_8_procs},
        SelectionCase{8, true, &plot_pixel_8_dirty_procs, &plot_box_8_dirty_procs, &read_pixel_8_procs},
        SelectionCase{15, false, &plot_pixel_16_procs, &plot_box_16_procs, &read_pixel_16_procs},
        SelectionCase{16, true, &plot_pixel_16_dirty_procs, &plot_box_16_dirty_procs, &read_pixel_16_procs},
        SelectionCase{32, false, &plot_pixel_32_procs, &plot_box_32_procs, &read_pixel_32_procs},
        SelectionCase{32, true, &plot_pixel_32_dirty_procs, &plot_box_32_dirty_procs, &read_pixel_32_procs},
        // Any other depth takes the 32-bit members.
        SelectionCase{24, false, &plot_pixel_32_procs, &plot_box_32_procs, &read_pixel_32_procs}));

TEST(DrawingGlobals, RawModesAreMarkedBySetPixelFunctions)
{
    MachineScope machine;
    machine.set(ROT0, 16);
    set_pixel_functions();
    // The loop runs over the full range of modes, so a new raw mode has to be added to the list
    // below as well.
    for (int mode = 0; mode < TRANS_MODES; mode++) {
        const bool raw = mode == TRANS_NONE_RAW || mode == TRANS_PEN_RAW || mode == TRANS_PENS_RAW ||
                         mode == TRANS_PEN_TABLE_RAW || mode == TRANS_BLEND_RAW;
        EXPECT_EQ(is_raw[mode], raw ? 1 : 0) << "mode " << mode;
    }
}

// These globals are read without any set-up, so a test in the same process that changes one has to
// put it back.
TEST(DrawingGlobals, StartValues)
{
    EXPECT_EQ(afterdrawmask, 31);
    EXPECT_EQ(pdrawgfx_shadow_lowpri, 0);
    EXPECT_EQ(alpha_active, 0);
    for (uint8_t mode : gfx_drawmode_table)
        ASSERT_EQ(mode, DRAWMODE_NONE);
}

TEST(AlphaInit, RowsScaleByTheirLevelAndThePointersGiveTheNewColourAlone)
{
    alpha_init();
    struct Case {
        int level, value, scaled;
    };
    // An entry is level * value / 256 rounded down: 128 * 255 / 256 = 127.5 gives 127, and 255 *
    // 255 / 256 gives 254. Levels run from 0 to 256 inclusive, and only row 256 returns each value
    // unchanged.
    constexpr Case cases[] = {
        {0, 255, 0}, {256, 0, 0}, {256, 200, 200}, {256, 255, 255}, {128, 255, 127},
        {128, 201, 100}, {255, 255, 254}, {1, 255, 0}, {64, 100, 25},
    };
    for (const Case &c : cases)
        EXPECT_EQ(alpha_cache.alpha[c.level][c.value], c.scaled) << "level " << c.level << " value " << c.value;
    EXPECT_EQ(alpha_cache.alphas, alpha_cache.alpha[256]);
    EXPECT_EQ(alpha_cache.alphad, alpha_cache.alpha[0]);
    // With these rows a blend of s over d is s.
    for (int s = 0; s < 256; s += 51)
        for (int d = 0; d < 256; d += 17)
            EXPECT_EQ(alpha_cache.alphas[s] + alpha_cache.alphad[d], s);
}

TEST(PlotPixel2, PlotsBothBitmapsThroughTheOrientation)
{
    MachineScope machine;
    machine.set(ROT90, 16);
    set_pixel_functions();
    osd_bitmap *a = osd_alloc_bitmap(8, 12, 16);  // a 12 x 8 game
    osd_bitmap *b = osd_alloc_bitmap(8, 12, 16);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The coordinates are the game's. The stored bitmap is 8 wide and 12 high, so x = 2 selects
    // the row and y = 3 the column, 7 - 3 = 4.
    plot_pixel2(a, b, 2, 3, 0x1234);
    // ROT90: game (2, 3) is column 7 - 3, row 2.
    EXPECT_EQ(a->row<uint16_t>(2)[4], 0x1234);
    EXPECT_EQ(b->row<uint16_t>(2)[4], 0x1234);
    // read_pixel turns the coordinates the same way, so the game position finds the pixel again.
    EXPECT_EQ(read_pixel(b, 2, 3), 0x1234u);
    osd_free_bitmap(a);
    osd_free_bitmap(b);
}

// ---- the pen-usage shortcut -----------------------------------------------------------

struct PenUsageCase {
    const char *what;
    uint32_t usage;
    int mode;
    int transparent_color;
    PenUsage verdict;
};

class PenUsageShortcut : public ::testing::TestWithParam<PenUsageCase> {};

TEST_P(PenUsageShortcut, Verdict)
{
    const PenUsageCase c = GetParam();
    // Element 0 uses all 32 pens. Taking its mask instead of element 1's would answer draw and
    // fail the skip and opaque cases.
    uint32_t usage[2] = {0xffffffff, c.usage};
    GfxSet set{};
    set.total_elements = 2;
    set.color_granularity = 32;
    set.pen_usage = usage;
    EXPECT_EQ(gfx_pen_usage(&set, 1, c.mode, c.transparent_color), c.verdict) << c.what;
}

// With TRANS_PEN the colour is a pen number: 0x1 holds nothing but pen 0 and is skipped, 0xfe
// lacks it and is opaque, 0x3 has both kinds. With TRANS_PENS the colour is itself a mask: 0xf0
// shares no bit with 0x0f, while 0x18 has pen 3 inside it and pen 4 outside.
INSTANTIATE_TEST_SUITE_P(
    Masks, PenUsageShortcut,
    ::testing::Values(
        PenUsageCase{"only the transparent pen", 0x1, TRANS_PEN, 0, PenUsage::skip},
        PenUsageCase{"transparent pen absent", 0xfe, TRANS_PEN, 0, PenUsage::opaque},
        PenUsageCase{"both kinds of pen", 0x3, TRANS_PEN, 0, PenUsage::draw},
        PenUsageCase{"pen 31 transparent", 0x80000000, TRANS_PEN, 31, PenUsage::skip},
        // Pen 33 shares a mask bit with pen 1: the element must still be drawn.
        PenUsageCase{"transparent pen 33 over pen 1", 0x2, TRANS_PEN, 33, PenUsage::draw},
        PenUsageCase{"transparent pen 32 over pen 0", 0x1, TRANS_PEN, 32, PenUsage::draw},
        PenUsageCase{"negative transparent pen", 0x1, TRANS_PEN, -1, PenUsage::draw},
        PenUsageCase{"every pen transparent", 0x1234, TRANS_PENS, -1, PenUsage::skip},
        PenUsageCase{"no pen of the mask", 0xf0, TRANS_PENS, 0x0f, PenUsage::opaque},
        PenUsageCase{"some pens of the mask", 0x18, TRANS_PENS, 0x0f, PenUsage::draw},
        PenUsageCase{"other modes are drawn", 0x1, TRANS_PEN_RAW, 0, PenUsage::draw},
        PenUsageCase{"opaque mode", 0x1, TRANS_NONE, 0, PenUsage::draw}));

TEST(PenUsageShortcut, SetsWithoutMasksAreDrawn)
{
    // Value initialisation leaves pen_usage null, which is the state the first check needs.
    GfxSet set{};
    set.total_elements = 4;
    set.color_granularity = 64;
    EXPECT_EQ(gfx_pen_usage(&set, 0, TRANS_PEN, 0), PenUsage::draw);
    uint32_t usage[1] = {0x1};
    set.pen_usage = usage;
    // The count has to shrink with the one-entry array, since it is the bound that keeps code 1
    // from reading past the end.
    set.total_elements = 1;
    EXPECT_EQ(gfx_pen_usage(&set, 0, TRANS_PEN, 0), PenUsage::skip);
    EXPECT_EQ(gfx_pen_usage(&set, 1, TRANS_PEN, 0), PenUsage::draw) << "a code beyond the set reads no mask";
}

}  // namespace
