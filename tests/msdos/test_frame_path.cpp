// A game's frame from the bitmap to the presented picture: display open,
// colours, visible area, frame output through the chosen blitter, scanout.
#include "display_fixture.h"

#include "osd/pc/present.h"

namespace {

struct PathCase {
    const char *what;
    int depth, tweak, scanlines;
    // yoffset is the blank strip above the picture in screen lines: (480 - 224 * 2) / 2 = 16 when
    // lines are doubled, (240 - 224) / 2 = 8 when they are not.
    int want_w, want_h, xm, ym, yoffset;
};

const PathCase paths[] = {
    {"8-bit VESA 640x480", 8, 0, 1, 640, 480, 2, 2, 16},
    {"16-bit VESA 640x480", 16, 0, 1, 640, 480, 2, 2, 16},
    {"8-bit tweaked 320x240", 8, 1, 1, 320, 240, 1, 1, 8},
    {"8-bit VESA 320x240", 8, 0, 0, 320, 240, 1, 1, 8},
};

TEST_F(DisplayTest, FrameReachesThePresentedPicture)
{
    for (const PathCase &c : paths) {
        reset("vbe3");
        cfg_tweak = c.tweak;
        cfg_scanlines = c.scanlines;
        ASSERT_EQ(osd_create_display(320, 224, c.depth, 60, 0, 0), 0) << c.what << log.text();
        // The core's order: the visible area, then the colours (which choose the blitter).
        osd_set_visible_area(0, 319, 0, 223);
        const uint8_t palette[2 * 3] = {0, 0, 0, 255, 128, 0};
        ASSERT_EQ(osd_allocate_colors(2, palette, nullptr, 0, nullptr), 0);
        EXPECT_EQ(xmultiply, c.xm) << c.what;
        EXPECT_EQ(ymultiply, c.ym) << c.what;
        osd_bitmap *b = osd_alloc_bitmap(320, 224, c.depth);
        // At both depths the bitmap holds pen 1, not a colour value, so the orange on screen
        // proves the palette lookup as well as the position.
        if (c.depth == 8)
            b->row<uint8_t>(100)[50] = 1;
        else
            b->row<uint16_t>(100)[50] = 1;
        throttle_enabled = 0;
        osd_frame_output(b, nullptr, 0);
        const ScanoutPicture &p = present_last_frame();
        ASSERT_EQ(p.width, c.want_w) << c.what;
        ASSERT_EQ(p.height, c.want_h) << c.what;
        const int x = gfx_xoffset + 50 * c.xm, y = c.yoffset + 100 * c.ym;
        const uint8_t *px = &p.rgb[(size_t(y) * p.width + x) * 3];
        const uint8_t *left = px - 3;
        // Red may lose its low bits on the way: 255 cut to five bits comes back as 248.
        EXPECT_GE(px[0], 248) << c.what;
        EXPECT_NEAR(px[1], 128, 4) << c.what;
        EXPECT_EQ(px[2], 0) << c.what;
        EXPECT_EQ(left[0], 0) << c.what;
        osd_free_bitmap(b);
        osd_close_display();
    }
}

}  // namespace
