// The presenter without a window: a window asked for before the graphics
// library was started is refused with a message (no reach into the library),
// and the last frame (the snapshot's) is the one shown before the mode was
// left, whether or not it was asked for meanwhile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "osd/pc/display_library.h"
#include "osd/pc/display_vga.h"
#include "osd/pc/present.h"
#include "osd/platform_settings.h"
#include "support/capture.h"

namespace {

TEST(Present, WindowBeforeTheLibraryStartedIsRefused)
{
    ErrorLogCapture log;
    EXPECT_EQ(present_open(1, 0), 1);
    EXPECT_EQ(present_has_window(), 0);
    EXPECT_NE(log.text().find("the graphics library is not started"), std::string::npos) << log.text();
    // The presenter goes on headless.
    vga_reset(nullptr);
    vga_set_mode13();
    present_frame();
    EXPECT_EQ(present_last_frame().width, 320);
    present_close();
}

// A 16-bit VESA picture with one green pixel, presented; then the display
// returns to text mode, as it does before the snapshot is written at exit.
TEST(Present, SnapshotFrameOutlivesTheModesEnd)
{
    for (const int asked_between : {0, 1}) {
        ASSERT_EQ(present_open(0, 0), 0);
        vga_reset(nullptr);
        gfxlib_set_color_depth(16);
        ASSERT_EQ(gfxlib_set_gfx_mode(PCGFX_VBE3, 320, 240, 0, 0), 0);
        const int pixel = gfxlib_makecol(0, 255, 0);
        vga_adapter.lfb[0] = uint8_t(pixel);
        vga_adapter.lfb[1] = uint8_t(pixel >> 8);
        present_frame();
        if (asked_between) {
            EXPECT_EQ(present_last_frame().rgb[1], 255);   // asked for while the mode stands
        }
        gfxlib_set_gfx_mode(PCGFX_TEXT, 0, 0, 0, 0);
        present_frame();
        const ScanoutPicture &p = present_last_frame();
        ASSERT_EQ(p.width, 320) << asked_between;
        EXPECT_EQ(p.rgb[1], 255) << asked_between;
        present_close();
    }
}

TEST(Present, ScaleComesFromKizoScaleElseFitsTheScreen)
{
    struct Case {
        const char *value;
        int scale;
    };
    for (const Case c : {Case{nullptr, 0}, Case{"3", 3}, Case{"0", 1}, Case{"9", 4}}) {
        c.value ? setenv("KIZO_SCALE", c.value, 1) : unsetenv("KIZO_SCALE");
        PlatformSettings s;
        platform_read_environment(&s);
        EXPECT_EQ(s.scale, c.scale) << (c.value ? c.value : "unset");
    }
    unsetenv("KIZO_SCALE");
}

}  // namespace
