// Pens on the stand-in display: the tables, gamma and dimming as they reach
// the DAC and pal16_lookup, the faults the pen code guards against, and the
// choice of the screen blitter's table cell.
#include "display_fixture.h"

#include <cstring>
#include <utility>

#include "frontend/ui_text.h"
#include "osd/msdos/blit.h"

namespace {

// Drives pens from allocation to the simulated hardware. A test opens a display,
// osd_allocate_colors lays out the game's and the user interface's pens and also picks the screen
// blitter and the copy method, and update_display_pens then carries pending colours to the DAC or
// to pal16_lookup. Settings that steer the blitter or the copy, such as multipliers, scanlines and
// dirty mode, therefore have to be set after open() and before the allocation. Almost all of this
// state is global, and the tests read their results from there.
class Pens : public DisplayTest {
protected:
    void TearDown() override
    {
        // These globals outlive a test; left dimmed, they would change the colours the next one
        // expects.
        gamma_value = 1.0f;
        brightness_percent = 100;
        pause_brightness = 1.0f;
        DisplayTest::TearDown();
    }
    // A display of this depth and mode set up for a game.
    void open(int depth, uint32_t attributes = 0, int w = 640, int h = 480)
    {
        display_depth = depth;
        display_attributes = int(attributes);
        gfx_width = w, gfx_height = h;
        vesa = 1;
        ASSERT_EQ(set_display(320, 224, depth, int(attributes), 0), 1);
        // Every test starts from 1 x 1; one that needs other multipliers sets them after open().
        xmultiply = ymultiply = 1;
        brightness_dirty = 1;
    }
    static ScreenBlitter cell(int table, int n) { return update_screen_tables[size_t(table)][size_t(n)]; }
};

TEST_F(Pens, EightBitPensReachTheDacWithGammaAndTheUiPensAfterTheGame)
{
    open(8);
    const uint8_t palette[3 * 3] = {255, 128, 0, 10, 20, 30, 1, 2, 3};
    // Three colours take pens 0 to 2, so the interface's two pens follow at 3 and 4, although
    // pen_count covers all 256.
    ASSERT_EQ(osd_allocate_colors(3, palette, nullptr, 0, nullptr), 0);
    EXPECT_EQ(pen_count, 256);
    EXPECT_EQ(ui_font_pens[0], 3u);
    EXPECT_EQ(ui_font_pens[1], 4u);
    osd_bitmap *b = osd_alloc_bitmap(8, 8, 8);
    update_display_pens(b);
    // 63 x i / 255 rounded: 255 -> 63, 128 -> 32.
    EXPECT_EQ(gamma_lookup[255], 63);
    EXPECT_EQ(gamma_lookup[128], 32);
    EXPECT_EQ(vga_adapter.dac[0][0], 63);
    EXPECT_EQ(vga_adapter.dac[0][1], 32);
    EXPECT_EQ(vga_adapter.dac[4][0], 63);   // the text pen: white, 6 bits
    EXPECT_EQ(palette_dirty, 0);
    osd_free_bitmap(b);
}

TEST_F(Pens, PauseDimsEveryPenButTheTextPen)
{
    open(8);
    const uint8_t palette[3] = {255, 255, 255};
    ASSERT_EQ(osd_allocate_colors(1, palette, nullptr, 0, nullptr), 0);
    osd_bitmap *b = osd_alloc_bitmap(8, 8, 8);
    update_display_pens(b);
    osd_pause(1);
    // Pausing only marks the palette; the DAC changes at the next update.
    EXPECT_EQ(palette_dirty, 1);
    update_display_pens(b);
    // 63 x 0.65 + 0.5 is 41.45, cut to 41.
    EXPECT_EQ(vga_adapter.dac[0][0], int(63 * 0.65f + 0.5f));   // the game's white, dimmed
    EXPECT_EQ(vga_adapter.dac[2][0], 63);                       // the text pen keeps full intensity
    osd_pause(0);
    update_display_pens(b);
    // Full white returns without a new allocation, so the dimming must not have altered the stored
    // colour.
    EXPECT_EQ(vga_adapter.dac[0][0], 63);
    osd_free_bitmap(b);
}

TEST_F(Pens, SixteenBitPaletteGameGetsTwoMorePensAndLookupPixels)
{
    open(16);
    cfg_dirty = 1;
    use_dirty = 1;
    ASSERT_EQ(osd_allocate_colors(4096, nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(pen_count, 4098);
    EXPECT_EQ(ui_font_pens[0], 4096u);
    EXPECT_EQ(ui_font_pens[1], 4097u);
    osd_modify_pen(7, 255, 0, 0);
    osd_bitmap *b = osd_alloc_bitmap(8, 8, 16);
    // Cleared first, so that a mark found afterwards comes from the update.
    std::memset(dirty_grid, 0, sizeof dirty_grid);
    update_display_pens(b);
    EXPECT_EQ(gamma_lookup[200], 200);            // identity at 16 bits
    EXPECT_EQ(pal16_lookup[7], 0xf800f800u);      // red in both halves
    EXPECT_EQ(pal16_lookup[4097], 0xffffffffu);   // white
    EXPECT_EQ(pal16_lookup[4096], 0u);
    EXPECT_EQ(dirty_grid[0], 1);                  // a recoloured pen redraws the whole picture
    // The same colour again changes nothing.
    osd_modify_pen(7, 255, 0, 0);
    EXPECT_EQ(palette_dirty, 0);
    osd_free_bitmap(b);
}

TEST_F(Pens, EightBitDisplayNeverWritesPastItsPens)
{
    open(8);
    uint8_t palette[300 * 3];
    for (int i = 0; i < 300 * 3; i++)
        palette[i] = uint8_t(i);
    // 300 colours do not fit 256 pens: the interface takes the last two and the game keeps 0 to
    // 253. Pen 255 must read 255, the interface's white, where the palette byte at that place is
    // 765 modulo 256, or 253.
    ASSERT_EQ(osd_allocate_colors(300, palette, nullptr, 0, nullptr), 0);
    EXPECT_EQ(pen_count, 256);
    EXPECT_EQ(ui_font_pens[0], 254u);
    EXPECT_EQ(ui_font_pens[1], 255u);
    EXPECT_EQ(pen_rgb[3 * 255], 255);
    EXPECT_EQ(pen_rgb[3 * 253], palette[3 * 253]);
    osd_modify_pen(1000, 1, 2, 3);     // outside the table: ignored
}

TEST_F(Pens, DirectFifteenBitGameUsesEveryColourAndAMaskedLookup)
{
    open(16, VIDEO_RGB_DIRECT);
    pen_t pens[3];
    ASSERT_EQ(osd_allocate_colors(3, nullptr, pens, 0, nullptr), 0);
    // Without a palette the returned pens are the pure primaries, 31 shifted by 10, 5 and 0 bits.
    EXPECT_EQ(pens[0], 0x7c00u);
    EXPECT_EQ(pens[1], 0x3e0u);
    EXPECT_EQ(pens[2], 0x1fu);
    EXPECT_EQ(pen_count, 32768);
    osd_bitmap *b = osd_alloc_bitmap(8, 8, 15);
    update_display_pens(b);
    // 5-5-5 pen 0x7c00 (red) -> 5-6-5 red; bit 15 set reads the same colour.
    EXPECT_EQ(pal16_lookup[0x7c00] & 0xffff, 0xf800u);
    EXPECT_EQ(pal16_lookup[0xfc00], pal16_lookup[0x7c00]);
    EXPECT_EQ(pal16_lookup[0x8000 | 0x1234], pal16_lookup[0x1234]);
    osd_modify_pen(1, 1, 2, 3);
    EXPECT_NE(log.text().find("error: osd_modify_pen() called with rgb direct mode\n"), std::string::npos);
    osd_free_bitmap(b);
}

TEST_F(Pens, ThirtyTwoBitGameGetsTheDisplayMasksWithGammaAppliedOnce)
{
    open(32, VIDEO_RGB_DIRECT);
    // Set before the allocation, because the direct pens are computed there. Applied twice, 50%
    // would give 0x3f instead of 0x7f. The text pen stays at full white.
    brightness_percent = 50;
    pen_t pens[3];
    ASSERT_EQ(osd_allocate_colors(3, nullptr, pens, 0, nullptr), 0);
    EXPECT_EQ(pens[0], 0x7f0000u);   // 255 x 50 / 100, truncated
    EXPECT_EQ(pens[1], 0x007f00u);
    EXPECT_EQ(pens[2], 0x00007fu);
    EXPECT_EQ(ui_font_pens[1], 0xffffffu);
    EXPECT_EQ(pen_count, 2);
}

struct CellCase {
    int depth;
    uint32_t attributes;
    int xm, ym, scanlines, dirty;
    int table, cell;
    const char *name;   // the member's name
};

// The cell numbers follow 12 x (xm - 1) + 4 x (ym - 1) + 2 x scanlines + dirty. For 2 x 2 with
// scanlines and no dirty mode that is 12 + 4 + 2 = 18.
const CellCase cells[] = {
    {16, 0, 2, 2, 1, 0, BLIT_TABLE_VESA16PAL, 18, "blitscreen_dirty0_vesa16pal_2x2_scan"},
    {8, 0, 1, 1, 0, 1, BLIT_TABLE_VESA8, 1, "blitscreen_dirty1_vesa8_1x1"},
    {8, 0, 2, 2, 0, 0, BLIT_TABLE_VESA8, 16, "blitscreen_dirty0_vesa8_2x2"},
    {16, VIDEO_RGB_DIRECT, 3, 1, 0, 0, BLIT_TABLE_VESA16PAL, 24, "blitscreen_dirty0_vesa16pal_3x1"},
    {32, VIDEO_RGB_DIRECT, 1, 2, 1, 0, BLIT_TABLE_VESA32, 6, "blitscreen_dirty0_vesa32_1x2_scan"},
};

TEST_F(Pens, BlitterCellFollowsMultipliersScanlinesAndDirtyMode)
{
    for (const CellCase &c : cells) {
        osd_close_display();
        open(c.depth, c.attributes);
        xmultiply = c.xm;
        ymultiply = c.ym;
        cfg_scanlines = c.scanlines;
        use_dirty = c.dirty;
        ASSERT_EQ(osd_allocate_colors(16, nullptr, nullptr, 0, nullptr), 0);
        // The pointer pins the position in the table, the name below pins which blitter sits
        // there.
        EXPECT_EQ(update_screen, cell(c.table, c.cell)) << c.depth << " " << c.xm << "x" << c.ym;
        const char *name = screen_blitter_name(update_screen);
        EXPECT_STREQ(name ? name : "(none)", c.name);
        // The debugger's blitter is cell 0, plain 1 x 1, however far the game's picture is
        // stretched.
        EXPECT_EQ(update_screen_debug, cell(c.table, 0));
    }
}

TEST_F(Pens, MmxCopyOnlyWithLinearDriversAndSmallMultipliers)
{
    struct Case {
        int mmx_option, cpu, xm;
        uint32_t driver;
        int want;
    };
    // Option -1 decides by processor, driver and multiplier: 2 passes with PCGFX_VB2L, 3 does not.
    // Options 0 and 1 override all three, as the last row shows with no MMX processor and a
    // multiplier of 4.
    const Case cases[] = {
        {-1, 1, 2, PCGFX_VB2L, 1}, {-1, 1, 3, PCGFX_VB2L, 0}, {-1, 0, 1, PCGFX_VBE3, 0},
        {-1, 1, 1, PCGFX_VB2B, 0}, {0, 1, 1, PCGFX_VBE3, 0},  {1, 0, 4, PCGFX_VBE1, 1},
    };
    for (const Case &c : cases) {
        osd_close_display();
        open(16);
        cfg_mmx = c.mmx_option;
        gfxlib_cpu_mmx = c.cpu;
        // Set after open(), so that the row's driver is the one the allocation sees.
        vesa_driver_id = c.driver;
        xmultiply = c.xm;
        ASSERT_EQ(osd_allocate_colors(16, nullptr, nullptr, 0, nullptr), 0);
        EXPECT_EQ(use_mmx_copy, c.want) << c.mmx_option << " " << c.cpu << " " << c.xm;
    }
    gfxlib_cpu_mmx = 0;
}

TEST_F(Pens, CellWithoutBlitterLogsOnceAFrame)
{
    open(8);
    ASSERT_EQ(cell(BLIT_TABLE_VESA8, 8), update_screen_undefined);   // 1 x 3 has no blitter
    xmultiply = 1, ymultiply = 3;
    cfg_scanlines = 0;
    use_dirty = 0;
    ASSERT_EQ(osd_allocate_colors(16, nullptr, nullptr, 0, nullptr), 0);
    // Drops what the setup logged, since the whole text is compared below.
    log.clear();
    osd_bitmap *b = osd_alloc_bitmap(8, 8, 8);
    update_screen(b);
    update_screen(b);
    EXPECT_EQ(log.text(), "msdos/video: undefined update_screen() function for 1 x 3!\n"
                          "msdos/video: undefined update_screen() function for 1 x 3!\n");
    osd_free_bitmap(b);
}

TEST_F(Pens, FifteenBitDebuggerPensKeepEachGunInItsField)
{
    open(16, VIDEO_RGB_DIRECT);
    const uint8_t debug[16 * 3] = {128, 0, 0, 0, 128, 0, 255, 255, 255};
    pen_t pens[16];
    debug_palette_rgb = debug;
    ASSERT_EQ(osd_allocate_colors(3, nullptr, nullptr, 0, pens), 0);
    debug_palette_rgb = nullptr;
    // 128 x 31 / 255 is 15.56, cut to 15; a plain shift by three bits would give 16.
    EXPECT_EQ(pens[0], 15u << 10);
    EXPECT_EQ(pens[1], 15u << 5);
    EXPECT_EQ(pens[2], 0x7fffu);
}

TEST_F(Pens, GammaAndBrightnessSettersMarkEveryPen)
{
    open(8);
    ASSERT_EQ(osd_allocate_colors(4, nullptr, nullptr, 0, nullptr), 0);
    osd_bitmap *b = osd_alloc_bitmap(8, 8, 8);
    // Flushes the marks of the allocation, so those found below come from the setters.
    update_display_pens(b);
    osd_set_gamma(2.0f);
    EXPECT_EQ(osd_get_gamma(), 2.0f);
    osd_set_brightness(50);
    EXPECT_EQ(osd_get_brightness(), 50);
    // Pen 200 lies far beyond the six pens in use, so its mark shows that the setters do not stop
    // at those.
    EXPECT_EQ(pen_dirty[200], 1);
    update_display_pens(b);
    // pow(128 / 255, 1 / 2) x 50 / 100 x 63, rounded.
    EXPECT_EQ(gamma_lookup[128], 22);
    osd_free_bitmap(b);
}

}  // namespace
