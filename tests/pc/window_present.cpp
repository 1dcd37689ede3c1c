// The presenter's window: colour bars drawn into the stand-in adapter's
// framebuffer are shown in an Allegro window, and the window read back from
// the X server shows the same bars.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <allegro.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "osd/pc/display_library.h"
#include "osd/pc/display_vga.h"
#include "osd/pc/present.h"

namespace {

constexpr uint8_t bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};

Window find_window(Display *d, Window w, const char *title)
{
    char *name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        const bool match = std::strcmp(name, title) == 0;
        XFree(name);
        if (match)
            return w;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; i++)
            found = find_window(d, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

TEST(PresentWindow, ShowsTheAdaptersColourBars)
{
    const char *display_name = std::getenv("DISPLAY");
    if (!display_name || !display_name[0])
        GTEST_SKIP() << "no display";
    Display *x = XOpenDisplay(nullptr);
    if (!x)
        GTEST_SKIP() << "display not reachable";
    if (install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit) != 0) {
        XCloseDisplay(x);
        GTEST_SKIP() << "no Allegro system driver";
    }

    // A 32-bit VESA mode of 320 x 240 with eight vertical bars of 40 columns.
    vga_reset(nullptr);
    gfxlib_set_color_depth(32);
    ASSERT_EQ(gfxlib_set_gfx_mode(PCGFX_VBE3, 320, 240, 0, 0), 0);
    for (int y = 0; y < 240; y++)
        for (int xx = 0; xx < 320; xx++) {
            const uint8_t *c = bars[xx / 40];
            const uint32_t pixel = uint32_t(gfxlib_makecol(c[0], c[1], c[2]));
            std::memcpy(&vga_adapter.lfb[size_t(y) * vga_adapter.vesa_pitch + size_t(xx) * 4], &pixel, 4);
        }
    constexpr int scale = 2;
    ASSERT_EQ(present_open(1, scale), 0);
    ASSERT_TRUE(present_has_window());

    // The window appears and is drawn asynchronously: look until the bars
    // are there, a bounded number of times.
    int matched = 0;
    for (int attempt = 0; attempt < 100 && matched < 8; attempt++) {
        present_frame();
        XSync(x, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const Window w = find_window(x, DefaultRootWindow(x), PRESENT_WINDOW_TITLE);
        if (!w)
            continue;
        XWindowAttributes a;
        if (!XGetWindowAttributes(x, w, &a) || a.width < 320 * scale || a.height < 240 * scale ||
            a.map_state != IsViewable)
            continue;
        XImage *image = XGetImage(x, w, 0, 0, 320 * scale, 240 * scale, AllPlanes, ZPixmap);
        if (!image)
            continue;
        matched = 0;
        for (int b = 0; b < 8; b++) {
            const unsigned long p = XGetPixel(image, (b * 40 + 20) * scale, 120 * scale);
            const int r = int((p & image->red_mask) * 255 / image->red_mask);
            const int g = int((p & image->green_mask) * 255 / image->green_mask);
            const int bl = int((p & image->blue_mask) * 255 / image->blue_mask);
            matched += r == bars[b][0] && g == bars[b][1] && bl == bars[b][2];
        }
        XDestroyImage(image);
    }
    EXPECT_EQ(matched, 8);
    // The kept frame is the adapter's picture.
    ASSERT_EQ(present_last_frame().width, 320);
    EXPECT_EQ(present_last_frame().rgb[(120 * 320 + 100) * 3 + 2], 255);   // bar 2: cyan
    present_close();
    allegro_exit();
    XCloseDisplay(x);
}

// Without KIZO_SCALE the window takes the largest scale up to 2 at which it
// fits the screen (the test's display is 1024 x 768): 2 for a 320 x 240
// picture, 2 for 512 x 384 (twice it is the whole screen), 1 for 800 x 600;
// a scale asked for is kept.
TEST(PresentWindow, DefaultScaleFitsTheScreen)
{
    const char *display_name = std::getenv("DISPLAY");
    if (!display_name || !display_name[0])
        GTEST_SKIP() << "no display";
    if (install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit) != 0)
        GTEST_SKIP() << "no Allegro system driver";
    int screen_w = 0, screen_h = 0;
    ASSERT_EQ(get_desktop_resolution(&screen_w, &screen_h), 0);
    ASSERT_EQ(screen_w, 1024);
    ASSERT_EQ(screen_h, 768);
    struct Case {
        int scale, width, height, want;
    };
    for (const Case c : {Case{0, 320, 240, 2}, Case{0, 512, 384, 2}, Case{0, 800, 600, 1}, Case{3, 320, 240, 3}}) {
        vga_reset(nullptr);
        gfxlib_set_color_depth(16);
        ASSERT_EQ(gfxlib_set_gfx_mode(PCGFX_VBE3, c.width, c.height, 0, 0), 0);
        ASSERT_EQ(present_open(1, c.scale), 0);
        present_frame();
        EXPECT_EQ(present_window_scale(), c.want) << c.width << " at scale " << c.scale;
        present_close();
    }
    allegro_exit();
}

}  // namespace
